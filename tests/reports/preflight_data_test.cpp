/*
 * Checks the preflight entry points for the active flag, for recording an item and for reading a
 * report line. With no double set they answer false or the error passed in; with one set the
 * arguments and the answer go through unchanged. The doubles are shared state, so each test puts
 * null back.
 */
#include "reports/preflight_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(PreflightDataTest, NoListIsActiveAndNothingIsRecordedUntilADoubleStandsIn) {
  EXPECT_FALSE(IsPreflightDataActive());
  // Starts at 1 so that the call can be seen to set it to 0.
  std::uint8_t active = 1;
  EXPECT_EQ(AddPreflightDataItem(nullptr, 0, "a.tif", 5, 0, 0, &active, 0), 0);
  EXPECT_EQ(active, 0);
  // A pending error comes back as it is.
  EXPECT_EQ(AddPreflightDataItem(nullptr, 0, "a.tif", 5, 0, 0, &active, 8), 8);

  std::string recorded;
  SetIsPreflightDataActiveForTesting([] { return true; });
  SetAddPreflightDataItemForTesting([&](const ExtractionRecord*, std::int16_t frameFlag,
                                        const char* value, std::uint32_t length, std::uint16_t,
                                        std::int32_t assetIndex, std::uint8_t* on, std::int16_t) {
    recorded = std::string(value, length) + " " + std::to_string(frameFlag) + " " +
               std::to_string(assetIndex);
    *on = 1;
    // The double refuses asset indexes above 3: the call with 2 answers 0, the one with 9 the
    // index error.
    return assetIndex > 3 ? kPreflightAssetIndexErr : std::int16_t{0};
  });
  EXPECT_TRUE(IsPreflightDataActive());
  EXPECT_EQ(AddPreflightDataItem(nullptr, 1, "b.pdf", 5, 0, 2, &active, 0), 0);
  EXPECT_EQ(recorded, "b.pdf 1 2");
  EXPECT_EQ(active, 1);
  EXPECT_EQ(AddPreflightDataItem(nullptr, 1, "b.pdf", 5, 0, 9, &active, 0),
            kPreflightAssetIndexErr);
  SetIsPreflightDataActiveForTesting(nullptr);
  SetAddPreflightDataItemForTesting(nullptr);
  EXPECT_FALSE(IsPreflightDataActive());
}

}  // namespace

TEST(PreflightDataTest, NoReportLineExistsUntilADoubleStandsIn) {
  // Holds a text beforehand to show that a false answer leaves the out string alone.
  PMString name("kept");
  EXPECT_FALSE(GetAssetReportTexts(0, true, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr));
  EXPECT_EQ(name, PMString("kept"));

  SetGetAssetReportTextsForTesting([](std::int32_t line, bool, PMString* n, PMString*, PMString*,
                                      PMString*, PMString*, PMString*, std::int32_t*, PMString*,
                                      std::uint32_t* index) {
    if (line > 0) return false;
    // Callers pass null for the texts they do not want, so the double checks each pointer it
    // fills.
    if (n) *n = PMString("a.tif");
    if (index) *index = 4;
    return true;
  });
  std::uint32_t index = 0;
  EXPECT_TRUE(GetAssetReportTexts(0, false, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, &index));
  EXPECT_EQ(name, PMString("a.tif"));
  EXPECT_EQ(index, 4u);
  EXPECT_FALSE(GetAssetReportTexts(1, false, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &index));
  SetGetAssetReportTextsForTesting(nullptr);
}
