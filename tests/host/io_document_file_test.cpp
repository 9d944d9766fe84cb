/*
 * Writes documents out as JSON text and reads them back, both through the session's document list
 * and directly through WriteDocumentJson and ReadDocumentJson. The round-trip tests build a
 * document, record its state, save, close, reopen and compare. The refusal tests start from valid
 * text, damage it in one place, mostly through Edited, and expect no database together with a
 * reason. Object and OfClass find the place to edit by UID or by class text, so the edits depend
 * on the UIDs and ID numbers that the builder's documents yield.
 */
#include "host/io/document_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/base/file_utils.h"
#include "host/base/json_text.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "platform/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host::testing::SlugTag;

// The numbers appear again as text in the JSON edits and expected messages below, such as
// "0x7E5F01", so a change here has to be made there too.
constexpr PluginID kTestPlugin{0x7E5F00};
constexpr InterfaceID kIIDNote{0x7E5F01};
constexpr ImplementationID kNoteImpl{0x7E5F01};

// A plug-in's persistent add-in to frames: its state goes through ReadWrite.
class INote : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDNote;
  virtual std::string Get() const = 0;
  virtual void Set(const std::string& text) = 0;
};

class Note : public CPMPersist<INote> {
 public:
  explicit Note(IPMUnknown* boss) : CPMPersist<INote>(boss) {}
  std::string Get() const override { return text_; }
  void Set(const std::string& text) override {
    // PreDirty comes before the assignment, and both lie inside a transaction; keep that order, so
    // that the database hears of the change before the state differs.
    host::DatabaseTransaction transaction(GetDataBase());
    PreDirty();
    text_ = text;
  }
  void ReadWrite(IPMStream* stream) override {
    // One function serves both directions. When writing, length comes from text_ and the resize
    // changes nothing; when reading, XferByte overwrites length and the resize makes room for the
    // bytes that follow. The length is one byte, so a text must stay within 255 bytes. The note
    // set in Fill has 21 characters and takes 22 bytes.
    std::uint8_t length = static_cast<std::uint8_t>(text_.size());
    stream->XferByte(length);
    text_.resize(length);
    stream->XferByte(reinterpret_cast<std::uint8_t*>(text_.data()), length);
  }

 private:
  std::string text_;
};

class IoDocumentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_.session().Registry().Register(kTestPlugin, kNoteImpl, &CreateImplementationOf<Note>,
                                        &DestroyImplementationOf<Note>,
                                        &SizeOfImplementation<Note>);
    // Added to the class before a test builds its document, so that the frames created there carry
    // a note.
    test_.session().Classes().AddIn(kSplineItemBoss, {kIIDNote, kNoteImpl});
  }

  host::DocumentList& docs() { return test_.session().Documents(); }
  static IDFile File(const char* name) { return IDFile::FromUtf8(std::string("C:\\") + name); }
  std::string Read(const char* name) {
    std::string bytes;
    FileUtils::ReadWholeFile(File(name).GetUtf8Path(), bytes);
    return bytes;
  }

  // A document with something in every store, a group, a damaged blob and plug-in data.
  void Fill(host::testing::DocumentBuilder& doc) {
    const UIDRef frame = doc.AddFrame(PMRect(36, 36, 236, 136));
    const UIDRef group = doc.AddGroup(PMRect(36, 200, 336, 400), 1);
    const UIDRef inner = doc.AddFrameTo(group, PMRect(0.1, 0.2, 100.3, 50.7));
    // Thirds, sevenths and a rotation give values with no short decimal form, which would show a
    // loss of digits in the saved text.
    InstantiateUID<ITransform>(inner)->SetInnerToParentMatrix(
        PMMatrix().Rotate(33).Concat(PMMatrix::Translation(1.0 / 3, 2.0 / 7)));
    doc.SetDocSlug({{SlugTag("ZRKs"), Bytes(620, 7)}, {SlugTag("ZRKg"), {'d', 'd', 'f'}}});
    doc.SetDocSlug({{SlugTag("ZRKs"), Bytes(620, 1)}}, IID_IEARLIERDOCSLUGDATA);
    // Given as raw bytes, not built from tags as above, so that a blob which is not well formed is
    // also carried through a save.
    doc.SetDocSlugBytes({0, 0, 0, 9, 0}, IID_IEARLIERPRICINGDOCSLUGDATA);  // damaged
    doc.SetItemSlug(frame, {{SlugTag("ZRKp"), {1, 2, 3, 4}}});
    doc.SetItemSlug(inner, {{SlugTag("zrkK"), Bytes(8, 0)}}, IID_IPAGEITEMDATASTORE, "Tallivo");
    InstantiateUID<IDocumentDisplayData>(doc.Workspace())->SetDataTagsHilited(1);
    InstantiateUID<INote>(frame)->Set("a plug-in's own bytes");
  }

  // The file's text of a filled document of two pages.
  std::string FilledText() {
    host::testing::DocumentBuilder doc(2);
    Fill(doc);
    std::string text, error;
    EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
    return text;
  }

  host::testing::TestSession test_;
};

TEST_F(IoDocumentFileTest, ADocumentSavedClosedAndOpenedAgainHasEveryChunkIntact) {
  host::testing::DocumentBuilder doc(2);
  Fill(doc);
  // State is recorded as plain values before the close, because doc and its objects cannot be
  // asked afterwards.
  const UIDList items = PageItemUtils::GetAllPageItems(doc.document());
  std::vector<std::pair<Bytes, Bytes>> itemBlobs;
  std::vector<PMMatrix> matrices;
  for (const UID uid : items) {
    itemBlobs.emplace_back(
        InstantiateUID<ISlugStore>(doc.Ref(uid), IID_IFRAMETAGDATA)->Blob(),
        InstantiateUID<ISlugStore>(doc.Ref(uid), IID_IPAGEITEMDATASTORE)->Blob());
    matrices.push_back(PageItemUtils::GetInnerToPasteboardMatrix(doc.Ref(uid)));
  }
  std::vector<Bytes> docBlobs;
  for (InterfaceID store :
       {IID_IDOCUMENTDISPLAYDATA, IID_IEARLIERDOCSLUGDATA, IID_IEARLIERPRICINGDOCSLUGDATA})
    docBlobs.push_back(InstantiateUID<ISlugStore>(doc.Workspace(), store)->Blob());

  ASSERT_EQ(docs().SaveDocumentAs(doc.document(), File("doc.indd")), kSuccess)
      << docs().LastError();
  EXPECT_FALSE(doc.database()->IsModified());
  docs().CloseDocument(doc.document());

  IDocument* opened = docs().OpenDocument(File("doc.indd"));
  ASSERT_NE(opened, nullptr) << docs().LastError();
  EXPECT_EQ(opened->GetName().GetUtf8String(), "doc.indd");
  EXPECT_EQ(opened->GetSettings(), DocumentSettings());
  IDataBase* db = opened->GetDocumentDataBase();
  // Building the objects while reading must leave neither an undo step nor a modified mark.
  EXPECT_FALSE(db->CanUndo());
  EXPECT_FALSE(db->IsModified());
  const UIDList reopened = PageItemUtils::GetAllPageItems(opened);
  // UIDs are kept in the file, and the order of the items too. The indexes below rely on it: 0 is
  // the frame with the note, 1 the group and 2 the named inner frame.
  ASSERT_EQ(reopened.UIDs(), items.UIDs());
  for (std::int32_t i = 0; i < reopened.Length(); ++i) {
    const UIDRef item(db, reopened[i]);
    EXPECT_EQ(InstantiateUID<ISlugStore>(item, IID_IFRAMETAGDATA)->Blob(), itemBlobs[i].first);
    EXPECT_EQ(InstantiateUID<ISlugStore>(item, IID_IPAGEITEMDATASTORE)->Blob(),
              itemBlobs[i].second);
    // Exactly, not only within the tolerance: coordinates read back as written.
    const PMMatrix m = PageItemUtils::GetInnerToPasteboardMatrix(item);
    EXPECT_EQ(m.Tx().Value(), matrices[i].Tx().Value());
    EXPECT_EQ(m.B().Value(), matrices[i].B().Value());
  }
  EXPECT_EQ(InstantiateUID<IItemSlugData>(UIDRef(db, reopened[2]), IID_IPAGEITEMDATASTORE)
                ->GetName()
                .GetUtf8String(),
            "Tallivo");
  EXPECT_EQ(InstantiateUID<INote>(UIDRef(db, reopened[0]))->Get(), "a plug-in's own bytes");
  const UIDRef workspace = opened->GetDocWorkSpace();
  std::size_t i = 0;
  for (InterfaceID store :
       {IID_IDOCUMENTDISPLAYDATA, IID_IEARLIERDOCSLUGDATA, IID_IEARLIERPRICINGDOCSLUGDATA})
    EXPECT_EQ(InstantiateUID<ISlugStore>(workspace, store)->Blob(), docBlobs[i++]);
  EXPECT_EQ(InstantiateUID<IDocumentDisplayData>(workspace)->GetDataTagsHilited(), 1);

  // Saving again, and a copy of the opened file, give the same bytes as the file.
  ASSERT_EQ(docs().SaveACopy(opened, File("copy.indd")), kSuccess);
  // Equal bytes mean the writer's output follows from the document's state and not from how it
  // came to be, built here or read from a file.
  EXPECT_EQ(Read("copy.indd"), Read("doc.indd"));
  const std::string first = Read("doc.indd");
  ASSERT_EQ(docs().SaveDocument(opened), kSuccess);
  EXPECT_EQ(Read("doc.indd"), first);
  EXPECT_NE(first.find("\"0x7E5F01\": \""), std::string::npos) << "plug-in data as hex";
}

TEST_F(IoDocumentFileTest, NewObjectsAfterOpeningTakeUIDsThatAreFree) {
  host::testing::DocumentBuilder doc(1);
  doc.AddFrame(PMRect(0, 0, 10, 10));
  docs().SaveDocumentAs(doc.document(), File("doc.indd"));
  docs().CloseDocument(doc.document());
  IDocument* opened = docs().OpenDocument(File("doc.indd"));
  ASSERT_NE(opened, nullptr);
  const UIDRef layer(
      opened->GetDocumentDataBase(),
      InstantiateUID<IHierarchy>(
          UIDRef(opened->GetDocumentDataBase(),
                 InterfacePtr<ISpreadList>(opened, IID_ISPREADLIST)->GetNthSpreadUID(0)))
          ->GetChildUID(0));
  const UIDList before = PageItemUtils::GetAllPageItems(opened);
  const UID added = PageItemUtils::NewPageItem(layer, kSplineItemBoss, PMRect(0, 0, 5, 5));
  // before[0] is the one saved frame. Were numbering to start afresh after opening, the new item
  // could take a UID already in use.
  EXPECT_GT(added.Get(), before[0].Get());
  EXPECT_EQ(PageItemUtils::GetAllPageItems(opened).Length(), 2);
}

// Edits of a valid file's JSON, each of which makes it unreadable.
struct Damage {
  const char* what;
  std::function<void(rapidjson::Document&)> edit;
};

// A reference must be returned even when no UID matches, so the first object is answered then. A
// table entry naming an absent UID would edit that object, so make sure the UID exists when adding
// one.
rapidjson::Value& Object(rapidjson::Document& file, std::uint32_t uid) {
  for (auto& object : file["objects"].GetArray()) {
    if (object["uid"].GetUint() == uid) return object;
  }
  return file["objects"][0];
}

// The first object of the class, by the file's class text.
rapidjson::Value& OfClass(rapidjson::Document& file, const char* classText) {
  for (auto& object : file["objects"].GetArray()) {
    if (std::strcmp(object["class"].GetString(), classText) == 0) return object;
  }
  return file["objects"][0];
}

// The text of a valid file after an edit of its JSON.
std::string Edited(const std::string& valid,
                   const std::function<void(rapidjson::Document&)>& edit) {
  // The valid text is parsed afresh for each edit, so edits do not add up. String literals set by
  // an edit are referenced, not copied, which holds since they outlive file; arrays and objects
  // that grow need the document's own allocator.
  rapidjson::Document file;
  file.Parse(valid.c_str());
  edit(file);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  file.Accept(writer);
  return buffer.GetString();
}

TEST_F(IoDocumentFileTest, ADamagedFileOrOneOfAnotherVersionIsRejectedWithAReason) {
  host::testing::DocumentBuilder doc(2);
  Fill(doc);
  std::string valid, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc.database(), valid, error)) << error;

  // Object 2 is the workspace and object 3 a layer in a document from the builder; 999 is a UID
  // that no object has. An edit leaves the JSON well formed, so the refusal has to come from the
  // reader's checks of the document and not from the parser.
  const std::vector<Damage> damages = {
      {"version 2", [](rapidjson::Document& f) { f["version"].SetInt(2); }},
      {"another format", [](rapidjson::Document& f) { f["format"].SetString("text"); }},
      {"no objects", [](rapidjson::Document& f) { f.RemoveMember("objects"); }},
      {"root is no document", [](rapidjson::Document& f) { f["root"].SetUint(2); }},
      {"root missing", [](rapidjson::Document& f) { f["root"].SetUint(999); }},
      {"UID 0", [](rapidjson::Document& f) { Object(f, 3)["uid"].SetUint(0); }},
      {"UID twice", [](rapidjson::Document& f) { Object(f, 3)["uid"].SetUint(2); }},
      {"unknown class",
       [](rapidjson::Document& f) { Object(f, 3)["class"].SetString("0x7E5FFF"); }},
      {"class no ID", [](rapidjson::Document& f) { Object(f, 3)["class"].SetString("layer"); }},
      {"interface the class lacks",
       [](rapidjson::Document& f) {
         // The key 0x2C04 is an interface that other classes here do have, where it holds parent
         // and children; it is the class of object 3 that lacks it.
         auto& object = Object(f, 3);
         object["model"].AddMember("0x2C04", rapidjson::Value(rapidjson::kObjectType),
                                   f.GetAllocator());
       }},
      {"blob not hex",
       [](rapidjson::Document& f) { Object(f, 2)["model"]["0xC3900"]["blob"].SetString("0G"); }},
      {"blob odd length",
       [](rapidjson::Document& f) { Object(f, 2)["model"]["0xC3900"]["blob"].SetString("123"); }},
      {"switch out of range",
       [](rapidjson::Document& f) {
         Object(f, 2)["model"]["0xC3902"]["dataTagsHilited"].SetInt(70000);
       }},
      {"bounds too short",
       [](rapidjson::Document& f) { OfClass(f, "0x6201")["model"]["0x16C8"]["bounds"].PopBack(); }},
      {"plug-in data not hex",
       [](rapidjson::Document& f) { OfClass(f, "0x6201")["data"]["0x7E5F01"].SetString("zz"); }},
      {"data bytes for a model interface",
       [](rapidjson::Document& f) {
         // The hex itself is in order. What is wrong is the place: 0x2C04 is kept under "model",
         // while "data" holds the bytes of interfaces such as the note.
         OfClass(f, "0x6201")["data"].AddMember("0x2C04", "00", f.GetAllocator());
       }},
      {"a child that does not exist",
       [](rapidjson::Document& f) {
         OfClass(f, "0x301")["model"]["0x2C04"]["children"].PushBack(999, f.GetAllocator());
       }},
      {"a child whose parent is another",
       [](rapidjson::Document& f) {
         // The frame's real parent still lists it while the frame names object 1, so the two sides
         // of the link disagree.
         OfClass(f, "0x6201")["model"]["0x2C04"]["parent"].SetUint(1);
       }},
      {"an item in the tree twice",
       [](rapidjson::Document& f) {
         auto& children = OfClass(f, "0x401")["model"]["0x2C04"]["children"];
         // The UID is read out as a number first. PushBack may move the array's storage, so a
         // reference to one of its own elements could not be passed.
         children.PushBack(children[0].GetUint(), f.GetAllocator());
       }},
      {"a group inside itself",
       [](rapidjson::Document& f) {
         // The group becomes its own child, a loop that a plain walk down the tree would not get
         // out of.
         const std::uint32_t group = OfClass(f, "0x401")["uid"].GetUint();
         OfClass(f, "0x401")["model"]["0x2C04"]["children"].PushBack(group, f.GetAllocator());
       }},
      {"an item outside the tree",
       [](rapidjson::Document& f) { OfClass(f, "0x401")["model"]["0x2C04"]["children"].Clear(); }},
      {"a spread listed twice",
       [](rapidjson::Document& f) {
         auto& spreads = Object(f, f["root"].GetUint())["model"]["0x501"]["spreads"];
         spreads.PushBack(spreads[0].GetUint(), f.GetAllocator());
       }},
      {"a page on no spread",
       [](rapidjson::Document& f) { OfClass(f, "0x501")["model"]["0x502"]["pages"].Clear(); }},
      {"a master that is no master",
       [](rapidjson::Document& f) {
         OfClass(f, "0x50F")["model"]["0xFF0E07"]["master"].SetUint(2);
       }},
      {"the workspace missing",
       [](rapidjson::Document& f) { f["document"]["workspace"].SetUint(3); }},
  };
  for (const Damage& damage : damages) {
    std::string reason;
    EXPECT_EQ(host::ReadDocumentJson(Edited(valid, damage.edit), "damaged", reason), nullptr)
        << damage.what;
    EXPECT_FALSE(reason.empty()) << damage.what;
  }
  // Texts that fail before any object is read: empty, an array as root, cut short, without the
  // required members, and bytes that are not UTF-8.
  for (const char* text : {"", "[]", "{", "{\"format\": \"vtd-document\"}", "\xFF\xFE"}) {
    std::string reason;
    EXPECT_EQ(host::ReadDocumentJson(text, "damaged", reason), nullptr) << text;
    EXPECT_FALSE(reason.empty()) << text;
  }
  std::string reason;
  // The unedited text still opens, which shows that the refusals above come from the edits.
  EXPECT_NE(host::ReadDocumentJson(valid, "valid", reason), nullptr) << reason;
}

// The JSON of a valid file with the first coordinate of a frame's bounds written as the
// number text given.
std::string WithBoundsNumber(const std::string& valid, const std::string& number) {
  // Numbers such as 1e999 fit no double, so they cannot be set through the JSON tree. A marker
  // value is written instead, and its nine characters are then replaced in the text. The marker
  // must not occur anywhere earlier in the file.
  std::string text = Edited(valid, [](rapidjson::Document& f) {
    OfClass(f, "0x6201")["model"]["0x16C8"]["bounds"][0].SetDouble(12345.678);
  });
  text.replace(text.find("12345.678"), 9, number);
  return text;
}

TEST_F(IoDocumentFileTest, TheWholeTextIsReadItsNestingWithinALimitAndItsNumbersExactly) {
  const std::string valid = FilledText();
  std::string error;

  // The NUL case gives the length 3, as a C string would end at the NUL. Two of the three bytes of
  // a UTF-8 byte-order mark do not count as a mark and are refused at byte 0. 130000 brackets go
  // far past the limit of 512, which has to stop the parser before recursion uses up the stack.
  // 1e999 is above the largest double, about 1.8e308, and 1e-999 would shrink to zero.
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } damaged[] = {
      {"a NUL and more after the document", valid + std::string("\0{}", 3), "NUL byte"},
      {"part of a byte-order mark", "\xEF\xBB" + valid, "at byte 0"},
      {"its last byte alone", "\xBF" + valid, "at byte 0"},
      {"nested far deeper than a stack", std::string(130000, '['), "nested deeper than 512"},
      {"a number no double holds", WithBoundsNumber(valid, "1e999"), "Number too big"},
      {"a number too small for a double", WithBoundsNumber(valid, "1e-999"),
       "beyond what a double"},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_EQ(host::ReadDocumentJson(c.text, "damaged", reason), nullptr);
    // Matching the reason shows that the intended check refused the text, not another one that
    // happened to come first.
    EXPECT_THAT(reason, ::testing::HasSubstr(c.reason));
  }

  std::string reason;
  EXPECT_NE(host::ReadDocumentJson("\xEF\xBB\xBF" + valid, "marked", reason), nullptr) << reason;

  // Numbers read as the double they write, however long their text.
  const struct {
    // 300 zeros after the point put the 1 in place 301, hence 1e-301. A plain zero with many
    // digits must not be taken for a number too small. The last text is the exact decimal value of
    // the double nearest to 0.1.
    std::string text;
    double value;
  } numbers[] = {
      {"0." + std::string(300, '0') + "1", 1e-301},
      {"0.00000000000000000000000", 0.0},
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.text.substr(0, 30));
    auto database = host::ReadDocumentJson(WithBoundsNumber(valid, n.text), "numbers", reason);
    ASSERT_NE(database, nullptr) << reason;
    // The value goes through reader and writer and is then read from the new text, so it is
    // compared after both conversions, with no tolerance.
    std::string written;
    ASSERT_TRUE(host::WriteDocumentJson(*database, written, error)) << error;
    rapidjson::Document file;
    ASSERT_TRUE(host::ParseJsonText(written, file, reason)) << reason;
    EXPECT_EQ(OfClass(file, "0x6201")["model"]["0x16C8"]["bounds"][0].GetDouble(), n.value);
  }
}

TEST_F(IoDocumentFileTest, PlugInDataThatEndsBeforeItsStateIsDamaged) {
  // The note claims five bytes and holds three.
  const std::string text = Edited(FilledText(), [](rapidjson::Document& f) {
    // The text has an even number of hex digits and so decodes to 05 41 42 43. The failure comes
    // later, when Note::ReadWrite takes the length 5 and asks for five bytes with three left.
    OfClass(f, "0x6201")["data"]["0x7E5F01"].SetString("05414243");
  });
  std::string reason;
  EXPECT_EQ(host::ReadDocumentJson(text, "short", reason), nullptr);
  EXPECT_THAT(reason, ::testing::HasSubstr("the data of 0x7E5F01 ends before its state does"));
}

TEST_F(IoDocumentFileTest, ListsAndParentsThatDisagreeAreRefusedForThatReason) {
  const std::string valid = FilledText();
  const struct {
    const char* what;
    std::function<void(rapidjson::Document&)> edit;
    const char* reason;
  } cases[] = {
      {"a layer listed twice",
       [](rapidjson::Document& f) {
         const std::uint32_t layer = f["document"]["layers"][0].GetUint();
         f["document"]["layers"].PushBack(layer, f.GetAllocator());
       },
       "\"layers\" names one twice"},
      {"a page whose parent is not its spread",
       [](rapidjson::Document& f) {
         OfClass(f, "0x50F")["model"]["0x2C04"]["parent"].SetUint(f["root"].GetUint());
       },
       "its parent is not the spread that lists it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_EQ(host::ReadDocumentJson(Edited(valid, c.edit), "damaged", reason), nullptr);
    EXPECT_THAT(reason, ::testing::HasSubstr(c.reason));
  }
}

TEST_F(IoDocumentFileTest, OpeningADamagedFileChangesNothing) {
  host::testing::DocumentBuilder doc(1);
  std::string text, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc.database(), text, error));
  // Replaces 12 characters, the quoted key with its colon, space and digit, so it depends on the
  // writer's spacing. If that layout changed, find would give npos and replace would throw.
  text.replace(text.find("\"version\": 1"), 12, "\"version\": 7");
  // The path under the user folder is the same file as C:\v7.indd to the document list. The stream
  // is a temporary, closed at the end of the statement, so the bytes are written out before the
  // open.
  std::ofstream(test_.userFolder() + "/v7.indd", std::ios::binary) << text;

  IDocument* front = docs().Front();
  EXPECT_EQ(docs().OpenDocument(File("v7.indd")), nullptr);
  EXPECT_NE(docs().LastError().find("unknown version"), std::string::npos) << docs().LastError();
  EXPECT_EQ(docs().Count(), 1);
  EXPECT_EQ(docs().Front(), front);
  EXPECT_EQ(Read("v7.indd"), text);
}

TEST_F(IoDocumentFileTest, ASaveWhoseWriteStopsLeavesThePreviousFileAsItWas) {
  host::testing::DocumentBuilder doc(1);
  ASSERT_EQ(docs().SaveDocumentAs(doc.document(), File("doc.indd")), kSuccess);
  const std::string saved = Read("doc.indd");
  doc.AddFrame(PMRect(0, 0, 10, 10));

  // The limit belongs to the platform, not to this document, so it has to be lifted again. The
  // check after it is an EXPECT, which goes on to that step even if it fails.
  platform::SetWriteLimit(100);
  EXPECT_NE(docs().SaveDocument(doc.document()), kSuccess);
  platform::SetWriteLimit(std::nullopt);
  EXPECT_EQ(Read("doc.indd"), saved);
  // A leftover of the interrupted write must not remain beside the document, and the document
  // stays marked as modified, since its new frame is not on disk.
  EXPECT_FALSE(platform::Exists("C:\\doc.indd.tmp"));
  EXPECT_TRUE(doc.database()->IsModified());

  ASSERT_EQ(docs().SaveDocument(doc.document()), kSuccess);
  EXPECT_NE(Read("doc.indd"), saved);
}

// A document with every kind of layout object: a text frame's content, a locked group, a
// picture with clipping settings, graphic attributes naming a swatch, a master based on
// another with a page using it.
struct LayoutDocument {
  // Objects are made before those that refer to them: the content before the frame names its UID,
  // the swatch before the story's text is coloured. The chosen settings are kept in clip and
  // attributes for comparison after reopening.
  explicit LayoutDocument(host::testing::DocumentBuilder& doc) {
    frame = doc.AddFrame(PMRect(36, 36, 236, 136));
    content = doc.AddContent(frame, PMRect(0, 0, 200, 100));
    InstantiateUID<IGraphicFrameData>(frame)->SetContentUID(content.GetUID());
    group = doc.AddGroup(PMRect(36, 200, 336, 400), 1);
    InstantiateUID<IItemLockData>(group)->SetLock(true);
    picture = doc.AddContent(doc.AddFrameTo(group, PMRect(0, 0, 100, 100)), PMRect(0, 0, 1, 1));
    clip.type = 4;
    clip.inset = 0.1;
    clip.optionBits = {0, 1, 0, 1};
    clip.pathIndex = 2;
    InstantiateUID<IClipSettings>(picture)->Set(clip);
    attributes.fillColor = InstantiateUID<ISwatchList>(doc.Workspace())->FindSwatch("Cyan");
    attributes.fillTint = 20;
    attributes.strokeWeight = 0.5;
    attributes.strokeType = ClassID(0x5A38);
    attributes.nonPrinting = true;
    InstantiateUID<IGraphicAttributes>(frame)->Set(attributes);
    master = doc.AddMaster(2, doc.MasterSpread().GetUID());
    InstantiateUID<IMasterPage>(doc.Page(1))->SetMasterSpreadUID(master.GetUID());
    // A price with its styles in a new process colour.
    tagColour = doc.AddProcessSwatch("C=0 M=100 Y=0 K=0", 0, 100, 0, 0);
    story = doc.AddStory(u"$12.45");
    // The numbers are a start and a length in $12.45: (0, 1) is the currency sign, (3, 1) the
    // point and (4, 2) the digits 45.
    doc.ApplyFillColor(story, 0, 1, tagColour);
    doc.ApplyRealNumber(story, 4, 2, kTextAttrBaselineShiftBoss, 4.5);
    doc.ApplyRealNumber(story, 3, 1, kTextAttrKerningBoss, -25);
    doc.ApplyPosition(story, 4, 2, ITextAttrPosition::kSuperscript);
    doc.ApplyUnderline(story, 4, 2, true);
  }
  // After the close these references still serve for their UIDs, which the file keeps; the
  // database part no longer does.
  UIDRef frame, content, group, picture, master, story;
  UID tagColour;
  ClipSettings clip;
  GraphicAttributes attributes;
};

TEST_F(IoDocumentFileTest, TheLayoutModelIsSavedAndReadBackWhole) {
  host::testing::DocumentBuilder doc(2);
  const LayoutDocument layout(doc);
  // A locked layer, hidden on the second spread.
  const std::int32_t prices = doc.AddLayer(PMString("Prices"));
  doc.SetLayerLocked(prices, true);
  // Locking is set on the document's layer, visibility on one spread's part of it, so the layer
  // must stay visible on the other spread.
  doc.SetLayerVisible(doc.SpreadLayer(1, prices), false);
  ASSERT_EQ(docs().SaveDocumentAs(doc.document(), File("layout.indd")), kSuccess)
      << docs().LastError();
  // The builder cannot answer once its document is closed.
  const UIDRef spreads[] = {doc.Spread(0), doc.Spread(1)};
  docs().CloseDocument(doc.document());
  IDocument* opened = docs().OpenDocument(File("layout.indd"));
  ASSERT_NE(opened, nullptr) << docs().LastError();
  IDataBase* db = opened->GetDocumentDataBase();
  auto at = [db](const UIDRef& ref) { return UIDRef(db, ref.GetUID()); };

  EXPECT_EQ(InstantiateUID<IGraphicFrameData>(at(layout.frame))->GetContentUID(),
            layout.content.GetUID());
  EXPECT_TRUE(InstantiateUID<IItemLockData>(at(layout.group))->GetLock());
  EXPECT_EQ(InstantiateUID<IClipSettings>(at(layout.picture))->Get(), layout.clip);
  const GraphicAttributes& attributes = InstantiateUID<IGraphicAttributes>(at(layout.frame))->Get();
  EXPECT_EQ(attributes, layout.attributes);
  // Read as a plain double, since comparing PMReal values allows a tolerance.
  EXPECT_EQ(attributes.strokeWeight.Value(), 0.5);
  InterfacePtr<IMasterSpreadList> masters(opened, IID_IMASTERSPREADLIST);
  // These are the builder's own master and the added one, which is therefore named B. Its base is
  // the first in the list, and the spread list does not count masters.
  ASSERT_EQ(masters->GetMasterSpreadCount(), 2);
  InterfacePtr<IMasterSpread> master = InstantiateUID<IMasterSpread>(at(layout.master));
  EXPECT_EQ(master->GetName().GetUtf8String(), "B-Master");
  EXPECT_EQ(master->GetBaseMasterUID(), masters->GetNthMasterSpreadUID(0));
  EXPECT_EQ(InterfacePtr<ISpreadList>(opened, IID_ISPREADLIST)->GetSpreadCount(), 2);
  PMString name;
  // A page of a master answers the master's name, not a page number.
  InterfacePtr<IPageList>(opened, IID_IPAGELIST)
      ->GetPageString(InstantiateUID<ISpread>(at(layout.master))->GetNthPageUID(1), &name);
  EXPECT_EQ(name.GetUtf8String(), "B-Master");
  EXPECT_EQ(Utils<ISwatchUtils>()->GetSwatchUID("Cyan", db), attributes.fillColor);

  InterfacePtr<ILayerList> layers(opened, IID_ILAYERLIST);
  // Index 0 is the host's own entry, 1 the layer the builder starts with, and 2 the layer added
  // above. In the file the host's entry is kept apart from "layers", yet the list counts it.
  ASSERT_EQ(layers->GetCount(), 3);
  EXPECT_EQ(InterfacePtr<IDocumentLayer>(layers->QueryLayer(0))->GetUID(), opened->GetHostLayer());
  EXPECT_FALSE(InterfacePtr<IDocumentLayer>(layers->QueryLayer(1))->IsLocked());
  InterfacePtr<IDocumentLayer> locked(layers->QueryLayer(2));
  EXPECT_TRUE(locked->IsLocked());
  EXPECT_EQ(locked->GetName().GetUtf8String(), "Prices");
  for (const std::int32_t s : {0, 1}) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(at(spreads[s]));
    EXPECT_EQ(InterfacePtr<ISpreadLayer>(spread->QueryLayer(locked->GetUID()))->IsVisible(),
              s == 0);
    EXPECT_TRUE(
        InterfacePtr<ISpreadLayer>(spread->QueryLayer(locked->GetUID(), true))->IsVisible());
  }
  EXPECT_EQ(Utils<ISwatchUtils>()->GetSwatchUID("C=0 M=100 Y=0 K=0", db), layout.tagColour);
  EXPECT_EQ(InstantiateUID<ISwatchColor>(UIDRef(db, layout.tagColour))->GetColor(),
            (SwatchColor{SwatchColor::kProcess, {0, 100, 0, 0}}));
  InterfacePtr<IAttributeStrand> chars(
      static_cast<IAttributeStrand*>(StoryUtils::GetTextModel(at(layout.story))
                                         ->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  // Character 4 is the first digit of 45, so it carries baseline shift, position and underline
  // together; character 0 has the colour and character 3 the kerning.
  const AttributeBossList digit = chars->GetLocalOverrides(4, nullptr);
  UID colour;
  EXPECT_TRUE(TextAttributeUtils::GetUID(chars->GetLocalOverrides(0, nullptr),
                                         kTextAttrFillColorBoss, &colour));
  EXPECT_EQ(colour, layout.tagColour);
  PMReal value;
  EXPECT_TRUE(TextAttributeUtils::GetRealNumber(digit, kTextAttrBaselineShiftBoss, &value));
  EXPECT_EQ(value.Value(), 4.5);
  EXPECT_TRUE(TextAttributeUtils::GetRealNumber(chars->GetLocalOverrides(3, nullptr),
                                                kTextAttrKerningBoss, &value));
  EXPECT_EQ(value.Value(), -25);
  ITextAttrPosition::Position position = ITextAttrPosition::kNormal;
  EXPECT_TRUE(TextAttributeUtils::GetPosition(digit, &position));
  EXPECT_EQ(position, ITextAttrPosition::kSuperscript);
  bool underline = false;
  EXPECT_TRUE(TextAttributeUtils::GetBoolean(digit, kTextAttrUnderlineBoss, &underline));
  EXPECT_TRUE(underline);
}

TEST_F(IoDocumentFileTest, ALayoutThatDoesNotHoldTogetherIsRefusedForThatReason) {
  host::testing::DocumentBuilder doc(2);
  const LayoutDocument layout(doc);
  std::string valid, error;
  ASSERT_TRUE(host::WriteDocumentJson(*doc.database(), valid, error)) << error;
  const std::uint32_t frame = layout.frame.GetUID().Get();
  const std::uint32_t master = layout.master.GetUID().Get();
  const std::uint32_t group = layout.group.GetUID().Get();
  // The story's text colour names the UID.
  const auto textColour = [&layout](rapidjson::Document& f, std::uint32_t uid) {
    // Goes through every run and changes just the overrides of the colour's class; runs without a
    // colour stay as they are.
    for (auto& run :
         Object(f, layout.story.GetUID().Get())["model"]["0x202"]["characterRuns"].GetArray()) {
      for (auto& value : run["overrides"].GetArray()) {
        if (value["class"] == "0xFF0F10") value["model"]["0x1B01"]["uid"].SetUint(uid);
      }
    }
  };
  // Many edits point a link at an object that exists but is of the wrong kind or in the wrong
  // place, so a reader that merely looked up the UID would let them through.
  const struct {
    const char* what;
    std::function<void(rapidjson::Document&)> edit;
    const char* reason;
  } cases[] = {
      {"content that is none of the frame's children",
       [group](rapidjson::Document& f) {
         OfClass(f, "0x6201")["model"]["0x16CD"]["content"].SetUint(group);
       },
       "its content is not one of its children"},
      {"a master based on a page",
       [master](rapidjson::Document& f) {
         Object(f, master)["model"]["0x1402"]["base"].SetUint(OfClass(f, "0x50F")["uid"].GetUint());
       },
       "its base is no master spread"},
      {"masters based on each other",
       [master](rapidjson::Document& f) {
         // The added master is already based on first; making first based on the added one closes
         // the loop master, first, master.
         const std::uint32_t first = Object(f, master)["model"]["0x1402"]["base"].GetUint();
         Object(f, first)["model"]["0x1402"]["base"].SetUint(master);
       },
       "is based on itself"},
      {"a colour that is no swatch",
       [frame](rapidjson::Document& f) {
         Object(f, frame)["model"]["0x6E02"]["fillColor"].SetUint(frame);
       },
       "its colour is no swatch"},
      {"a swatch list naming a layer",
       [](rapidjson::Document& f) {
         Object(f, 2)["model"]["0xFF0E11"]["swatches"].PushBack(3, f.GetAllocator());
       },
       "\"swatches\" names no such object"},
      {"a text colour that is no swatch",
       [&textColour](rapidjson::Document& f) { textColour(f, 3); },
       "a run's fill colour is no swatch"},
      {"a swatch of an unknown colour model",
       [&layout](rapidjson::Document& f) {
         Object(f, layout.tagColour.Get())["model"]["0xFF0E30"]["model"].SetString("spot");
       },
       "\"model\" is no colour model"},
      {"a swatch colour above 100",
       [&layout](rapidjson::Document& f) {
         // Entry 1 held 100, the top of the allowed range, so 100 passes and 100.5 does not.
         Object(f, layout.tagColour.Get())["model"]["0xFF0E30"]["cmyk"][1].SetDouble(100.5);
       },
       "outside 0 to 100"},
      {"a character position that is neither normal nor superscript",
       [&layout](rapidjson::Document& f) {
         for (auto& run : Object(f, layout.story.GetUID().Get())["model"]["0x202"]["characterRuns"]
                              .GetArray()) {
           for (auto& value : run["overrides"].GetArray()) {
             // 2 is a readable integer, but the position is one of two values, normal or
             // superscript.
             if (value["class"] == "0x1B3C") value["model"]["0xFF0F0A"]["position"].SetInt(2);
           }
         }
       },
       "position"},
      {"a stroke type that is no class",
       [frame](rapidjson::Document& f) {
         Object(f, frame)["model"]["0x6E02"]["strokeType"].SetString("dashed");
       },
       "\"strokeType\" is no class ID"},
      {"three option bits",
       [](rapidjson::Document& f) {
         OfClass(f, "0x1702")["model"]["0x8802"]["optionBits"].PopBack();
       },
       "\"optionBits\" is not a list of four bytes"},
      {"the host's layer entry among the layers",
       [](rapidjson::Document& f) {
         const std::uint32_t host = f["document"]["hostLayer"].GetUint();
         f["document"]["layers"].PushBack(host, f.GetAllocator());
       },
       "\"hostLayer\" is one of its \"layers\""},
      {"a host layer entry that is no layer",
       [](rapidjson::Document& f) { f["document"]["hostLayer"].SetUint(2); },
       "\"hostLayer\" names no such object"},
      {"a content item under a group",
       [group](rapidjson::Document& f) {
         // The content item exists and already lies in its frame; a group may not hold it as a
         // child.
         const std::uint32_t content = OfClass(f, "0x1702")["uid"].GetUint();
         Object(f, group)["model"]["0x2C04"]["children"].PushBack(content, f.GetAllocator());
       },
       "of the wrong kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_EQ(host::ReadDocumentJson(Edited(valid, c.edit), "damaged", reason), nullptr);
    EXPECT_THAT(reason, ::testing::HasSubstr(c.reason));
  }
  std::string reason;
  EXPECT_NE(host::ReadDocumentJson(valid, "valid", reason), nullptr) << reason;
  // A text colour of UID 0 is the default colour.
  EXPECT_NE(host::ReadDocumentJson(
                Edited(valid, [&textColour](rapidjson::Document& f) { textColour(f, 0); }),
                "default colour", reason),
            nullptr)
      << reason;
}

}  // namespace
