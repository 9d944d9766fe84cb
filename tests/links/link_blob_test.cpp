#include "links/link_blob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "host/testing/test_session.h"
#include "links/link_record.h"
#include "tests/core/pstr.h"
#include "tests/links/link_fields.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One item as the writer lays it out.
Bytes Item(const std::string& tag, const Bytes& value) {
  const std::size_t length = 2 + 1 + tag.size() + value.size();
  Bytes item = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                static_cast<std::uint8_t>(tag.size())};
  item.insert(item.end(), tag.begin(), tag.end());
  item.insert(item.end(), value.begin(), value.end());
  return item;
}
Bytes StringValue(const std::string& text) {
  Bytes value = {static_cast<std::uint8_t>(text.size())};
  value.insert(value.end(), text.begin(), text.end());
  return value;
}
Bytes Blob(std::uint16_t kindCode, const std::vector<Bytes>& items) {
  Bytes blob = {0,
                0,
                0,
                0,
                0,
                1,
                static_cast<std::uint8_t>(kindCode >> 8),
                static_cast<std::uint8_t>(kindCode)};
  for (const Bytes& item : items) blob.insert(blob.end(), item.begin(), item.end());
  const std::size_t total = blob.size();
  blob[0] = static_cast<std::uint8_t>(total >> 24);
  blob[1] = static_cast<std::uint8_t>(total >> 16);
  blob[2] = static_cast<std::uint8_t>(total >> 8);
  blob[3] = static_cast<std::uint8_t>(total);
  return blob;
}

// The aux keys as the link sequences store them: length-prefixed, back to back.
Bytes AuxKeys(const std::vector<std::string>& keys) {
  Bytes bytes;
  for (const std::string& key : keys) {
    const Bytes value = StringValue(key);
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  return bytes;
}

// The tags of a blob's items, in order.
std::vector<std::string> Tags(const Bytes& blob) {
  std::vector<std::string> tags;
  for (std::size_t at = 8; at + 8 <= blob.size(); at += blob[at] << 8 | blob[at + 1]) {
    tags.emplace_back(reinterpret_cast<const char*>(&blob[at + 3]), blob[at + 2]);
    if ((blob[at] << 8 | blob[at + 1]) == 0) break;
  }
  return tags;
}

class LinkBlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLinkRecord(&link_);
    startBlocks_ = test_.memory().LiveBlocks();
  }
  void TearDown() override {
    DisposeHandle(link_.auxKeys);
    DisposeHandle(decoded_.auxKeys);
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
  }

  // The record's blob as bytes; the block is freed.
  Bytes Flatten(const dbLinkRec& link) {
    void* blob = nullptr;
    EXPECT_EQ(FlattenLinkRecord(&link, &blob, 0), 0);
    if (blob == nullptr) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(blob);
    Bytes out(bytes, bytes + GetPtrSize(blob));
    DisposePtr(blob);
    return out;
  }
  // Decodes the bytes from a pointer block of exactly their size into decoded_, which a
  // reader first marks as holding no link.
  std::int16_t Decode(const Bytes& blob, std::uint16_t* kindCode = nullptr,
                      std::uint32_t* total = nullptr) {
    void* block = NewPtr(static_cast<std::int32_t>(blob.size()));
    if (!blob.empty()) std::memcpy(block, blob.data(), blob.size());
    decoded_.status = kLinkStatusNone;
    const std::int16_t result = UnflattenLinkRecord(block, &decoded_, total, kindCode, 0);
    DisposePtr(block);
    return result;
  }
  Handle NewAux(const Bytes& bytes) {
    Handle h = NewHandle(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  static Bytes AuxOf(const dbLinkRec& link) {
    const auto* bytes = static_cast<const std::uint8_t*>(*link.auxKeys);
    return Bytes(bytes, bytes + GetHandleSize(link.auxKeys));
  }

  host::testing::TestSession test_;
  dbLinkRec link_;
  dbLinkRec decoded_{};
  std::size_t startBlocks_ = 0;
};

// --- Writing --------------------------------------------------------------------------

TEST_F(LinkBlobTest, AKeyOnlyLinkIsTheDocumentedFiftySixBytes) {
  SetField(link_.key, "abc");
  const Bytes nameItem = {0, 9, 5, 0, 0, 0, 0, 0, 0};
  Bytes expected = {0, 0,   0,   0x38, 0,   1,   0, 0,   0,   0x0C,
                    5, 'k', 'y', '.',  'r', '1', 3, 'a', 'b', 'c'};
  for (const char* tag : {"sc.r1", "er.r1", "rl.r1", "sr.r1"}) {
    Bytes item = nameItem;
    std::memcpy(&item[3], tag, 5);
    expected.insert(expected.end(), item.begin(), item.end());
  }
  EXPECT_EQ(Flatten(link_), expected);
}

TEST_F(LinkBlobTest, ALockedPictureLinkIsTheHeaderAndTheLockItem) {
  link_.kind = 1;
  link_.lk = 1;
  SetField(link_.key, "ignored");
  SetField(link_.extractionRecord, "Picture");
  SetField(link_.m1, "note");
  link_.auxKeys = NewAux(AuxKeys({"k1", "k2"}));
  const Bytes expected = {0, 0, 0, 17, 0, 1, 0, 3, 0, 9, 5, 'l', 'k', '.', 'r', '1', 0};
  EXPECT_EQ(Flatten(link_), expected);
}

TEST_F(LinkBlobTest, TheWriterKeepsItsOrderAndWritesNotesOnlyWhenSet) {
  struct Case {
    std::int16_t kind;
    std::uint8_t lk, am;
    std::string m2;
    Bytes aux;
    std::uint16_t kindCode;
    std::vector<std::string> tags;
  };
  const std::vector<std::string> names = {"ky.r1", "sc.r1", "er.r1", "rl.r1", "sr.r1"};
  auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
    head.insert(head.end(), names.begin(), names.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {0, 0, 0, "", {}, 0, names},
      {2, 1, 1, "n", AuxKeys({"a"}), 5, with({"lk.r1", "am.r1"}, {"m2.r1", "ak.r1"})},
      {0, 0, 1, "", {7}, 0, with({"am.r1"}, {})},  // one aux byte is no key
      {1, 0, 1, "n", AuxKeys({"a"}), 2, {"am.r1"}},
      {1, 0, 0, "", {}, 2, {}},
  };
  for (const Case& c : cases) {
    ClearLinkRecord(&link_);
    link_.kind = c.kind;
    link_.lk = c.lk;
    link_.am = c.am;
    SetField(link_.m2, c.m2);
    if (!c.aux.empty()) link_.auxKeys = NewAux(c.aux);
    const Bytes blob = Flatten(link_);
    ASSERT_GE(blob.size(), 8u);
    EXPECT_EQ(blob[6] << 8 | blob[7], c.kindCode) << c.kind;
    EXPECT_EQ(Tags(blob), c.tags) << c.kind;
    DisposeHandle(link_.auxKeys);
    link_.auxKeys = nullptr;
  }
}

TEST_F(LinkBlobTest, FlattenAnswersErrorsAndNullsWithoutABlob) {
  void* blob = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(FlattenLinkRecord(&link_, &blob, -5), -5);
  EXPECT_EQ(blob, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(FlattenLinkRecord(nullptr, &blob, 0), 0);
  EXPECT_EQ(blob, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(FlattenLinkRecord(&link_, nullptr, 0), 0);

  test_.memory().FailAllocations(0);
  EXPECT_EQ(FlattenLinkRecord(&link_, &blob, 0), kLinkBlobMemoryErr);
  EXPECT_EQ(blob, nullptr);
}

TEST_F(LinkBlobTest, AuxKeysBeyondTheWorkAreaAreCutAfterTheLastWholeKey) {
  // 300 keys of 62 characters: 18,900 bytes, more than a blob holds.
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i)
    keys.push_back(std::string(61, 'a') + static_cast<char>('0' + i % 10));
  link_.auxKeys = NewAux(AuxKeys(keys));
  SetField(link_.key, std::string(64, 'k'));
  const Bytes blob = Flatten(link_);
  EXPECT_LE(blob.size(), kLinkBlobWorkAreaSize);

  decoded_.auxKeys = NewHandle(0);
  ASSERT_EQ(Decode(blob), 0);
  const Bytes aux = AuxOf(decoded_);
  ASSERT_EQ(aux.size() % 63, 0u);
  EXPECT_GT(kLinkBlobWorkAreaSize - blob.size(), 0u);
  EXPECT_LT(kLinkBlobWorkAreaSize - blob.size(), 63u);  // another key would not have fitted
  const Bytes whole = AuxKeys(keys);
  EXPECT_TRUE(std::equal(aux.begin(), aux.end(), whole.begin()));
}

// --- Reading --------------------------------------------------------------------------

TEST_F(LinkBlobTest, EveryFieldAtItsLongestSurvivesARoundTrip) {
  for (const std::int16_t kind : {0, 2}) {
    for (const std::uint8_t lock : {0, 1}) {
      ClearLinkRecord(&link_);
      link_.kind = kind;
      link_.lk = lock;
      link_.am = static_cast<std::uint8_t>(1 - lock);
      SetField(link_.key, std::string(64, 'K'));
      SetField(link_.searchCriteria, std::string(31, 'S'));
      SetField(link_.extractionRecord, std::string(31, 'E'));
      SetField(link_.styleRecord, std::string(31, 'Y'));
      SetField(link_.ruleName, std::string(31, 'R'));
      SetField(link_.m1, std::string(255, '1'));
      SetField(link_.m2, std::string(255, '2'));
      SetField(link_.m3, std::string(255, '3'));
      const Bytes aux = AuxKeys({std::string(62, 'x'), "", "short"});
      link_.auxKeys = NewAux(aux);
      const Bytes blob = Flatten(link_);

      DisposeHandle(decoded_.auxKeys);
      decoded_.auxKeys = NewHandle(3);
      std::uint16_t kindCode = 99;
      std::uint32_t total = 0;
      ASSERT_EQ(Decode(blob, &kindCode, &total), 0);
      EXPECT_EQ(kindCode, 2 * kind + lock);
      EXPECT_EQ(total, blob.size());
      EXPECT_EQ(decoded_.status, kLinkStatusRead);
      EXPECT_EQ(decoded_.kind, kind);
      EXPECT_EQ(decoded_.lk, lock);
      EXPECT_EQ(decoded_.am, 1 - lock);
      EXPECT_EQ(Field(decoded_.key), Field(link_.key));
      EXPECT_EQ(Field(decoded_.searchCriteria), Field(link_.searchCriteria));
      EXPECT_EQ(Field(decoded_.extractionRecord), Field(link_.extractionRecord));
      EXPECT_EQ(Field(decoded_.styleRecord), Field(link_.styleRecord));
      EXPECT_EQ(Field(decoded_.ruleName), Field(link_.ruleName));
      EXPECT_EQ(Field(decoded_.m1), Field(link_.m1));
      EXPECT_EQ(Field(decoded_.m2), Field(link_.m2));
      EXPECT_EQ(Field(decoded_.m3), Field(link_.m3));
      EXPECT_EQ(AuxOf(decoded_), aux);
      EXPECT_EQ(Flatten(decoded_), blob);
      DisposeHandle(link_.auxKeys);
      link_.auxKeys = nullptr;
    }
  }
}

TEST_F(LinkBlobTest, DecodingLeavesNothingOfTheEarlierLink) {
  decoded_.kind = 2;
  decoded_.lk = 1;
  decoded_.am = 1;
  decoded_.headWord = kLinkHeadWordInlineTag;
  for (unsigned char* field :
       {decoded_.key, decoded_.searchCriteria, decoded_.extractionRecord, decoded_.styleRecord,
        decoded_.ruleName, decoded_.m1, decoded_.m2, decoded_.m3}) {
    SetField(field, "old");
  }
  decoded_.auxKeys = NewAux(AuxKeys({"old"}));
  ASSERT_EQ(Decode(Blob(2, {})), 0);  // a picture link, header only
  EXPECT_EQ(decoded_.kind, 1);
  EXPECT_EQ(decoded_.lk, 0);
  EXPECT_EQ(decoded_.am, 0);
  EXPECT_EQ(decoded_.headWord, kLinkHeadWordInlineTag);
  for (const unsigned char* field :
       {decoded_.key, decoded_.searchCriteria, decoded_.extractionRecord, decoded_.styleRecord,
        decoded_.ruleName, decoded_.m1, decoded_.m2, decoded_.m3}) {
    EXPECT_EQ(field[0], 0);
  }
  EXPECT_EQ(GetHandleSize(decoded_.auxKeys), 0);
}

TEST_F(LinkBlobTest, OlderItemsAreStepOverAndOneAuxByteIsDropped) {
  const Bytes plain = Blob(0, {Item("ky.r1", StringValue("K")), Item("er.r1", StringValue("E"))});
  const Bytes older = Blob(0, {Item("cn.r1", {1, 2, 3, 4}), Item("ky.r1", StringValue("K")),
                               Item("ms.r1", StringValue("ms")), Item("mp.r1", StringValue("")),
                               Item("ak.r1", {9}), Item("er.r1", StringValue("E"))});
  decoded_.auxKeys = NewHandle(0);
  ASSERT_EQ(Decode(older), 0);
  const dbLinkRec fromOlder = decoded_;
  ASSERT_EQ(Decode(plain), 0);
  EXPECT_EQ(std::memcmp(&fromOlder, &decoded_, sizeof decoded_), 0);
  EXPECT_EQ(GetHandleSize(decoded_.auxKeys), 0);
  EXPECT_EQ(Field(decoded_.key), "K");
}

TEST_F(LinkBlobTest, AuxKeysWithoutAHandleAreIgnored) {
  ASSERT_EQ(Decode(Blob(0, {Item("ak.r1", AuxKeys({"a", "b"})), Item("lk.r1", {0})})), 0);
  EXPECT_EQ(decoded_.auxKeys, nullptr);
  EXPECT_EQ(decoded_.lk, 1);
}

TEST_F(LinkBlobTest, AuxKeysThatCannotBeStoredFailButTheWalkGoesOn) {
  decoded_.auxKeys = NewHandle(0);
  const Bytes blob = Blob(0, {Item("ak.r1", AuxKeys({"a", "b"})), Item("ky.r1", StringValue("K"))});
  void* block = NewPtr(static_cast<std::int32_t>(blob.size()));
  std::memcpy(block, blob.data(), blob.size());
  decoded_.status = kLinkStatusNone;
  std::uint32_t total = 0;
  test_.memory().FailAllocations(0);
  EXPECT_EQ(UnflattenLinkRecord(block, &decoded_, &total, nullptr, 0), kLinkBlobMemoryErr);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(decoded_.status, kLinkStatusNone);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(Field(decoded_.key), "K");
  DisposePtr(block);
}

// Blobs come from documents: whatever their bytes, nothing outside them is read and the
// link counts as absent.
TEST_F(LinkBlobTest, DamagedBlobsAreRefusedAsAbsentLinks) {
  const Bytes good = Blob(0, {Item("ky.r1", StringValue("K"))});
  auto withTotal = [&](std::uint32_t total) {
    Bytes blob = good;
    blob[2] = static_cast<std::uint8_t>(total >> 8);
    blob[3] = static_cast<std::uint8_t>(total);
    return blob;
  };
  auto withItemLength = [&](std::uint16_t length) {
    Bytes blob = good;
    blob[8] = static_cast<std::uint8_t>(length >> 8);
    blob[9] = static_cast<std::uint8_t>(length);
    return blob;
  };
  Bytes truncatedItem = good;
  truncatedItem.resize(good.size() - 1);
  truncatedItem[3] = static_cast<std::uint8_t>(truncatedItem.size());
  Bytes stubItem = good;
  stubItem.insert(stubItem.end(), {0, 9, 5});
  stubItem[3] = static_cast<std::uint8_t>(stubItem.size());

  struct Case {
    const char* what;
    Bytes blob;
  };
  const Case cases[] = {
      {"shorter than the header", {0, 0, 0, 8}},
      {"a lone byte", {0}},
      {"total below the header", withTotal(4)},
      {"total beyond the block", withTotal(static_cast<std::uint32_t>(good.size() + 1))},
      {"item running past the end", withItemLength(static_cast<std::uint16_t>(good.size()))},
      {"item cut by the total", truncatedItem},
      {"item head cut by the total", stubItem},
      {"zero-length item", withItemLength(0)},
      {"item shorter than its head", withItemLength(5)},
      {"string running past its item", Blob(0, {Item("ky.r1", {5, 'K'})})},
      {"string one byte longer than its item", Blob(0, {Item("sc.r1", {2, 'S'})})},
      {"key longer than its field", Blob(0, {Item("ky.r1", StringValue(std::string(65, 'k')))})},
      {"name longer than its field", Blob(0, {Item("sr.r1", StringValue(std::string(32, 's')))})},
      {"string item without a value", Blob(0, {Item("er.r1", {})})},
      {"unknown tag", Blob(0, {Item("ky.r1", StringValue("K")), Item("zz.r1", {0})})},
      {"tag of another case", Blob(0, {Item("KY.r1", StringValue("K"))})},
      {"tag of another revision", Blob(0, {Item("ky.r2", StringValue("K"))})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.blob), kLinkBlobUnknownTagErr) << c.what;
    EXPECT_EQ(decoded_.status, kLinkStatusNone) << c.what;
    // The same bytes known only by their size.
    decoded_.status = kLinkStatusNone;
    EXPECT_EQ(UnflattenLinkBlobBytes(c.blob.data(), c.blob.size(), &decoded_, nullptr, nullptr, 0),
              kLinkBlobUnknownTagErr)
        << c.what;
    EXPECT_EQ(decoded_.status, kLinkStatusNone) << c.what;
  }
  // A block of no bytes has no header to read.
  EXPECT_EQ(Decode({}), kLinkBlobUnknownTagErr);
  EXPECT_EQ(decoded_.status, kLinkStatusNone);
}

TEST_F(LinkBlobTest, AHeaderOnlyBlobIsAnEmptyLinkOfAnyVersion) {
  Bytes blob = Blob(0, {});
  blob[5] = 7;
  std::uint32_t total = 0;
  ASSERT_EQ(Decode(blob, nullptr, &total), 0);
  EXPECT_EQ(total, 8u);
  EXPECT_EQ(decoded_.status, kLinkStatusRead);
}

TEST_F(LinkBlobTest, UnflattenAnswersErrorsAndNullsUnchanged) {
  const Bytes blob = Blob(0, {Item("ky.r1", StringValue("K"))});
  decoded_.status = kLinkStatusNone;
  EXPECT_EQ(UnflattenLinkRecord(blob.data(), &decoded_, nullptr, nullptr, 7), 7);
  EXPECT_EQ(UnflattenLinkRecord(nullptr, &decoded_, nullptr, nullptr, 0), 0);
  EXPECT_EQ(UnflattenLinkRecord(blob.data(), nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(decoded_.status, kLinkStatusNone);
}

TEST_F(LinkBlobTest, TheHandleFormFreesTheBlobOnlyWhenAsked) {
  SetField(link_.key, "K");
  for (const std::int16_t dispose : {0, 1}) {
    void* blob = nullptr;
    ASSERT_EQ(FlattenLinkRecord(&link_, &blob, 0), 0);
    const std::size_t live = test_.memory().LiveBlocks();
    decoded_.status = kLinkStatusNone;
    EXPECT_EQ(UnflattenLinkRecordHandle(blob, dispose, &decoded_, 0), 0);
    EXPECT_EQ(decoded_.status, kLinkStatusRead);
    EXPECT_EQ(Field(decoded_.key), "K");
    EXPECT_EQ(test_.memory().LiveBlocks(), live - dispose);
    // An incoming error frees nothing.
    if (dispose == 0) {
      EXPECT_EQ(UnflattenLinkRecordHandle(blob, 1, &decoded_, 3), 3);
      EXPECT_EQ(test_.memory().LiveBlocks(), live);
      DisposePtr(blob);
    }
  }
  EXPECT_EQ(UnflattenLinkRecordHandle(nullptr, 1, &decoded_, 0), 0);
}

TEST_F(LinkBlobTest, TheTagLookupKnowsTheFourteenTagsExactly) {
  const std::pair<const char*, std::uint16_t> tags[] = {
      {"ky.r1", 1},  {"sc.r1", 2},  {"er.r1", 3},  {"ms.r1", 4},  {"mp.r1", 5},
      {"lk.r1", 6},  {"m1.r1", 7},  {"m2.r1", 8},  {"m3.r1", 9},  {"sr.r1", 10},
      {"ak.r1", 11}, {"cn.r1", 12}, {"am.r1", 13}, {"rl.r1", 14},
  };
  std::uint16_t id = 99;
  std::uint16_t revision = 99;
  for (const auto& [tag, expected] : tags) {
    EXPECT_EQ(LookupLinkItemTag(Item(tag, {0}).data(), &id, &revision, 4), 4) << tag;
    EXPECT_EQ(id, expected) << tag;
    EXPECT_EQ(revision, 1) << tag;
  }
  for (const char* tag : {"Ky.r1", "ky.r", "ky.r10", "xx.r1"}) {
    EXPECT_EQ(LookupLinkItemTag(Item(tag, {0}).data(), &id, &revision, 0), kLinkBlobUnknownTagErr)
        << tag;
    EXPECT_EQ(id, 0) << tag;
    EXPECT_EQ(revision, 0) << tag;
  }
  EXPECT_EQ(LookupLinkItemTag(Item("ky.r1", {0}).data(), nullptr, &revision, 6), 6);
  EXPECT_EQ(LookupLinkItemTag(Item("zz.r1", {0}).data(), &id, nullptr, 6), 6);
}

}  // namespace
