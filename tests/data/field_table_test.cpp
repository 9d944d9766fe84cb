/*
 * Checks the lookups by name and by number over a definition's field table. MakeTable writes
 * length-prefixed names into zeroed storage, where the first empty name ends the table, and
 * SampleTable adds an entry behind that end which neither lookup may report. Both lookups take an
 * incoming error as their last argument: a nonzero one comes back unchanged and the outputs stay
 * as they were.
 */
#include "data/field_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/pstr.h"

namespace {

struct FieldSpec {
  std::uint16_t number;
  std::string name;
};

// A table as a definition holds it, with room for every entry.
std::vector<FieldEntry> MakeTable(const std::vector<FieldSpec>& specs) {
  std::vector<FieldEntry> table(kMaxFields);
  // An entry left at zero has a name of length 0, which marks the end of the table. With
  // kMaxFields specs no such entry remains and the size alone ends the search.
  std::memset(table.data(), 0, table.size() * sizeof(FieldEntry));
  for (std::size_t i = 0; i < specs.size(); ++i) {
    table[i].number = specs[i].number;
    // "City" becomes the byte 4 and its four letters, without a terminator, so a spec's name has
    // to fit the entry together with its length byte.
    table[i].name[0] = static_cast<unsigned char>(specs[i].name.size());
    std::memcpy(table[i].name + 1, specs[i].name.data(), specs[i].name.size());
  }
  return table;
}

// City 2, Zip 1, a repeated "Name" with two numbers, then 7 with a gap below it. An entry
// after the first empty name is not part of the table.
std::vector<FieldEntry> SampleTable() {
  auto table = MakeTable({{2, "City"}, {3, "Name"}, {9, "NAME"}, {1, "Zip"}, {7, "[Code]"}});
  // Entries 0 to 4 are filled and entry 5 stays zeroed, so entry 6 lies behind the end.
  table[6].number = 40;
  std::memcpy(table[6].name, "\x05Ghost", 6);
  return table;
}

TEST(FieldNumberByNameTest, FindsTheFirstEntryWithoutRegardToCase) {
  const auto table = SampleTable();
  const struct {
    const char* name;
    std::uint16_t number;
  } cases[] = {
      {"City", 2},
      {"city", 2},
      {"ZIP", 1},
      {"name", 3},
      {"NAME", 3},
      {"[code]", 7},
      {"Ghost", kNoFieldNumber},
      {"Cit", kNoFieldNumber},
      {"", kNoFieldNumber},
  };
  for (const auto& c : cases) {
    std::uint16_t number = 0;
    EXPECT_EQ(FieldNumberByName(table.data(), PStr(c.name), &number, 0), 0);
    EXPECT_EQ(number, c.number) << c.name;
  }
}

TEST(FieldNumberByNameTest, AFullTableIsSearchedToItsLastEntry) {
  std::vector<FieldSpec> specs;
  for (int i = 0; i < kMaxFields; ++i) {
    specs.push_back({static_cast<std::uint16_t>(i + 1), "F" + std::to_string(i)});
  }
  const auto table = MakeTable(specs);
  std::uint16_t number = 0;
  // The last entry, index 1499, holds "F1499" and the number 1500.
  FieldNumberByName(table.data(), PStr("f1499"), &number, 0);
  EXPECT_EQ(number, 1500);
}

TEST(FieldNumberByNameTest, AnIncomingErrorLeavesTheNumber) {
  const auto table = SampleTable();
  std::uint16_t number = 77;
  EXPECT_EQ(FieldNumberByName(table.data(), PStr("City"), &number, 12), 12);
  EXPECT_EQ(number, 77);
}

TEST(FieldNameByNumberTest, NamesAndTheBeyondLastFieldFlag) {
  const auto table = SampleTable();
  const struct {
    std::int16_t number;
    const char* name;
    std::uint8_t beyond;
  } cases[] = {
      {1, "Zip", 0},    {2, "City", 0}, {9, "NAME", 0},
      {7, "[Code]", 0}, {5, "", 0},  // inside the range, but no entry has it
      {0, "", 1},       {-1, "", 1},    {10, "", 1},
      {40, "", 1},  // only the entry after the end has it
  };
  // The highest number in the sample is 9, so 10 is beyond it while the unused 5 is not.
  for (const auto& c : cases) {
    PStr name("stale");
    std::uint8_t beyond = 9;
    EXPECT_EQ(FieldNameByNumber(table.data(), c.number, name, &beyond, 0), 0);
    EXPECT_EQ(name.Text(), c.name) << c.number;
    EXPECT_EQ(beyond, c.beyond) << c.number;
  }
}

TEST(FieldNameByNumberTest, AnEmptyTableHasEveryNumberBeyondIt) {
  const auto table = MakeTable({});
  PStr name;
  std::uint8_t beyond = 0;
  FieldNameByNumber(table.data(), 1, name, &beyond, 0);
  EXPECT_EQ(beyond, 1);
  EXPECT_EQ(name.Text(), "");
}

TEST(FieldNameByNumberTest, AnIncomingErrorLeavesTheOutputs) {
  const auto table = SampleTable();
  PStr name("kept");
  std::uint8_t beyond = 5;
  EXPECT_EQ(FieldNameByNumber(table.data(), 1, name, &beyond, 3), 3);
  EXPECT_EQ(name.Text(), "kept");
  EXPECT_EQ(beyond, 5);
}

}  // namespace
