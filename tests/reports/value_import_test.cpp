/*
 * Exercises two text-placing entry points twice, first with their built-in behaviour, which places
 * nothing, and then with replacement functions installed through the ForTesting setters. A
 * replacement stays in force across calls until its setter is given null, so the test removes both
 * before its last call, which must get the default answer again.
 */
#include "reports/value_import.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/base/pm_string.h"

namespace {

// Without the import both report that nothing was placed, whatever the caller held.
TEST(ValueImportTest, NothingIsInsertedUntilADoubleStandsIn) {
  PMString value("<b>bold</b>");
  TextIndex start = 4;
  // The outputs start nonzero, so a 0 afterwards proves that the call wrote them.
  std::int16_t done = 1;
  std::int32_t inserted = 7;
  std::int32_t kind = 0;
  EXPECT_EQ(InsertValueText(nullptr, &start, 3, value, 0, 1, &done, &inserted, 2, &kind), 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(kind, 2);

  done = 1;
  inserted = 7;
  std::uint32_t askAgain = 1;
  std::int16_t abortFlags = 0;
  EXPECT_EQ(PlaceFileAsValue(nullptr, &start, 3, value, 1, nullptr, nullptr, &done, &inserted,
                             &askAgain, &abortFlags, nullptr, nullptr),
            1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(inserted, 0);
  EXPECT_EQ(askAgain, 1u);

  SetInsertValueTextForTesting([](ITextModel*, TextIndex* at, std::int32_t, PMString& text,
                                  std::int16_t, std::int16_t, std::int16_t* placed,
                                  std::int32_t* count, ValueImportKind, std::int32_t* result) {
    *placed = 1;
    *count = static_cast<std::int32_t>(text.Text().size()) + *at;
    *result = 1;
    return 0;
  });
  SetPlaceFileAsValueForTesting([](ITextModel*, TextIndex*, std::int32_t, const PMString&,
                                   std::int16_t, const RecordDefinition*, const ExtractionRecord*,
                                   std::int16_t*, std::int32_t*, std::uint32_t* ask,
                                   std::int16_t* abort, std::uint32_t*, std::uint32_t*) {
    *ask = 0;
    *abort = 1;
    return 1;
  });
  EXPECT_EQ(InsertValueText(nullptr, &start, 3, value, 0, 1, &done, &inserted, 4, &kind), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(inserted, 15);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(PlaceFileAsValue(nullptr, &start, 3, value, 1, nullptr, nullptr, &done, &inserted,
                             &askAgain, &abortFlags, nullptr, nullptr),
            1);
  // The double returns 1 just as the default does, so these two outputs are what shows that it
  // ran.
  EXPECT_EQ(askAgain, 0u);
  EXPECT_EQ(abortFlags, 1);
  SetInsertValueTextForTesting(nullptr);
  SetPlaceFileAsValueForTesting(nullptr);
  EXPECT_EQ(InsertValueText(nullptr, &start, 3, value, 0, 1, &done, &inserted, 4, &kind), 1);
}

}  // namespace
