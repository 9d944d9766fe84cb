/*
 * The link query answers 0 and writes 0 while no test function is set, accepts a null result
 * pointer, and follows the function until null removes it.
 */
#include "run/run_checks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/db/uid_ref.h"

namespace {

TEST(RunChecksTest, NoDocumentHasLinksUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  // Nonzero, so the 0 below must come from the call.
  std::uint8_t found = 7;
  EXPECT_EQ(VORADocumentHasLinks(&item, &found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(VORADocumentHasLinks(&item, nullptr), 0);

  SetDocumentHasLinksForTesting([](const UIDRef* asked, std::uint8_t* hasLinks) {
    *hasLinks = asked->GetUID() == UID{5} ? 1 : 0;
  });
  EXPECT_EQ(VORADocumentHasLinks(&item, &found), 0);
  EXPECT_EQ(found, 1);
  SetDocumentHasLinksForTesting(nullptr);
  EXPECT_EQ(VORADocumentHasLinks(&item, &found), 0);
  EXPECT_EQ(found, 0);
}

}  // namespace
