#include "core/slug_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_globals.h"
#include "data/ddf_writer.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendBE32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A well-formed blob of the entries, in order.
Bytes MakeBlob(const std::vector<std::pair<std::uint32_t, std::string>>& entries) {
  Bytes body;
  for (const auto& [tag, data] : entries) {
    AppendBE32(body, static_cast<std::uint32_t>(data.size()));
    AppendBE32(body, tag);
    body.insert(body.end(), data.begin(), data.end());
  }
  Bytes blob;
  AppendBE32(blob, static_cast<std::uint32_t>(body.size()));
  AppendBE32(blob, kSlugBlobVersion);
  blob.insert(blob.end(), body.begin(), body.end());
  return blob;
}

constexpr std::uint32_t kTagA = FourCharCode("zrkH");
constexpr std::uint32_t kTagB = FourCharCode("zrkK");
constexpr std::uint32_t kTagC = FourCharCode("ZRKp");

class SlugBlobTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DisposePtr(blob_);
    EXPECT_EQ(test_.memory().LiveBlocks(), 0u);
  }

  // Puts the bytes into a pointer block of exactly their size, as a store's copy is.
  void Load(const Bytes& bytes) {
    DisposePtr(blob_);
    void* block = NewPtr(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    blob_ = static_cast<SlugBlob*>(block);
  }

  Bytes Contents() const {
    if (!blob_) return {};
    const auto* p = reinterpret_cast<const std::uint8_t*>(blob_);
    return Bytes(p, p + GetPtrSize(blob_));
  }

  std::int16_t Edit(std::uint32_t tag, const std::string& data) {
    return EditSlugBlob(&blob_, tag, data.data(), static_cast<std::int32_t>(data.size()));
  }
  std::int16_t Remove(std::uint32_t tag) { return EditSlugBlob(&blob_, tag, nullptr, 0); }

  host::testing::TestSession test_;
  SlugBlob* blob_ = nullptr;
};

TEST_F(SlugBlobTest, FirstChunkCreatesTheHead) {
  EXPECT_EQ(Edit(kTagA, "abcd"), 1);
  Bytes expected = MakeBlob({{kTagA, "abcd"}});
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(Contents(), expected);
  EXPECT_EQ(expected[3], 12);  // entriesLength
}

TEST_F(SlugBlobTest, RewrittenTagMovesToTheEndWithItsNewData) {
  Load(MakeBlob({{kTagA, "old"}, {kTagB, "keep"}}));
  EXPECT_EQ(Edit(kTagA, "newer"), 1);
  EXPECT_EQ(Contents(), MakeBlob({{kTagB, "keep"}, {kTagA, "newer"}}));
}

TEST_F(SlugBlobTest, RemovalClosesTheGap) {
  Load(MakeBlob({{kTagA, "one"}, {kTagB, "two"}, {kTagC, "three"}}));
  EXPECT_EQ(Remove(kTagB), 1);
  EXPECT_EQ(Contents(), MakeBlob({{kTagA, "one"}, {kTagC, "three"}}));
}

TEST_F(SlugBlobTest, RemovingTheOnlyChunkLeavesAnEmptyHead) {
  Load(MakeBlob({{kTagA, "abcd"}}));
  EXPECT_EQ(Remove(kTagA), 1);
  EXPECT_EQ(Contents(), MakeBlob({}));
  EXPECT_EQ(GetPtrSize(blob_), 8u);
}

TEST_F(SlugBlobTest, RemovingFromNoBlobMakesAnEmptyOne) {
  EXPECT_EQ(Remove(kTagA), 1);
  EXPECT_EQ(Contents(), MakeBlob({}));
}

TEST_F(SlugBlobTest, EmptyChunkIsAnEntry) {
  EXPECT_EQ(Edit(kTagA, ""), 1);
  EXPECT_EQ(Contents(), MakeBlob({{kTagA, ""}}));
  std::size_t offset = 0;
  std::uint32_t length = 99;
  Bytes bytes = Contents();
  ASSERT_TRUE(FindSlugBlobChunk(bytes.data(), bytes.size(), kTagA, &offset, &length));
  EXPECT_EQ(offset, 16u);
  EXPECT_EQ(length, 0u);
}

TEST_F(SlugBlobTest, FindsEachChunkInPlace) {
  Bytes bytes = MakeBlob({{kTagA, "one"}, {kTagB, "two!"}, {kTagC, ""}});
  struct Case {
    std::uint32_t tag;
    bool found;
    std::size_t offset;
    std::uint32_t length;
  };
  for (const Case& c : {Case{kTagA, true, 16, 3}, Case{kTagB, true, 27, 4},
                        Case{kTagC, true, 39, 0}, Case{FourCharCode("zrkM"), false, 0, 0}}) {
    std::size_t offset = 0;
    std::uint32_t length = 0;
    EXPECT_EQ(FindSlugBlobChunk(bytes.data(), bytes.size(), c.tag, &offset, &length), c.found);
    if (c.found) {
      EXPECT_EQ(offset, c.offset);
      EXPECT_EQ(length, c.length);
    }
  }
}

// Damaged blobs: each holds kTagA's chunk before the damage, so a reader that walks a
// damaged blob would find it. None of them is read; the next write starts afresh.
TEST_F(SlugBlobTest, DamagedBlobsHoldNothingAndAreReplaced) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  Bytes good = MakeBlob({{kTagA, "abcd"}, {kTagB, "efgh"}});
  {
    Bytes b = good;
    b.push_back(0);
    cases.push_back({"a byte more than the head says", b});
  }
  {
    Bytes b = good;
    b.pop_back();
    cases.push_back({"a byte less than the head says", b});
  }
  {
    Bytes b = good;
    b[0] = b[1] = b[2] = b[3] = 0xFF;
    cases.push_back({"a huge head length", b});
  }
  {
    // The second entry's data runs one byte past the end.
    Bytes b = good;
    b[12 + 8 + 3] = 5;
    cases.push_back({"an entry running past the end", b});
  }
  {
    // 8 + 0xFFFFFFF8 is 0 in 32 bits: a 32-bit walk would stand still or step back.
    Bytes b = good;
    b[20] = b[21] = b[22] = 0xFF;
    b[23] = 0xF8;
    cases.push_back({"a huge entry length", b});
  }
  {
    // Three bytes after the last entry: too few for an entry's head.
    Bytes b = MakeBlob({{kTagA, "abcd"}});
    b.insert(b.end(), {0, 0, 0});
    b[3] += 3;
    cases.push_back({"a cut entry head", b});
  }
  {
    // A whole entry after the length the head declares.
    Bytes b = MakeBlob({{kTagB, "efgh"}});
    const Bytes extra = MakeBlob({{kTagA, "abcd"}});
    b.insert(b.end(), extra.begin() + 8, extra.end());
    cases.push_back({"a whole entry past the declared length", b});
  }
  cases.push_back({"shorter than the head", Bytes{0, 0, 0}});
  cases.push_back({"empty block", Bytes{}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(SlugBlobIsValid(c.bytes.data(), c.bytes.size()));
    std::size_t offset = 0;
    std::uint32_t length = 0;
    EXPECT_FALSE(FindSlugBlobChunk(c.bytes.data(), c.bytes.size(), kTagA, &offset, &length));

    Load(c.bytes);
    EXPECT_EQ(Edit(kTagC, "new"), 1);
    EXPECT_EQ(Contents(), MakeBlob({{kTagC, "new"}}));

    Load(c.bytes);
    EXPECT_EQ(Remove(kTagA), 1);
    EXPECT_EQ(Contents(), MakeBlob({}));
  }
  EXPECT_TRUE(SlugBlobIsValid(good.data(), good.size()));
}

TEST_F(SlugBlobTest, OutOfMemoryOnAFirstChunkLeavesNoBlob) {
  test_.memory().FailAllocations(0);
  EXPECT_EQ(Edit(kTagA, "abcd"), 0);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(blob_, nullptr);
}

TEST_F(SlugBlobTest, OutOfMemoryWhileGrowingKeepsTheRemovalInTheCopy) {
  Load(MakeBlob({{kTagA, "old"}, {kTagB, "keep"}}));
  test_.memory().FailAllocations(0);
  EXPECT_EQ(Edit(kTagA, "new"), 0);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(Contents(), MakeBlob({{kTagB, "keep"}}));
}

TEST(DocSlugSettingsTest, ChunkIsBigEndianAndRoundTrips) {
  DocSlugSettings settings{};
  settings.values16[0] = 0x0102;
  settings.values16[3] = 0xA0B0;
  settings.value32 = 0x01020304;
  settings.docDefName[0] = 3;
  std::memcpy(settings.docDefName + 1, "Abc", 3);
  settings.text2[255] = 0x7F;

  std::uint8_t chunk[kDocSlugSettingsSize];
  DocSlugSettingsToChunk(settings, chunk);
  EXPECT_EQ(chunk[0], 0x01);
  EXPECT_EQ(chunk[1], 0x02);
  EXPECT_EQ(chunk[6], 0xA0);
  EXPECT_EQ(chunk[7], 0xB0);
  EXPECT_EQ(chunk[8], 0x01);
  EXPECT_EQ(chunk[11], 0x04);
  EXPECT_EQ(chunk[60], 3);
  EXPECT_EQ(std::memcmp(chunk + 61, "Abc", 3), 0);
  EXPECT_EQ(chunk[619], 0x7F);

  DocSlugSettings back;
  std::memset(&back, 0xEE, sizeof back);
  DocSlugSettingsFromChunk(chunk, &back);
  EXPECT_EQ(std::memcmp(&back, &settings, sizeof back), 0);
}

// --- Store operations -------------------------------------------------------------------

using host::testing::DocumentBuilder;
using host::testing::SlugChunk;

std::vector<std::uint8_t> B(const std::string& text) {
  return {text.begin(), text.end()};
}

class SlugStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Every block handed to a write is freed, every block a read answers was freed here.
    EXPECT_EQ(test_.memory().LiveBlocks(), liveAtStart_);
  }

  UIDRef DocRef() const { return ::GetUIDRef(doc_.document()); }

  static void* Block(const std::string& data) {
    void* block = NewPtr(static_cast<std::int32_t>(data.size()));
    if (!data.empty()) std::memcpy(block, data.data(), data.size());
    return block;
  }

  // The chunk's data, or "<none>" when the read answers 0 (its outs are then checked).
  static std::string Read(std::int16_t kind, const UIDRef& owner, std::uint32_t tag,
                          std::int16_t mode) {
    void* data = reinterpret_cast<void*>(1);
    std::int32_t length = -1;
    if (!GetSlugChunk(owner, kind, tag, &data, &length, mode)) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(length, 0);
      return "<none>";
    }
    EXPECT_EQ(GetPtrSize(data), static_cast<std::uint32_t>(length));
    std::string text(static_cast<const char*>(data), static_cast<std::size_t>(length));
    DisposePtr(data);
    return text;
  }
  std::string ReadDoc(std::uint32_t tag, std::int16_t mode = 0) const {
    return Read(kSlugKindDocument, DocRef(), tag, mode);
  }
  static std::string ReadItem(const UIDRef& item, std::uint32_t tag, std::int16_t pricing = 0) {
    return Read(kSlugKindPageItem, item, tag, pricing);
  }

  static std::vector<std::uint8_t> StoreBytes(const UIDRef& owner, InterfaceID store) {
    InterfacePtr<ISlugStore> slugStore = InstantiateUID<ISlugStore>(owner, store);
    return slugStore ? slugStore->Blob() : std::vector<std::uint8_t>{};
  }
  std::vector<std::uint8_t> DocStore(InterfaceID store = IID_IDOCUMENTDISPLAYDATA) const {
    return StoreBytes(doc_.Workspace(), store);
  }

  host::CommandProcessor& Commands() { return test_.session().Commands(); }

  host::testing::TestSession test_;
  DocumentBuilder doc_;
  UIDRef frame_ = doc_.AddFrame(PMRect(36, 36, 200, 100));
  std::size_t liveAtStart_ = test_.memory().LiveBlocks();
};

TEST_F(SlugStoreTest, DocumentChunksAreWrittenReadAndRemoved) {
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "<none>");
  EXPECT_EQ(PutSlugChunk(DocRef(), kSlugKindDocument, kSlugTagLabelSort, Block("abcd"), 4, 0), 1);
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob({{kSlugTagLabelSort, B("abcd")}}));
  EXPECT_EQ(PutDocSlugChunk(DocRef(), kSlugTagPreflightResults, Block("{}"), 2), 1);
  EXPECT_EQ(PutDocSlugChunk(DocRef(), kSlugTagLabelSort, Block("xy"), 2), 1);
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "xy");
  EXPECT_EQ(ReadDoc(kSlugTagPreflightResults), "{}");

  EXPECT_EQ(PutSlugChunk(DocRef(), kSlugKindDocument, kSlugTagLabelSort, nullptr, 0, 0), 1);
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "<none>");
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob({{kSlugTagPreflightResults, B("{}")}}));
  // Nothing went to the earlier stores.
  EXPECT_TRUE(DocStore(IID_IEARLIERDOCSLUGDATA).empty());
}

TEST_F(SlugStoreTest, ReadWithoutDataOutGivesTheLength) {
  doc_.SetDocSlug({{kSlugTagLabelSort, B("abcdef")}});
  std::int32_t length = 0;
  EXPECT_EQ(GetDocSlugChunk(DocRef(), kSlugTagLabelSort, nullptr, &length, 0), 1);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(GetDocSlugChunk(DocRef(), kSlugTagLabelSort, nullptr, nullptr, 0), 1);
}

TEST_F(SlugStoreTest, DocumentReadsFallBackToTheEarlierStoreOfTheMode) {
  const std::uint32_t tag = kSlugTagDocSettings;
  struct Case {
    const char* what;
    std::vector<SlugChunk> current;
    std::vector<SlugChunk> earlier;       // 0xC3900
    std::vector<SlugChunk> earlierPrice;  // 0xACE00
    std::int16_t mode;
    std::string expected;
  };
  const Case cases[] = {
      {"current wins", {{tag, B("cur")}}, {{tag, B("old")}}, {{tag, B("pri")}}, 0, "cur"},
      {"variable-data fallback", {}, {{tag, B("old")}}, {{tag, B("pri")}}, 0, "old"},
      {"pricing fallback", {}, {{tag, B("old")}}, {{tag, B("pri")}}, 1, "pri"},
      {"an empty chunk falls back", {{tag, {}}}, {{tag, B("old")}}, {}, 0, "old"},
      {"the other mode's store is not read", {}, {}, {{tag, B("pri")}}, 0, "<none>"},
      {"only the earlier store has other tags", {}, {{kSlugTagLabelSort, B("x")}}, {}, 0, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc_.SetDocSlug(c.current);
    doc_.SetDocSlug(c.earlier, IID_IEARLIERDOCSLUGDATA);
    doc_.SetDocSlug(c.earlierPrice, IID_IEARLIERPRICINGDOCSLUGDATA);
    EXPECT_EQ(ReadDoc(tag, c.mode), c.expected);
  }
}

TEST_F(SlugStoreTest, DamagedDocumentBlobReadsEmptyAndIsReplaced) {
  std::vector<std::uint8_t> damaged =
      host::testing::MakeSlugBlob({{kSlugTagLabelSort, B("abcd")}, {kSlugTagDocSettings, B("s")}});
  damaged[8 + 12 + 3] = 200;  // the second entry runs past the end
  doc_.SetDocSlugBytes(damaged);
  doc_.SetDocSlug({{kSlugTagLabelSort, B("old")}}, IID_IEARLIERDOCSLUGDATA);
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "old");  // as if the current store had none
  EXPECT_EQ(ReadDoc(kSlugTagDocSettings), "<none>");

  EXPECT_EQ(PutDocSlugChunk(DocRef(), kSlugTagPreflightResults, Block("p"), 1), 1);
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob({{kSlugTagPreflightResults, B("p")}}));
}

TEST_F(SlugStoreTest, ItemChunksGoThroughTheSlugCommandOfTheMode) {
  struct Case {
    std::int16_t pricing;
    InterfaceID store;
    InterfaceID otherStore;
    ClassID command;
    const char* name;
  };
  for (const Case& c :
       {Case{0, IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE, kFrameTagCmdBoss, "Rastelmo"},
        Case{1, IID_IPAGEITEMDATASTORE, IID_IFRAMETAGDATA, kPageItemDataCmdBoss, "Tallivo"}}) {
    SCOPED_TRACE(c.name);
    UIDRef frame = doc_.AddFrame(PMRect(0, 0, 10, 10));
    Commands().ClearCommandLog();
    EXPECT_EQ(PutSlugChunk(frame, kSlugKindPageItem, kSlugTagLinkBlob, Block("link"), 4, c.pricing),
              1);
    EXPECT_EQ(StoreBytes(frame, c.store),
              host::testing::MakeSlugBlob({{kSlugTagLinkBlob, B("link")}}));
    EXPECT_TRUE(StoreBytes(frame, c.otherStore).empty());
    EXPECT_EQ(ReadItem(frame, kSlugTagLinkBlob, c.pricing), "link");
    EXPECT_EQ(ReadItem(frame, kSlugTagLinkBlob, c.pricing ? 0 : 1), "<none>");

    ASSERT_EQ(Commands().CommandLog().size(), 1u);
    const host::CommandRecord& record = Commands().CommandLog().front();
    EXPECT_EQ(record.commandClass, c.command);
    EXPECT_EQ(record.items, UIDList(frame));
    InterfacePtr<IItemSlugData> data(record.command.get(), IID_IFRAMETAGDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetName(), PMString(c.name));
    InterfacePtr<IItemSlugData> store = InstantiateUID<IItemSlugData>(frame, c.store);
    EXPECT_EQ(store->GetName(), PMString(c.name));

    EXPECT_EQ(PutItemSlugChunk(frame, kSlugTagLinkBlob, nullptr, 0, c.pricing), 1);
    EXPECT_EQ(StoreBytes(frame, c.store), host::testing::MakeSlugBlob({}));
  }
}

TEST_F(SlugStoreTest, FailedSlugCommandStillAnswersChanged) {
  doc_.SetItemSlug(frame_, {{kSlugTagThreadKey, B("12345678")}});
  Commands().SetCommandFailure(kFrameTagCmdBoss, kFailure);
  EXPECT_EQ(PutItemSlugChunk(frame_, kSlugTagVariableMark, Block("m"), 1, 0), 1);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
  // The command changed nothing.
  EXPECT_EQ(StoreBytes(frame_, IID_IFRAMETAGDATA),
            host::testing::MakeSlugBlob({{kSlugTagThreadKey, B("12345678")}}));
}

TEST_F(SlugStoreTest, OwnersWithoutAStoreFindNothingAndTakeNothing) {
  const UIDRef spread = doc_.Spread();  // no page-item store
  const UIDRef nothing;
  EXPECT_EQ(ReadItem(spread, kSlugTagLinkBlob), "<none>");
  EXPECT_EQ(PutItemSlugChunk(spread, kSlugTagLinkBlob, Block("x"), 1, 0), 0);
  EXPECT_EQ(Read(kSlugKindDocument, nothing, kSlugTagLabelSort, 0), "<none>");
  EXPECT_EQ(PutDocSlugChunk(nothing, kSlugTagLabelSort, Block("x"), 1), 0);
  // A page item is no document.
  EXPECT_EQ(PutDocSlugChunk(frame_, kSlugTagLabelSort, Block("x"), 1), 0);
  // Neither kind 0 nor 1.
  EXPECT_EQ(Read(2, DocRef(), kSlugTagLabelSort, 0), "<none>");
  EXPECT_EQ(PutSlugChunk(DocRef(), 2, kSlugTagLabelSort, Block("x"), 1, 0), 0);
  EXPECT_TRUE(DocStore().empty());
}

TEST_F(SlugStoreTest, OutOfMemoryLeavesTheOwnersBlobAsItWas) {
  const auto before = host::testing::MakeSlugBlob({{kSlugTagLabelSort, B("keep")}});
  doc_.SetDocSlugBytes(before);
  doc_.SetItemSlugBytes(frame_, before);
  // The blob copy fails: no write may take it for a missing blob.
  for (std::uint32_t successes : {0u, 1u}) {
    SCOPED_TRACE(successes);
    void* data = Block("new");
    test_.memory().FailAllocations(successes);
    EXPECT_EQ(PutDocSlugChunk(DocRef(), kSlugTagLabelSort, data, 3), 0);
    test_.memory().FailAllocations(std::nullopt);
    data = Block("new");
    test_.memory().FailAllocations(successes);
    EXPECT_EQ(PutItemSlugChunk(frame_, kSlugTagLabelSort, data, 3, 0), 0);
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(DocStore(), before);
    EXPECT_EQ(StoreBytes(frame_, IID_IFRAMETAGDATA), before);
  }
  // A read that cannot copy out does not fall back to an older chunk.
  doc_.SetDocSlug({{kSlugTagLabelSort, B("older")}}, IID_IEARLIERDOCSLUGDATA);
  void* data = nullptr;
  std::int32_t length = 0;
  test_.memory().FailAllocations(1);  // the blob copy succeeds, the data block not
  EXPECT_EQ(GetDocSlugChunk(DocRef(), kSlugTagLabelSort, &data, &length, 0), 0);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(data, nullptr);
}

TEST_F(SlugStoreTest, UndoRestoresTheOldBlob) {
  const auto docBefore = host::testing::MakeSlugBlob({{kSlugTagLabelSort, B("doc")}});
  const auto itemBefore = host::testing::MakeSlugBlob({{kSlugTagLinkBlob, B("item")}});
  doc_.SetDocSlugBytes(docBefore);
  doc_.SetItemSlugBytes(frame_, itemBefore);
  doc_.Clean();
  IDataBase* database = doc_.database();

  EXPECT_EQ(PutDocSlugChunk(DocRef(), kSlugTagLabelSort, Block("changed"), 7), 1);
  EXPECT_EQ(PutItemSlugChunk(frame_, kSlugTagLinkBlob, nullptr, 0, 0), 1);
  EXPECT_EQ(database->UndoDepth(), 2u);

  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(StoreBytes(frame_, IID_IFRAMETAGDATA), itemBefore);
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "changed");
  ASSERT_TRUE(database->Undo());
  EXPECT_EQ(DocStore(), docBefore);
  ASSERT_TRUE(database->Redo());
  EXPECT_EQ(ReadDoc(kSlugTagLabelSort), "changed");
}

TEST_F(SlugStoreTest, SettingsChunkIsBigEndianOnTheDocument) {
  DocSlugSettings settings{};
  settings.values16[1] = 0x1234;
  settings.value32 = 0xCAFE0001;
  PStr name("Products");
  std::memcpy(settings.docDefName, name.bytes, name.bytes[0] + 1u);
  EXPECT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkPut, &settings, 0), 1);

  std::uint8_t expected[kDocSlugSettingsSize];
  DocSlugSettingsToChunk(settings, expected);
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob(
                            {{kSlugTagDocSettings, Bytes(expected, expected + sizeof expected)}}));
  EXPECT_EQ(expected[2], 0x12);

  DocSlugSettings back;
  std::memset(&back, 0x55, sizeof back);
  EXPECT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkGet, &back, 0), 1);
  EXPECT_EQ(std::memcmp(&back, &settings, sizeof back), 0);
}

TEST_F(SlugStoreTest, SettingsGetWithoutAWholeChunkLeavesTheRecord) {
  DocSlugSettings settings;
  std::memset(&settings, 0x55, sizeof settings);
  const DocSlugSettings untouched = settings;
  for (const auto& chunks :
       {std::vector<SlugChunk>{}, std::vector<SlugChunk>{{kSlugTagDocSettings, Bytes(619, 1)}}}) {
    doc_.SetDocSlug(chunks);
    EXPECT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkGet, &settings, 0), 0);
    EXPECT_EQ(std::memcmp(&settings, &untouched, sizeof settings), 0);
  }
}

// A chunk too short to fill the record counts as none: the earlier store is read instead.
TEST_F(SlugStoreTest, SettingsGetFallsBackWhenTheCurrentChunkIsShort) {
  const struct {
    const char* what;
    std::size_t current;
    std::size_t earlier;
    std::int16_t done;
    std::uint8_t byte;  // of docDefName's text, as read
  } cases[] = {
      {"a short current chunk", 619, 620, 1, 2},
      {"a one-byte current chunk", 1, 700, 1, 2},
      {"both short", 619, 619, 0, 0x55},
      {"a whole current chunk wins", 620, 620, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc_.SetDocSlug({{kSlugTagDocSettings, Bytes(c.current, 1)}});
    doc_.SetDocSlug({{kSlugTagDocSettings, Bytes(c.earlier, 2)}}, IID_IEARLIERDOCSLUGDATA);
    DocSlugSettings settings;
    std::memset(&settings, 0x55, sizeof settings);
    EXPECT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkGet, &settings, 0), c.done);
    EXPECT_EQ(settings.docDefName[1], c.byte);
  }
}

TEST_F(SlugStoreTest, DefinitionTextIsReplacedAndRemoved) {
  Handle text = NewHandle(5);
  std::memcpy(*text, "DDF 1", 5);
  EXPECT_EQ(DocSlugDataChunk(doc_.document(), kSlugChunkPut, &text, 0), 1);
  std::memcpy(*text, "DDF 2", 5);
  EXPECT_EQ(DocSlugDataChunk(doc_.document(), kSlugChunkPut, &text, 0), 1);
  DisposeHandle(text);
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob({{kSlugTagDefinitionText, B("DDF 2")}}));

  Handle got = nullptr;
  EXPECT_EQ(DocSlugDataChunk(doc_.document(), kSlugChunkGet, &got, 0), 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(*got), GetHandleSize(got)), "DDF 2");
  DisposeHandle(got);

  // An empty handle removes the text; a get then leaves the handle null.
  Handle empty = NewHandle(0);
  EXPECT_EQ(DocSlugDataChunk(doc_.document(), kSlugChunkPut, &empty, 0), 1);
  DisposeHandle(empty);
  EXPECT_EQ(DocStore(), host::testing::MakeSlugBlob({}));
  got = nullptr;
  EXPECT_EQ(DocSlugDataChunk(doc_.document(), kSlugChunkGet, &got, 0), 0);
  EXPECT_EQ(got, nullptr);
}

class SaveDocumentDDFTest : public SlugStoreTest {
 protected:
  void SetUp() override {
    SetCurrentDbDefName(PStr("Catalog"));
    Globals().docSettings = {};
    Globals().docSettings.value32 = 7;
    Globals().errorWord = 0;
  }
  void TearDown() override {
    SetSerializeRecordDefinitionForTesting(nullptr);
    SetCurrentDbDefName(PStr(""));
    Globals().docSettings = {};
    Globals().errorWord = 0;
    SlugStoreTest::TearDown();
  }
};

TEST_F(SaveDocumentDDFTest, StoresTheDefinitionNameAndText) {
  PStr serializedName;
  SetSerializeRecordDefinitionForTesting(
      [&](ConstStr255Param name, Handle* handle, std::int16_t error) -> std::int16_t {
        std::memcpy(serializedName.bytes, name, name[0] + 1u);
        *handle = NewHandle(8);
        std::memcpy(**handle, "DDF text", 8);
        return error;
      });
  EXPECT_EQ(VORASaveDocumentDDF(0), 0);
  EXPECT_EQ(serializedName.Text(), "Catalog");
  EXPECT_EQ(PStr(std::string(reinterpret_cast<const char*>(Globals().docSettings.docDefName + 1),
                             Globals().docSettings.docDefName[0]))
                .Text(),
            "Catalog");

  DocSlugSettings stored{};
  ASSERT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkGet, &stored, 0), 1);
  EXPECT_EQ(std::memcmp(&stored, &Globals().docSettings, sizeof stored), 0);
  EXPECT_EQ(ReadDoc(kSlugTagDefinitionText), "DDF text");
}

TEST_F(SaveDocumentDDFTest, SerializingErrorGoesToTheErrorWord) {
  doc_.SetDocSlug({{kSlugTagDefinitionText, B("kept")}});
  SetSerializeRecordDefinitionForTesting(
      [](ConstStr255Param, Handle* handle, std::int16_t) -> std::int16_t {
        *handle = nullptr;
        return 135;
      });
  EXPECT_EQ(VORASaveDocumentDDF(0), 0);
  EXPECT_EQ(Globals().errorWord, 135);
  EXPECT_EQ(ReadDoc(kSlugTagDefinitionText), "kept");
  EXPECT_NE(ReadDoc(kSlugTagDocSettings), "<none>");
}

TEST_F(SaveDocumentDDFTest, IncomingErrorOrNoFrontDocumentStoresNothing) {
  EXPECT_EQ(VORASaveDocumentDDF(42), 42);
  EXPECT_TRUE(DocStore().empty());
  EXPECT_EQ(Globals().docSettings.docDefName[0], 0);

  ASSERT_EQ(test_.session().Documents().CloseDocument(doc_.document()), kSuccess);
  EXPECT_EQ(VORASaveDocumentDDF(0), 0);
}

TEST_F(SlugStoreTest, EveryChunkSurvivesSaveCloseAndOpen) {
  std::vector<std::uint8_t> damaged = host::testing::MakeSlugBlob({{kSlugTagRunMark, B("r")}});
  damaged.push_back(0xEE);  // one byte too many: kept as it is, read as empty
  UIDRef group = doc_.AddGroup(PMRect(300, 300, 400, 400));
  UIDRef inner = doc_.AddFrameTo(group, PMRect(310, 310, 350, 350));

  DocSlugSettings settings{};
  settings.values16[0] = 3;
  std::memcpy(settings.docDefName, PStr("Prices").bytes, 7);
  ASSERT_EQ(SlugSettingsChunk(doc_.document(), kSlugChunkPut, &settings, 0), 1);
  ASSERT_EQ(PutDocSlugChunk(DocRef(), kSlugTagDefinitionText, Block("BEGIN DDF\r"), 10), 1);
  ASSERT_EQ(PutDocSlugChunk(DocRef(), kSlugTagLabelSort, Block(std::string(300, 'L')), 300), 1);
  doc_.SetDocSlug({{kSlugTagDocSettings, B("earlier")}}, IID_IEARLIERPRICINGDOCSLUGDATA);
  ASSERT_EQ(PutItemSlugChunk(frame_, kSlugTagLinkBlob, Block(std::string("\0\1\2\3", 4)), 4, 0), 1);
  ASSERT_EQ(PutItemSlugChunk(frame_, kSlugTagThreadKey, Block("12345678"), 8, 0), 1);
  ASSERT_EQ(PutItemSlugChunk(inner, kSlugTagPdfPageNumber, Block("9"), 1, 1), 1);
  doc_.SetItemSlugBytes(group, damaged);

  const auto docStores = [&](const UIDRef& workspace) {
    return std::vector{StoreBytes(workspace, IID_IDOCUMENTDISPLAYDATA),
                       StoreBytes(workspace, IID_IEARLIERDOCSLUGDATA),
                       StoreBytes(workspace, IID_IEARLIERPRICINGDOCSLUGDATA)};
  };
  const auto itemStores = [&](IDataBase* database) {
    std::vector<std::vector<std::uint8_t>> stores;
    for (const UIDRef& item : {frame_, group, inner}) {
      for (InterfaceID store : {IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE}) {
        stores.push_back(StoreBytes(UIDRef(database, item.GetUID()), store));
      }
    }
    return stores;
  };
  const auto docBefore = docStores(doc_.Workspace());
  const auto itemsBefore = itemStores(doc_.database());

  host::DocumentList& documents = test_.session().Documents();
  const IDFile file = IDFile::FromUtf8("C:\\Slugs.vtd");
  ASSERT_EQ(documents.SaveDocumentAs(doc_.document(), file), kSuccess) << documents.LastError();
  ASSERT_EQ(documents.CloseDocument(doc_.document()), kSuccess);
  IDocument* reopened = documents.OpenDocument(file);
  ASSERT_NE(reopened, nullptr) << documents.LastError();

  IDataBase* database = reopened->GetDocumentDataBase();
  EXPECT_EQ(docStores(reopened->GetDocWorkSpace()), docBefore);
  EXPECT_EQ(itemStores(database), itemsBefore);

  const UIDRef doc = ::GetUIDRef(reopened);
  DocSlugSettings back{};
  EXPECT_EQ(SlugSettingsChunk(reopened, kSlugChunkGet, &back, 0), 1);
  EXPECT_EQ(std::memcmp(&back, &settings, sizeof back), 0);
  EXPECT_EQ(Read(kSlugKindDocument, doc, kSlugTagDefinitionText, 0), "BEGIN DDF\r");
  EXPECT_EQ(Read(kSlugKindDocument, doc, kSlugTagLabelSort, 0), std::string(300, 'L'));
  const UIDRef frame(database, frame_.GetUID());
  EXPECT_EQ(ReadItem(frame, kSlugTagLinkBlob), std::string("\0\1\2\3", 4));
  EXPECT_EQ(ReadItem(frame, kSlugTagThreadKey), "12345678");
  EXPECT_EQ(ReadItem(UIDRef(database, inner.GetUID()), kSlugTagPdfPageNumber, 1), "9");
  EXPECT_EQ(ReadItem(UIDRef(database, group.GetUID()), kSlugTagRunMark), "<none>");
}

}  // namespace
