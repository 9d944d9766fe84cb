#include "core/item_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/folders.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/slug_store.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/ddf_writer.h"
#include "data/embedded_ddf.h"
#include "host/command/error_utils.h"
#include "host/db/persist.h"
#include "host/resources/string_tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "tests/core/pstr.h"
#include "tests/data/ddf_fixture.h"

namespace {

using ddf_test::DefinitionHead;
using ddf_test::Text;
using host::testing::DocumentBuilder;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

class ItemMarksTest : public ddf_test::DefinitionsFixture {
 protected:
  void SetUp() override {
    DefinitionsFixture::SetUp();
    Prefs().saveDefInDocument = 1;
    startBlocks_ = test_.memory().LiveBlocks();
  }
  void TearDown() override {
    DisposeDDFs(0);
    SetCurrentRecordDefinition(nullptr);
    SetSerializeRecordDefinitionForTesting(nullptr);
    test_.memory().FailAllocations(std::nullopt);
    EXPECT_EQ(test_.memory().LiveBlocks(), startBlocks_);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    DefinitionsFixture::TearDown();
  }

  DDF* OpenDDF(const std::vector<std::string>& names) {
    DDF* ddf = nullptr;
    EXPECT_EQ(NewDDF(PStr("Record Definitions"), &ManagerDDFList(), &ddf, 0), 0);
    for (const std::string& name : names) {
      DefinitionNode* node = nullptr;
      EXPECT_EQ(CreateRecordDefinition(ddf, PStr(name), PStr("SIG"), PStr(""), PStr(""), PStr(""),
                                       PStr(""), &node, 0),
                0);
    }
    return ddf;
  }
  // A chunk of the document as stored, or "<none>".
  static std::string DocChunk(IDocument* document, std::uint32_t tag) {
    void* data = nullptr;
    std::int32_t length = 0;
    if (!GetDocSlugChunk(::GetUIDRef(document), tag, &data, &length, 0)) return "<none>";
    std::string text(static_cast<const char*>(data), static_cast<std::size_t>(length));
    DisposePtr(data);
    return text;
  }
  static std::string StoredDocDefName(IDocument* document) {
    DocSlugSettings settings{};
    if (!SlugSettingsChunk(document, kSlugChunkGet, &settings, 0)) return "<none>";
    return Text(settings.docDefName);
  }
  // The name of the first definition of the document's stored text.
  static std::string StoredTextDefinition(IDocument* document) {
    Handle text = nullptr;
    if (!DocSlugDataChunk(document, kSlugChunkGet, &text, 0)) return "<none>";
    Str255 name;
    EXPECT_EQ(GetEmbeddedDefinitionName(text, 0, name, 0), 0);
    DisposeHandle(text);
    return Text(name);
  }
  static std::string DefinitionText(const std::string& name) {
    return DefinitionHead(name) + "\r\n";
  }

  std::size_t startBlocks_ = 0;
};

// --- The group-picture index ------------------------------------------------------------

TEST_F(ItemMarksTest, GroupPictureIndexIsLittleEndianInTheVariableDataStore) {
  DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 50, 50));
  Globals().productMode = 1;
  VORAPutGroupPictureIndex(frame, 0x12345678, 0x0102);

  void* data = nullptr;
  std::int32_t length = 0;
  ASSERT_EQ(GetItemSlugChunk(frame, kSlugTagGroupPictureIndex, &data, &length, 0), 1);
  const std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data),
                                        static_cast<std::uint8_t*>(data) + length);
  DisposePtr(data);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0, 0}));

  // Read back from the variable-data store in both modes.
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    Globals().productMode = static_cast<std::uint16_t>(mode);
    std::uint32_t index = 7;
    std::uint16_t flag = 9;
    EXPECT_EQ(GetItemIdTag(frame, &index, nullptr), 1);
    EXPECT_EQ(index, 0x12345678u);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(GetItemIdTag(frame, nullptr, &flag), 1);
    EXPECT_EQ(flag, 0x0102);
  }
  // The pricing store's chunk is not an item mark.
  const UIDRef other = doc.AddFrame(PMRect(0, 0, 50, 50));
  doc.SetItemSlug(other, {{kSlugTagGroupPictureIndex, {1, 0, 0, 0, 1, 0, 0, 0}}},
                  IID_IPAGEITEMDATASTORE, "Tallivo");
  Globals().productMode = 1;
  EXPECT_EQ(GetItemIdTag(other, nullptr, nullptr), 0);
}

TEST_F(ItemMarksTest, ShortGroupPictureChunkIsNotRead) {
  DocumentBuilder doc;
  const UIDRef frame = doc.AddFrame(PMRect(0, 0, 50, 50));
  doc.SetItemSlug(frame, {{kSlugTagGroupPictureIndex, {1, 2, 3, 4, 5}}});
  std::uint32_t index = 7;
  std::uint16_t flag = 9;
  EXPECT_EQ(GetItemIdTag(frame, &index, &flag), 0);
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(flag, 9);
}

// --- VORASaveDDFWithDocument --------------------------------------------------------------

TEST_F(ItemMarksTest, SavingStoresTheCurrentDefinitionsNameAndText) {
  OpenDDF({"Customers", "Prices"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  VORASaveDDFWithDocument(::GetUIDRef(doc.document()));
  EXPECT_EQ(StoredDocDefName(doc.document()), "Customers");
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Customers");
  EXPECT_EQ(Globals().errorWord, 0);
}

TEST_F(ItemMarksTest, ADocumentOnAnotherDefinitionIsNotWritten) {
  OpenDDF({"Customers", "Prices"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  CopyName(Globals().docSettings.docDefName, PStr("Prices"));
  VORASaveDDFWithDocument(::GetUIDRef(doc.document()));
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDocSettings), "<none>");
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDefinitionText), "<none>");

  // Nor during a batch, nor what is no document.
  Globals().docSettings.docDefName[0] = 0;
  Globals().batchRequested = 1;
  VORASaveDDFWithDocument(::GetUIDRef(doc.document()));
  Globals().batchRequested = 0;
  VORASaveDDFWithDocument(doc.AddFrame(PMRect(0, 0, 5, 5)));
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDocSettings), "<none>");
}

TEST_F(ItemMarksTest, WithoutSaveDefInDocumentOnlyTheSettingsAreWritten) {
  OpenDDF({"Customers"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  doc.SetDocSlug({{kSlugTagDefinitionText, Bytes("old text")}});
  Prefs().saveDefInDocument = 0;
  VORASaveDDFWithDocument(::GetUIDRef(doc.document()));
  EXPECT_EQ(StoredDocDefName(doc.document()), "Customers");
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDefinitionText), "old text");
}

TEST_F(ItemMarksTest, WithoutTheDefinitionOnlyATextOfAnotherDefinitionGoes) {
  OpenDDF({"Prices"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  const UIDRef ref = ::GetUIDRef(doc.document());

  doc.SetDocSlug({{kSlugTagDefinitionText, Bytes(DefinitionText("Customers"))}});
  VORASaveDDFWithDocument(ref);
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Customers");

  // A text that cannot be read is kept, and its error reported.
  doc.SetDocSlug({{kSlugTagDefinitionText, Bytes("damaged")}});
  VORASaveDDFWithDocument(ref);
  EXPECT_EQ(Globals().errorWord, 108);
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDefinitionText), "damaged");
  Globals().errorWord = 0;

  doc.SetDocSlug({{kSlugTagDefinitionText, Bytes(DefinitionText("Suppliers"))}});
  VORASaveDDFWithDocument(ref);
  EXPECT_EQ(DocChunk(doc.document(), kSlugTagDefinitionText), "<none>");
  EXPECT_EQ(StoredDocDefName(doc.document()), "Customers");
}

TEST_F(ItemMarksTest, AFailedSerialisationKeepsTheStoredText) {
  OpenDDF({"Customers"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  doc.SetDocSlug({{kSlugTagDefinitionText, Bytes(DefinitionText("Suppliers"))}});
  SetSerializeRecordDefinitionForTesting(
      [](ConstStr255Param, Handle* handle, std::int16_t) -> std::int16_t {
        *handle = nullptr;
        return kDDFHandleGrowErr;
      });
  VORASaveDDFWithDocument(::GetUIDRef(doc.document()));
  EXPECT_EQ(Globals().errorWord, kDDFHandleGrowErr);
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Suppliers");
}

// --- Definition values ------------------------------------------------------------------

TEST_F(ItemMarksTest, SetDDFValueSetsTheRecordDelimiterOfTheNamedOrCurrentDefinition) {
  OpenDDF({"Customers", "Prices"});
  SetCurrentDbDefName(PStr("Prices"));
  DocumentBuilder doc;
  EXPECT_EQ(VORASetDDFValue(PStr("customers"), 2), 0);
  EXPECT_EQ(Find("Customers")->body.osType, 2);
  EXPECT_EQ(CurrentDDF()->dirty, 1);
  const PStr empty("");
  for (const unsigned char* name : {static_cast<const unsigned char*>(nullptr), empty.bytes}) {
    EXPECT_EQ(VORASetDDFValue(name, 1), 0);
  }
  EXPECT_EQ(Find("Prices")->body.osType, 1);
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Prices");

  CurrentDDF()->dirty = 0;
  EXPECT_EQ(VORASetDDFValue(PStr("Missing"), 1), 0);
  EXPECT_EQ(CurrentDDF()->dirty, 0);
}

TEST_F(ItemMarksTest, SyncCopiesWhatTheOpenSourceSaysIntoTheDefinition) {
  OpenDDF({"Customers"});
  SetCurrentDbDefName(PStr("Customers"));
  DocumentBuilder doc;
  CurrentDDF()->dirty = 0;

  OpenSourceRecord source{};
  std::strcpy(source.indexPath, R"(C:\Index Files\cust.idx)");
  RecordDefinition* found = nullptr;
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr("Customers"), &source, &found, 0), 0);
  EXPECT_EQ(found, Find("Customers"));
  EXPECT_EQ(CurrentDDF()->dirty, 0);  // no index open: nothing to say

  int index = 0;
  source.index = reinterpret_cast<IndexRecord*>(&index);
  SourceConnection odbc{};
  source.odbcConnection = &odbc;
  CToPStr(source.odbcSettings.dataSourceName, "Sales");
  CToPStr(source.odbcSettings.userId, "ann");
  CToPStr(source.odbcSettings.password, "secret");
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr("Customers"), &source, &found, 0), 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, Find("Customers"));
  EXPECT_STREQ(found->body.databasePath, R"(C:\Index Files\cust.idx)");
  EXPECT_EQ(Text(found->body.odbcDataSourceName), "Sales");
  EXPECT_EQ(Text(found->body.odbcUserId), "ann");
  EXPECT_EQ(Text(found->body.odbcPassword), "secret");
  EXPECT_EQ(Text(found->body.signature), "SIG");
  EXPECT_EQ(CurrentDDF()->dirty, 1);
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Customers");

  // In step: nothing changes.
  CurrentDDF()->dirty = 0;
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr("Customers"), &source, &found, 0), 0);
  EXPECT_EQ(CurrentDDF()->dirty, 0);

  found = nullptr;
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr(""), &source, &found, 0), 0);
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr("Customers"), nullptr, &found, 0), 0);
  EXPECT_EQ(VORASyncDDFWithDataSource(PStr("Customers"), &source, &found, 5), 5);
  EXPECT_EQ(found, nullptr);
}

TEST_F(ItemMarksTest, OpeningTheCurrentSourceRecordsItsIndexInTheDefinitionAndDocument) {
  OpenDDF({"Customers"});
  SetCurrentDbDefName(PStr("Customers"));
  RecordDefinition* customers = Find("Customers");
  InsertFieldInOrder(&customers->body, 1, PStr("Zip"));
  InsertFieldInOrder(&customers->body, 2, PStr("City"));
  CopyName(customers->body.keyField, PStr("Zip"));
  const std::string native = test_.userFolder() + "/Data/cust.txt";
  std::filesystem::create_directories(test_.userFolder() + "/Data");
  std::ofstream(native, std::ios::binary) << "12345\tParis\r67890\tLyon\r";
  DocumentBuilder doc;
  SetDefaultPrefs(0);
  Prefs().saveDefInDocument = 1;
  ASSERT_EQ(AllocIndexHeaderBuffer(0), 0);

  std::uint16_t flags = 7;
  EXPECT_EQ(VORAOpenCurrentDataSource(&flags, 0, R"(C:\Data\cust.txt)"), 0);
  EXPECT_EQ(flags, 0);
  customers = Find("Customers");
  ASSERT_NE(customers, nullptr);
  EXPECT_EQ(CurrentRecordDefinition(), customers);
  IDFile indexFiles;
  GetIndexFilesFolder(indexFiles);
  EXPECT_EQ(std::string(customers->body.databasePath).rfind(indexFiles.GetUtf8Path(), 0), 0u)
      << customers->body.databasePath;
  EXPECT_EQ(StoredDocDefName(doc.document()), "Customers");
  EXPECT_EQ(StoredTextDefinition(doc.document()), "Customers");
  ShutdownDataSources(0);

  // Without a definition to open, or with an error coming in, nothing is opened.
  SetCurrentDbDefName(PStr("Missing"));
  EXPECT_EQ(VORAOpenCurrentDataSource(&flags, 0, nullptr), 0);
  EXPECT_EQ(flags, 1);
  flags = 0;
  EXPECT_EQ(VORAOpenCurrentDataSource(&flags, 12, nullptr), 12);
  EXPECT_EQ(flags, 1);
}

// --- Lists ---------------------------------------------------------------------------------

std::vector<std::string> ListStrings(Handle list) {
  std::vector<std::string> strings;
  const auto* bytes = static_cast<const unsigned char*>(*list);
  for (std::int32_t at = 0; at < GetHandleSize(list); at += 1 + bytes[at])
    strings.push_back(Text(bytes + at));
  return strings;
}

Handle MakeList(const std::vector<std::string>& strings) {
  Handle list = NewHandle(0);
  for (const std::string& s : strings) {
    const auto length = static_cast<unsigned char>(s.size());
    PtrAndHand(&length, list, 1);
    PtrAndHand(s.data(), list, length);
  }
  return list;
}

TEST_F(ItemMarksTest, PackedListEntriesAreReplacedOrAppended) {
  struct Case {
    std::vector<std::string> list;
    std::int32_t position;
    std::int32_t answer;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"a", "bb"}, 5, 2, {"a", "bb", "new"}},   {{"a", "bb"}, 2, 2, {"a", "bb", "new"}},
      {{"a", "bb"}, 1, 1, {"a", "new"}},         {{"a", "bb"}, 0, 0, {"new", "bb"}},
      {{"a", "bb"}, -3, 0, {"new", "bb"}},       {{}, 0, 0, {"new"}},
      {{"a", "", "c"}, 1, 1, {"a", "new", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    Handle list = MakeList(c.list);
    EXPECT_EQ(VORASetPStrListEntry(&list, c.position, PStr("new")), c.answer);
    EXPECT_EQ(ListStrings(list), c.after);
    std::int32_t size = 0;
    for (const std::string& s : c.after) size += 1 + static_cast<std::int32_t>(s.size());
    EXPECT_EQ(GetHandleSize(list), size);
    DisposeHandle(list);
  }
}

TEST_F(ItemMarksTest, PackedListWithoutListStringOrMemoryIsLeftAlone) {
  Handle list = MakeList({"a", "bb"});
  Handle none = nullptr;
  EXPECT_EQ(VORASetPStrListEntry(nullptr, 0, PStr("x")), -1);
  EXPECT_EQ(VORASetPStrListEntry(&none, 0, PStr("x")), -1);
  EXPECT_EQ(VORASetPStrListEntry(&list, 0, nullptr), -1);
  const Handle before = list;
  test_.memory().FailAllocations(0);
  EXPECT_EQ(VORASetPStrListEntry(&list, 1, PStr("x")), 0);
  test_.memory().FailAllocations(std::nullopt);
  EXPECT_EQ(list, before);
  EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"a", "bb"}));
  DisposeHandle(list);
}

TEST_F(ItemMarksTest, ClearListCountZeroesTheSecondWordOnly) {
  std::uint32_t header[3] = {11, 22, 33};
  ClearListCount(header);
  EXPECT_EQ(header[0], 11u);
  EXPECT_EQ(header[1], 0u);
  EXPECT_EQ(header[2], 33u);
  ClearListCount(nullptr);
}

TEST_F(ItemMarksTest, ClearingTheStoredFileForgetsIt) {
  Globals().storedFile = IDFile::FromUtf8(R"(C:\Docs\a.vtd)");
  Globals().storedFileFlag = 1;
  VORAClearStoredFile();
  EXPECT_EQ(Globals().storedFileFlag, 0);
}

}  // namespace
