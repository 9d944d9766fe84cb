/*
 * Checks the shared table of assets, which keeps one record per name and finds it without regard
 * to case. Adding a known name updates its record in place, so an index stays valid until the
 * table is cleared. Lookups fill whichever results the caller passes pointers for. The fixture
 * clears the table after a test because it outlives the fixture.
 */
#include "reports/asset_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class AssetTableTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearAssetTable(); }
};

TEST_F(AssetTableTest, OneRecordPerNameWithoutRegardToCase) {
  // Starts at a value no record here gets, so the check for 0 shows that the index was written.
  std::uint32_t index = 99;
  AddAssetRecord("Logo.png", "C:\\a\\Logo.png", kAssetNameUtf8, kAssetFileGeneric, nullptr, &index);
  EXPECT_EQ(index, 0u);
  AddAssetRecord("b.gp", "", kAssetNameUtf8, kAssetFileGroupPicture, nullptr, &index);
  EXPECT_EQ(index, 1u);
  // The same name in another case and, in the platform's encoding, with an accented
  // capital: the first record takes the new path and keeps its type.
  AddAssetRecord("LOGO.PNG", "C:\\b\\Logo.png", kAssetNameUtf8, kAssetFileGroupPicture, nullptr,
                 &index);
  EXPECT_EQ(index, 0u);
  AddAssetRecord("Caf\xC3\xA9.png", "C:\\c.png", kAssetNameUtf8, 0, nullptr, nullptr);
  // Without the UTF-8 flag the name is in the platform's encoding, where C9 is the capital of the
  // letter stored above as C3 A9. The names match, so index 2 comes back and no fourth record
  // appears.
  AddAssetRecord("CAF\xC9.PNG", "C:\\d.png", 0, 0, nullptr, &index);
  EXPECT_EQ(index, 2u);
  ASSERT_EQ(AssetRecordCount(), 3u);

  char path[kAssetPathSize];
  std::uint32_t type = 9;
  AssetSourceInfo source;
  ASSERT_TRUE(FindAssetRecord("logo.png", path, kAssetNameUtf8, &type, &source, &index));
  EXPECT_EQ(std::string(path), "C:\\b\\Logo.png");
  EXPECT_EQ(type, kAssetFileGeneric);
  // A record added without source details reports -1 here.
  EXPECT_EQ(source.sourceKind, -1);
  EXPECT_EQ(index, 0u);
  ASSERT_TRUE(FindAssetRecord("caf\xC3\xA9.png", path, kAssetNameUtf8, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::string(path), "C:\\d.png");
  EXPECT_FALSE(FindAssetRecord("logo.jpg", path, kAssetNameUtf8, nullptr, nullptr, nullptr));
  PMString name;
  ASSERT_TRUE(GetAssetRecord(0, &name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(name.GetUtf8String(), "Logo.png");
  EXPECT_FALSE(GetAssetRecord(3, &name, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(AssetTableTest, DetailsChangeOnlyWhenGivenAndDamagedAssetsCountAsMissing) {
  AssetSourceInfo fetched;
  fetched.sourceKind = 200;
  fetched.data = PMString("HTTP STATUS: OK");
  AddAssetRecord("http://s/a.jpg", "C:\\x\\a.jpg", kAssetNameUtf8, 0, &fetched, nullptr);
  // Null details mean "no change": the path is replaced, while the source kind and data of the
  // first call stay.
  AddAssetRecord("http://s/a.jpg", "C:\\y\\a.jpg", kAssetNameUtf8, 0, nullptr, nullptr);
  AssetSourceInfo source;
  char path[kAssetPathSize];
  ASSERT_TRUE(FindAssetRecord("http://s/a.jpg", path, kAssetNameUtf8, nullptr, &source, nullptr));
  EXPECT_EQ(std::string(path), "C:\\y\\a.jpg");
  EXPECT_EQ(source.sourceKind, 200);
  EXPECT_EQ(source.data.GetUtf8String(), "HTTP STATUS: OK");

  AssetSourceInfo damaged;
  damaged.verificationState = kAssetDamaged;
  AddAssetRecord("b.png", "C:\\b.png", kAssetNameUtf8, 0, &damaged, nullptr);
  AddAssetRecord("c.png", "", kAssetNameUtf8, 0, nullptr, nullptr);
  std::uint32_t found = 0;
  std::uint32_t missing = 0;
  // b.png has a path, but its damaged state puts it among the missing, which leaves a.jpg as the
  // one found.
  CountAssets(&found, &missing);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(missing, 2u);
  // Either count may be left out.
  CountAssets(nullptr, nullptr);

  // A path too long for the caller's buffer comes back empty, never cut.
  UpdateAssetRecord(PMString("long"), PMString(std::string(kAssetPathSize, 'p')), kAssetNameUtf8, 0,
                    nullptr, nullptr);
  // The preset text shows that the buffer is really emptied. The stored path has kAssetPathSize
  // characters, which leaves no room for a terminator; the lookup still succeeds, so callers must
  // check the path as well as the answer.
  std::strcpy(path, "unset");
  ASSERT_TRUE(FindAssetRecord("long", path, kAssetNameUtf8, nullptr, nullptr, nullptr));
  EXPECT_EQ(path[0], 0);

  ClearAssetTable();
  EXPECT_EQ(AssetRecordCount(), 0u);
  EXPECT_FALSE(FindAssetRecord("b.png", path, kAssetNameUtf8, nullptr, nullptr, nullptr));
}

}  // namespace
