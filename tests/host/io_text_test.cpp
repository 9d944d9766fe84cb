/*
 * Writes a story with styles, tags, a table, anchored frames and attribute overrides as JSON and
 * checks the reader in both directions. The fixture's constructor builds the document that each
 * test writes. One test reads the text into a second database, compares a second write with the
 * first and then queries the objects by their old UIDs. The other damages a parsed copy in one way
 * at a time and expects a null result with the matching reason.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>
#include <vector>

#include "host/doc/page_items.h"
#include "host/io/document_file.h"
#include "text_fixture.h"

namespace {

using text_test::TextTest;
using Bytes = std::vector<std::uint8_t>;

constexpr ClassID kAbsentAttrBoss{0x7E5B02};  // a plug-in class this host never knows

class IoTextTest : public TextTest {
 protected:
  // The order of these steps matters: offsets count UTF-16 units at the time of each call, so an
  // insertion moves the text behind it, and a cell's start is asked for only when it is needed.
  IoTextTest() {
    text_test::DefineNoteAttr(test_.session());
    const UID heading = doc_.AddParagraphStyle("Heading");
    const UID bold = doc_.AddCharacterStyle("Bold");
    // "Title", CR, "Price 12 ", a pair, an unpaired high surrogate, "!", CR
    story_ = doc_.AddStory(u"Title\rPrice 12 \U0001F600\xD800!");
    doc_.ApplyStyle(story_, 0, 1, heading, kParaAttrStrandBoss);
    doc_.ApplyStyle(story_, 0, 5, bold, kCharAttrStrandBoss);
    doc_.AddTag(story_, 12, 2, 7, {1, 0, 2});
    host::testing::TextTag pricing;
    pricing.attributeClass = kPricingDataTagTextAttrBoss;
    pricing.owner = "Tallivo";
    pricing.hasData = false;
    pricing.stamp = 3;
    doc_.AddTag(story_, 6, 5, pricing);
    table_ = doc_.AddTable(story_, 6, 2, 2, {u"SKU", u"", u"A-1", u"9.50"});
    doc_.AddTag(story_, doc_.CellStart(table_, 1, 0), 3, 8, {'k', 'y'});
    frame_ = doc_.AddAnchoredFrame(story_, doc_.CellStart(table_, 0, 1), 30, 20);
    // Lies before the table in the text although it is added last, which makes it owned item 0 and
    // the frame in the cell owned item 1.
    doc_.AddAnchoredFrame(story_, 2, 10, 10);
    // Three kinds of override end up on the table: raw bytes for an unregistered class, a stream
    // for the note class defined above, and a host attribute applied through the modifier.
    doc_.SetTableOverride(table_, kAbsentAttrBoss, {0xDE, 0xAD, 0x00, 0xBE, 0xEF});
    doc_.SetTableOverride(table_, text_test::kNoteAttrBoss, text_test::NoteStream("{}"));
    InterfacePtr<ITableAttrModifier> modifier = InstantiateUID<ITableAttrModifier>(table_);
    AttributeBossList list;
    list.ApplyAttribute(Tag(11));
    modifier->ApplyOverrides(list);
    empty_ = doc_.AddStory(u"");
  }

  std::string Write(IDataBase* database) {
    std::string text, error;
    EXPECT_TRUE(host::WriteDocumentJson(*database, text, error)) << error;
    return text;
  }

  // The object of the UID in a file's JSON.
  static rapidjson::Value& Object(rapidjson::Document& file, UID uid) {
    for (auto& object : file["objects"].GetArray()) {
      if (object["uid"].GetUint() == uid.Get()) return object;
    }
    // Records the miss and goes on, so the return below has to supply some reference; it is not
    // the object asked for.
    ADD_FAILURE() << "no object " << uid.Get();
    return file;
  }
  static std::string Text(const rapidjson::Document& file) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    file.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
  }

  UIDRef story_;
  UIDRef table_;
  UIDRef frame_;
  UIDRef empty_;
};

TEST_F(IoTextTest, TextTablesTagsAnchoredItemsAndOverridesReadBackUnchanged) {
  const std::string written = Write(db());
  std::string error;
  std::unique_ptr<host::Database> read = host::ReadDocumentJson(written, "read", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(Write(read.get()), written);

  // Objects keep their UIDs through the file, so the fixture's refs serve here with only the
  // database changed.
  const UIDRef story(read.get(), story_.GetUID());
  EXPECT_EQ(std::u16string(StoryUtils::GetTextModel(story)->GetText()), TextOf(story_));
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  OwnedItemDataList items;
  owned->CollectOwnedItems(0, model->TotalLength(), &items);
  ASSERT_EQ(items.size(), 2u);
  InterfacePtr<IHierarchy> anchored = InstantiateUID<IHierarchy>(UIDRef(read.get(), items[1].fUID));
  // The strand owns an object around the frame, not the frame itself, so the frame is looked for
  // as its child.
  EXPECT_EQ(anchored->GetChildUID(0), frame_.GetUID());
  InterfacePtr<ITableAttrAccessor> overrides =
      InstantiateUID<ITableAttrAccessor>(UIDRef(read.get(), table_.GetUID()));
  EXPECT_EQ(overrides->GetTableOverrides().CountBosses(), 3);
  // The override of the unregistered class counts among the three but gives no attribute object;
  // that its bytes survive is shown by the equal text above.
  EXPECT_EQ(overrides->QueryTableAttribute(kAbsentAttrBoss), nullptr);
  InterfacePtr<IPMUnknown> note(overrides->QueryTableAttribute(text_test::kNoteAttrBoss));
  EXPECT_EQ(InterfacePtr<text_test::INoteAttr>(note, text_test::kIIDNoteAttr)->Get(), "{}");

  // The undo history starts afresh, and edits after reading undo as before.
  EXPECT_FALSE(read->CanUndo());
  // Deletes two units from index 1, the "i" and the U+FFFC at 2, so the undo has to bring back an
  // owned item as well as text.
  InterfacePtr<ITextModelCmds> cmds = InstantiateUID<ITextModelCmds>(story);
  ASSERT_EQ(CmdUtils::ProcessCommand(InterfacePtr<ICommand>(cmds->DeleteCmd(1, 2)).get()),
            kSuccess);
  ASSERT_TRUE(read->Undo());
  EXPECT_EQ(Write(read.get()), written);
}

TEST_F(IoTextTest, DamagedTextOrTablesAreRejected) {
  const std::string written = Write(db());
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      Model(story_)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  const UID anchored = owned->GetOwnedUID(2);
  using Doc = rapidjson::Document;
  auto storyForm = [this](Doc& file) -> rapidjson::Value& {
    return Object(file, story_.GetUID())["model"]["0x202"];
  };
  // The reason is a part of the expected message, enough to show that the intended check refused
  // the file and not some other one.
  struct Case {
    const char* name;
    std::function<void(Doc&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"text without its final CR",
       [&](Doc& f) { storyForm(f)["text"].SetString("abc", f.GetAllocator()); }, "end-of-story CR"},
      {"threads out of order",
       [&](Doc& f) {
         auto& threads = storyForm(f)["threads"];
         threads[1]["end"].SetInt(1);
       },
       "threads are not in text order"},
      {"a cell closed by another character",
       [&](Doc& f) {
         std::string text = storyForm(f)["text"].GetString();
         // U+FFFC takes three bytes in UTF-8, so the CR sits at 2 + 3 + 3 + 1 + 1 + 3 = 13, a byte
         // offset and not a text index.
         text[13] = 'x';  // the first cell's CR, after "Ti", U+FFFC, "tle", CR, anchor, "SKU"
         // With the allocator RapidJSON copies the characters, which is needed because the local
         // string dies with the lambda.
         storyForm(f)["text"].SetString(text.c_str(), f.GetAllocator());
       },
       "not closed by a CR"},
      {"a table's cells that are not its threads",
       [&](Doc& f) {
         auto& cells = Object(f, table_.GetUID())["model"]["0xB606"]["cells"];
         cells[0].SetUint(2);
         cells[1].SetUint(1);
       },
       "are not its cells"},
      {"a table of the wrong cell count",
       [&](Doc& f) { Object(f, table_.GetUID())["model"]["0xB606"]["cells"].PopBack(); },
       "one cell per row"},
      {"a table not anchored",
       [&](Doc& f) {
         auto& threads = storyForm(f)["threads"];
         // RemoveMember does nothing for a missing name, so threads without anchors need no test
         // of their own.
         for (auto& thread : threads.GetArray()) thread.RemoveMember("anchors");
       },
       "without a table's anchor"},
      {"paragraphs that miss a paragraph end",
       [&](Doc& f) { storyForm(f)["paragraphs"].Erase(storyForm(f)["paragraphs"].Begin()); },
       "paragraph ends"},
      {"runs out of order", [&](Doc& f) { storyForm(f)["characterRuns"][1]["start"].SetInt(0); },
       "not in text order"},
      {"an owned item away from its U+FFFC",
       [&](Doc& f) { storyForm(f)["ownedItems"][0]["at"].SetInt(0); }, "U+FFFC"},
      {"an anchored object of another story",
       [&](Doc& f) {
         // The other story exists, so the UID resolves and ownership is what fails.
         Object(f, anchored)["model"]["0x254"]["story"].SetUint(empty_.GetUID().Get());
       },
       "its story does not own it"},
      {"a story left out of the list",
       [&](Doc& f) { f["objects"][0]["model"]["0x238"]["stories"].PopBack(); },
       "not in the story list"},
      {"a run of a style that does not exist",
       [&](Doc& f) { storyForm(f)["characterRuns"][0]["style"].SetUint(9999); }, "no such style"},
      {"a host attribute of an unknown class",
       [&](Doc& f) {
         for (auto& run : storyForm(f)["characterRuns"].GetArray()) {
           // An empty list has no element 0 to index, so runs without overrides are passed over.
           if (!run["overrides"].Empty()) run["overrides"][0]["class"].SetString("0x7E5B09");
         }
       },
       "unknown"},
      {"a plug-in attribute whose stream fails",
       [&](Doc& f) {
         for (auto& value : Object(f, table_.GetUID())["model"]["0xB615"]["overrides"].GetArray()) {
           if (std::string(value["class"].GetString()) == "0x7E5B01")
             value["stream"].SetString("0900000061");
         }
       },
       "stream of attribute 0x7E5B01 cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh parse for each case keeps one damage from reaching the next.
    Doc file;
    file.Parse(written.c_str());
    ASSERT_FALSE(file.HasParseError());
    c.damage(file);
    std::string error;
    EXPECT_EQ(host::ReadDocumentJson(Text(file), "damaged", error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Text that is no UTF-8 is no text.
  std::string text = written;
  // The bad byte goes straight into the written text. The pattern stops at "Ti" because U+FFFC
  // follows it. Offset 9 passes the quoted key (6), the colon, the blank and the opening quote, so
  // the T is what gets replaced.
  const std::size_t at = text.find("\"text\": \"Ti");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 9, 1, "\xFF");
  std::string error;
  EXPECT_EQ(host::ReadDocumentJson(text, "damaged", error), nullptr);
  EXPECT_NE(error.find("\"text\" is not a text"), std::string::npos) << error;
}

}  // namespace
