#include "run/field_extremes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/core/pstr.h"

namespace {

class FieldExtremesTest : public ::testing::Test {
 protected:
  void TearDown() override { VORAClearFieldExtremes(); }
};

TEST_F(FieldExtremesTest, TheFirstEntryOfTheNameGivesTheRecord) {
  EXPECT_EQ(VORAFindFieldExtreme(PStr("Price")), -1);  // an empty list
  FieldExtremes().push_back({PMString("Price"), 12, 4});
  FieldExtremes().push_back({PMString("Name"), 0, 0});  // all values were empty
  FieldExtremes().push_back({PMString("PRICE"), 30, 9});
  struct Case {
    const char* name;
    std::int32_t found, placed;
  };
  for (const Case& c : {Case{"Price", 4, 4}, Case{"price", 4, 4}, Case{"Name", 0, 0},
                        Case{"Pric", -1, 0}, Case{"Prices", -1, 0}, Case{"", -1, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VORAFindFieldExtreme(PStr(c.name)), c.found);
    EXPECT_EQ(VORARunExtremeRecord(PStr(c.name)), c.placed);
  }
  EXPECT_EQ(VORAFindFieldExtreme(nullptr), -1);
  EXPECT_EQ(VORARunExtremeRecord(nullptr), 0);
  VORAClearFieldExtremes();
  EXPECT_EQ(VORAFindFieldExtreme(PStr("Price")), -1);
}

}  // namespace
