/*
 * Checks storing, reading, changing and collecting of frame and text links, and the counts of
 * resource problems, mostly by calling the VORAApi functions directly and in two tests through
 * ModuleApiDispatch. LinkRequest supplies the fields of a link and LinkSlots the room to read one
 * back; both hand out pointers into themselves, so they have to live through the call. The
 * fixtures give each test its own document, and the text link query tests share a story with two
 * links that they search through Ask. Tables of cases pair an input with the status and the data
 * expected after it.
 */
#include "run/api_link_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/graphic_placement.h"
#include "core/memory.h"
#include "core/product_mode.h"
#include "host/doc/document.h"
#include "host/layout/selection.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/placed_files.h"
#include "host/text/text_model.h"
#include "links/link_facade.h"
#include "links/link_record.h"
#include "platform/files.h"
#include "run/engine_api.h"
#include "run/run_lists.h"
#include "tests/core/pstr.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"

namespace {

using host::testing::DocumentBuilder;

// What the sender reads back of a link: every output slot of the read opcodes.
struct LinkSlots {
  PStr names[5];  // extraction record, key, rule, search criteria, style record
  PStr notes[3];
  // Filled in by the read with memory the receiver has to free, which the destructor does. A
  // second read into the same LinkSlots needs the first block disposed of beforehand.
  char* auxKeys = nullptr;
  PStr pageName;
  // The odd presets here and in lk make an output that was not written stand out from a real 0 or
  // 1.
  std::int32_t pageNumber = -9;
  std::uint8_t lk = 9;
  ~LinkSlots() { DisposePtr(auxKeys); }
  ApiLinkOutputs Outputs() {
    ApiLinkOutputs out;
    out.extractionRecord = names[0];
    out.key = names[1];
    out.ruleName = names[2];
    out.searchCriteria = names[3];
    out.styleRecord = names[4];
    for (int i = 0; i < 3; ++i) out.notes[i] = notes[i];
    out.auxKeys = &auxKeys;
    out.pageName = pageName;
    out.pageNumber = &pageNumber;
    out.lk = &lk;
    return out;
  }
  std::string Aux() const { return auxKeys ? auxKeys : "(none)"; }
};

// The link the sender asks for, every field set.
struct LinkRequest {
  PStr key{"12"}, extraction{"Price"}, criteria{"ByKey"}, style{"Euro"}, rule{"Round"};
  PStr note{"first note"};
  std::uint8_t lk = 1, am = 1;
  // Uneven blanks around the commas: read back as "A, B, C", the keys turn out trimmed and joined
  // with a comma and one blank.
  std::string aux = "A, B ,C";
  // The pointers lead into this object. A test that wants other values changes the members first
  // and calls this afterwards, since assigning to aux can move its characters.
  ApiLinkFields Fields() {
    ApiLinkFields fields;
    fields.key = key;
    fields.extractionRecord = extraction;
    fields.searchCriteria = criteria;
    fields.styleRecord = style;
    fields.ruleName = rule;
    fields.lk = &lk;
    fields.am = &am;
    fields.note = note;
    fields.auxKeys = aux.c_str();
    return fields;
  }
};

// Sends one opcode and answers the status from the caller record. A dispatcher result other than 0
// gives -100, a value no case expects, so it cannot be taken for a status of -1.
std::int32_t Dispatch(std::int32_t opcode, ModuleArgumentBlock* args) {
  ModuleCallerRecord caller{};
  SetCallerStatus(&caller, 0x5A5A);
  ModuleMessage message{-1018, opcode, &caller, args};
  ModuleApiDispatch(&message);
  return message.result == 0 ? CallerStatus(&caller) : -100;
}

class ApiLinkOpsTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    Globals().productModeAvailable[0] = Globals().productModeAvailable[1] = 1;
    doc_.emplace();
  }
  void TearDown() override {
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // The story's links from its start, each "start-end key".
  std::string TextLinks(const UIDRef& story) {
    InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
    std::string found;
    std::int32_t at = 0;
    // There are two ways out: a status other than 0, or no start. A link at 0 of length 5 with key
    // 12 is written "0-5 12".
    for (;;) {
      dbLinkRec link;
      ClearLinkRecord(&link);
      std::int32_t start = -1, length = -1;
      GetNextTextLink(model.get(), at, 0, &link, &start, &length);
      if (link.status != 0 || start < 0) break;
      found += (found.empty() ? "" : "; ") + std::to_string(start) + "-" +
               std::to_string(start + length) + " " + walk_test::PText(link.key);
      // Going on from the link's end moves past it; a search from its start would find the same
      // link again and the loop would not finish.
      at = start + length;
    }
    return found;
  }

  ISelectionManager* Manager() { return Utils<ISelectionUtils>()->GetActiveSelection(); }

  std::optional<DocumentBuilder> doc_;
};

TEST_F(ApiLinkOpsTest, AFrameLinkSetBy1244ReadsBackThrough591WithItsAuxKeysJoined) {
  const UIDRef frame = doc_->AddFrame(PMRect(36, 36, 136, 136));
  LinkRequest request;
  ModuleArgumentBlock set{};
  UIDRef item = frame;
  // This is the slot order of 1244: the item first, then the key before the extraction record. The
  // outputs of 591 start with the extraction record instead.
  void* slots[] = {&item,
                   request.key.bytes,
                   request.extraction.bytes,
                   request.criteria.bytes,
                   request.style.bytes,
                   request.rule.bytes,
                   &request.lk,
                   &request.am,
                   request.note.bytes,
                   request.aux.data()};
  for (std::size_t i = 0; i < std::size(slots); ++i) set.slots[i].pointer = slots[i];
  EXPECT_EQ(Dispatch(1244, &set), 0);

  LinkSlots read;
  ModuleArgumentBlock get{};
  get.slots[0].pointer = &item;
  const ApiLinkOutputs out = read.Outputs();
  void* outs[] = {out.extractionRecord, out.key,      out.ruleName,   out.searchCriteria,
                  out.styleRecord,      out.notes[0], out.notes[1],   out.notes[2],
                  out.auxKeys,          out.pageName, out.pageNumber, out.lk};
  // Slot 0 holds the item, so the twelve outputs go to slots 1 to 12.
  for (std::size_t i = 0; i < std::size(outs); ++i) get.slots[i + 1].pointer = outs[i];
  EXPECT_EQ(Dispatch(591, &get), 0);
  EXPECT_EQ(read.names[0].Text(), "Price");
  EXPECT_EQ(read.names[1].Text(), "12");
  EXPECT_EQ(read.names[2].Text(), "Round");
  EXPECT_EQ(read.names[3].Text(), "ByKey");
  EXPECT_EQ(read.names[4].Text(), "Euro");
  EXPECT_EQ(read.notes[0].Text(), "first note");
  EXPECT_EQ(read.notes[1].Text(), "");
  EXPECT_EQ(read.Aux(), "A, B, C");
  EXPECT_EQ(read.pageName.Text(), "1");
  EXPECT_EQ(read.pageNumber, 0);
  EXPECT_EQ(read.lk, 1);
  // Pricing-mode requests read the pricing store: the variable-data form finds nothing there.
  // Its outputs are cleared first, so the sender frees what it was given before.
  DisposePtr(read.auxKeys);
  EXPECT_EQ(Dispatch(598, &get), 1);
  EXPECT_EQ(read.auxKeys, nullptr);
  EXPECT_EQ(read.names[1].Text(), "");
  EXPECT_EQ(read.pageName.Text(), "0");
}

// Input that is too long is refused outright, not cut: a key or aux key of 65 or a name of 32
// characters answers -1. Reading the frame then answers 1 with an empty key, so no part of the
// link was stored.
TEST_F(ApiLinkOpsTest, AFrameLinkThatCannotBeStoredWholeIsNotStored) {
  struct Case {
    const char* what;
    std::string key;
    std::string extraction;
    std::string aux;
    bool knownItem;
    std::int16_t answer;
  } cases[] = {
      {"whole", "7", "Name", "K1,K2", true, 0},
      {"no aux keys", "7", "Name", "", true, 0},
      {"an aux key of 65 bytes", "7", "Name", "K1," + std::string(65, 'x'), true, -1},
      {"a key of 65 characters", std::string(65, '1'), "Name", "", true, -1},
      {"a name of 32 characters", "7", std::string(32, 'N'), "", true, -1},
      {"an unknown item", "7", "Name", "", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef frame = doc_->AddFrame(PMRect(36, 36, 136, 136));
    const UIDRef item = c.knownItem ? frame : UIDRef(frame.GetDataBase(), UID(999999));
    LinkRequest request;
    request.key = PStr(c.key);
    request.extraction = PStr(c.extraction);
    request.aux = c.aux;
    EXPECT_EQ(VORAApiSetFrameLink(&item, request.Fields()), c.answer);
    LinkSlots read;
    // Reads the real frame even where the item was unknown. The frame is new in each row, so a
    // refused link leaves nothing to find.
    EXPECT_EQ(VORAApiGetFrameLink(&frame, read.Outputs()), c.answer == 0 ? 0 : 1);
    EXPECT_EQ(read.names[1].Text(), c.answer == 0 ? c.key : "");
  }
  EXPECT_EQ(VORAApiSetFrameLink(nullptr, LinkRequest().Fields()), -1);
  LinkSlots read;
  EXPECT_EQ(VORAApiGetFrameLink(nullptr, read.Outputs()), 1);
  EXPECT_EQ(read.pageName.Text(), "0");
}

TEST_F(ApiLinkOpsTest, TheShortFormsEmptyTheAuxKeysAndSetNone) {
  const UIDRef first = doc_->AddFrame(PMRect(36, 36, 136, 136));
  const UIDRef second = doc_->AddFrame(PMRect(36, 200, 136, 300));
  LinkRequest request;
  ASSERT_EQ(VORAApiSetFrameLink(&first, request.Fields()), 0);
  // The global handle has to be filled first; otherwise its size of 0 after the short form would
  // prove nothing.
  ASSERT_GT(GetHandleSize(Globals().apiAuxKeys), 0);
  // Copies the pointers, aux keys included. The short form disregards the aux keys: the link gets
  // key 12 but reads back without them.
  ApiLinkFields brief = request.Fields();
  brief.shortForm = true;
  EXPECT_EQ(VORAApiSetFrameLink(&second, brief), 0);
  EXPECT_EQ(GetHandleSize(Globals().apiAuxKeys), 0);
  LinkSlots read;
  EXPECT_EQ(VORAApiGetFrameLink(&second, read.Outputs()), 0);
  EXPECT_EQ(read.Aux(), "(none)");
  EXPECT_EQ(read.names[1].Text(), "12");
  // The link stored before keeps its own keys.
  LinkSlots earlier;
  EXPECT_EQ(VORAApiGetFrameLink(&first, earlier.Outputs()), 0);
  EXPECT_EQ(earlier.Aux(), "A, B, C");

  const UIDRef frame = doc_->AddTextFrame(PMRect(36, 320, 236, 420), u"Hello world");
  const UIDRef story = doc_->StoryOf(frame);
  const std::int32_t start = 0, end = 5;
  // Fills the global handle once more, so that the size of 0 below comes from the text link
  // insertion.
  ASSERT_EQ(VORAApiSetFrameLink(&first, request.Fields()), 0);
  EXPECT_EQ(VORAApiInsertTextLink(&story, &start, &end, brief), 0);
  EXPECT_EQ(GetHandleSize(Globals().apiAuxKeys), 0);
}

// Only a range inside the story's text is marked; any other changes nothing.
TEST_F(ApiLinkOpsTest, ATextLinkIsInsertedOnlyOverARangeInsideTheStory) {
  // The text has 11 characters and the story 12 with its closing return. An end of 12 is accepted
  // but the link covers 6 to 11, leaving the return out; an end of 13 is past the story.
  struct Case {
    const char* what;
    std::int32_t start;
    std::int32_t end;
    std::string aux;
    std::int16_t answer;
    const char* links;
  } cases[] = {
      {"a word", 0, 5, "", 0, "0-5 12"},
      {"on to the story's end", 6, 12, "K1", 0, "6-11 12"},
      {"an empty range", 3, 3, "", -1, ""},
      {"a negative start", -1, 3, "", -1, ""},
      {"start above end", 5, 2, "", -1, ""},
      {"end past the story", 0, 13, "", -1, ""},
      {"aux keys that do not parse", 0, 5, std::string(65, 'x'), -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef story =
        doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Hello world"));
    LinkRequest request;
    request.aux = c.aux;
    EXPECT_EQ(VORAApiInsertTextLink(&story, &c.start, &c.end, request.Fields()), c.answer);
    EXPECT_EQ(TextLinks(story), c.links);
  }
  const std::int32_t start = 0, end = 5;
  EXPECT_EQ(VORAApiInsertTextLink(nullptr, &start, &end, LinkRequest().Fields()), -1);
  const UIDRef story = doc_->AddStory(u"Hello world");
  EXPECT_EQ(VORAApiInsertTextLink(&story, nullptr, &end, LinkRequest().Fields()), -1);
}

// A story "Pear and Fig" with links on "Pear" (key 2) and "Fig" (key 3).
class TextLinkQueryTest : public ApiLinkOpsTest {
 protected:
  // The text puts "Pear" at 0 to 4 and "Fig" at 9 to 12; with the closing return the story is 13
  // long. The positions in the query tests rely on these numbers.
  void SetUp() override {
    ApiLinkOpsTest::SetUp();
    frame_ = doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"Pear and Fig");
    story_ = doc_->StoryOf(frame_);
    doc_->AddTag(story_, 0, 4, 1, walk_test::LinkBytes("2", "Price"));
    doc_->AddTag(story_, 9, 3, 2, walk_test::LinkBytes("3", "Name"));
  }

  struct Answer {
    std::int16_t status = 0;
    std::string key;
    std::string text;
    std::int32_t start = -9, end = -9;
    double bounds[4] = {-9, -9, -9, -9};
    std::string pageName;
  };
  // Packs the parameters into a query and copies the results out. Reference, position and
  // use-selection are passed on as pointers so that a test can leave them null; the other three
  // are taken by value and are present in each query.
  Answer Ask(const UIDRef* reference, const std::int32_t* position, std::uint8_t direction,
             std::uint8_t isStory, std::int32_t boundsKind, const std::uint8_t* useSelection) {
    ApiTextLinkQuery query;
    query.reference = reference;
    query.position = position;
    query.direction = &direction;
    query.referenceIsStory = &isStory;
    query.boundsKind = &boundsKind;
    query.useSelection = useSelection;
    LinkSlots slots;
    ApiTextLinkOutputs out;
    out.link = slots.Outputs();
    char* text = nullptr;
    Answer answer;
    out.text = &text;
    out.start = &answer.start;
    out.end = &answer.end;
    for (int i = 0; i < 4; ++i) out.bounds[i] = &answer.bounds[i];
    answer.status = VORAApiGetTextLink(query, out);
    answer.key = slots.names[1].Text();
    answer.text = text ? text : "";
    answer.pageName = slots.pageName.Text();
    DisposePtr(text);
    return answer;
  }

  UIDRef frame_, story_;
};

// Direction 0 finds the next link that starts at or after the position, 1 the last link that ends
// at or before it. From 9, forward gives "Fig" at 9 to 12 and backward gives "Pear" at 0 to 4. A
// position outside the story answers 1.
TEST_F(TextLinkQueryTest, TheManagerStepsForwardAndBackwardFromThePosition) {
  const std::uint8_t noSelection = 0;
  struct Case {
    const char* what;
    std::int32_t position;
    std::uint8_t direction;
    std::int16_t status;
    const char* key;
    std::int32_t start, end;
  } cases[] = {
      {"forward from the start", 0, 0, 0, "2", 0, 4},
      {"forward from the first link's end", 4, 0, 0, "3", 9, 12},
      {"forward from a link's start", 9, 0, 0, "3", 9, 12},
      {"forward from the last character", 12, 0, 1, "", 0, 0},
      {"forward from before the story", -1, 0, 1, "", 0, 0},
      {"backward from 0", 0, 1, 1, "", 0, 0},
      {"backward from the end", 12, 1, 0, "3", 9, 12},
      {"backward from between the links", 9, 1, 0, "2", 0, 4},
      {"backward from past the story", 13, 1, 1, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = Ask(&story_, &c.position, c.direction, 1, 0, &noSelection);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.key, c.key);
    // Rows without a link expect 0, not the preset -9: the outputs are cleared on a failed search
    // as well.
    EXPECT_EQ(a.start, c.start);
    EXPECT_EQ(a.end, c.end);
  }
  const std::int32_t at = 0;
  const Answer a = Ask(&frame_, &at, 0, 0, 0, &noSelection);
  EXPECT_EQ(a.text, "Pear");
  EXPECT_EQ(a.pageName, "1");
}

// The flag has to match the reference: a story passed as a frame answers 1, as does a frame passed
// as a story. A missing position or reference gives the same 1.
TEST_F(TextLinkQueryTest, TheReferenceMustBeWhatTheFlagSays) {
  const std::uint8_t noSelection = 0;
  const std::int32_t at = 0;
  const UIDRef unknown(story_.GetDataBase(), UID(999999));
  struct Case {
    const char* what;
    const UIDRef* reference;
    const std::int32_t* position;
    std::uint8_t isStory;
    std::int16_t status;
  } cases[] = {
      {"a story as a story", &story_, &at, 1, 0},
      {"a text frame as a frame", &frame_, &at, 0, 0},
      {"a story as a frame", &story_, &at, 0, 1},
      {"a frame as a story", &frame_, &at, 1, 1},
      {"no position", &story_, nullptr, 1, 1},
      {"no reference", nullptr, &at, 1, 1},
      {"an unknown reference", &unknown, &at, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ask(c.reference, c.position, 0, c.isStory, 0, &noSelection).status, c.status);
  }
}

TEST_F(TextLinkQueryTest, BoundsKindsZeroToFourAnswerAndFiveIsRefusedFirst) {
  const std::uint8_t noSelection = 0;
  const std::int32_t at = 0;
  const Answer none = Ask(&story_, &at, 0, 1, 0, &noSelection);
  EXPECT_EQ(none.status, 0);
  // Kind 0 asks for no bounds, and the four edges are set to 0 and not left at -9.
  for (double edge : none.bounds) EXPECT_EQ(edge, 0);
  const Answer inner = Ask(&story_, &at, 0, 1, 1, &noSelection);
  ASSERT_EQ(inner.status, 0);
  const double width = inner.bounds[1] - inner.bounds[0];
  EXPECT_GT(width, 0);
  // Kinds 2 to 4 may place the box elsewhere but must keep its width equal to that of kind 1.
  for (std::int32_t kind = 2; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    const Answer a = Ask(&story_, &at, 0, 1, kind, &noSelection);
    EXPECT_EQ(a.status, 0);
    EXPECT_DOUBLE_EQ(a.bounds[1] - a.bounds[0], width);
  }
  // On the pasteboard the frame's place on its spread counts.
  EXPECT_NE(Ask(&story_, &at, 0, 1, 4, &noSelection).bounds[0], inner.bounds[0]);
  // Reference and position are null here, which would answer 1. Getting kApiBadBoundsKind shows
  // that the kind is checked ahead of them.
  for (std::int32_t kind : {5, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Ask(nullptr, nullptr, 0, 1, kind, &noSelection).status, kApiBadBoundsKind);
  }
}

// The story is in no frame, so it has no place on a page. The link itself is still found, with an
// empty page name, and asking for bounds fails with kApiBoundsFailed while the key and range are
// filled in.
TEST_F(TextLinkQueryTest, AStoryNoFrameShowsHasItsLinksButNoBounds) {
  const UIDRef story = doc_->AddStory(u"Plum");
  doc_->AddTag(story, 0, 4, 3, walk_test::LinkBytes("4", "Name"));
  const std::uint8_t noSelection = 0;
  const std::int32_t at = 0;
  const Answer plain = Ask(&story, &at, 0, 1, 0, &noSelection);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.key, "4");
  EXPECT_EQ(plain.pageName, "");
  const Answer bounded = Ask(&story, &at, 0, 1, 1, &noSelection);
  EXPECT_EQ(bounded.status, kApiBoundsFailed);
  EXPECT_EQ(bounded.key, "4");
  EXPECT_EQ(bounded.end, 4);
}

TEST_F(TextLinkQueryTest, WithASelectionTheCaretMovesToThePositionAndTheSuiteFinds) {
  ISelectionManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  // The selection starts at 0 with length 2, so an empty one at 9 afterwards shows that the query
  // moved the caret.
  ASSERT_TRUE(host::SelectText(manager, story_, 0, 2));
  const std::int32_t at = 9;
  // A null use-selection flag counts as set.
  const Answer a = Ask(&story_, &at, 0, 1, 0, nullptr);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.key, "3");
  EXPECT_EQ(manager->GetTextStart(), 9);
  EXPECT_EQ(manager->GetTextLength(), 0);
  // Without a selection the manager is asked and nothing is selected.
  manager->DeselectAll();
  const std::int32_t from = 4;
  EXPECT_EQ(Ask(&story_, &from, 1, 1, 0, nullptr).key, "2");
  EXPECT_EQ(manager->GetSelectionKind(), SelectionKind::kNothing);
}

TEST_F(ApiLinkOpsTest, KeysChangeOnAnItemOrOnTheSelection) {
  const auto key = [](const UIDRef& frame) {
    LinkSlots read;
    VORAApiGetFrameLink(&frame, read.Outputs());
    return read.names[1].Text();
  };
  const UIDRef frame = doc_->AddFrame(PMRect(36, 36, 136, 136));
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBytes("7", "Name")}});
  const PStr newKey("8");
  EXPECT_EQ(VORAApiChangeKeys(&frame, nullptr), 1);
  EXPECT_EQ(VORAApiChangeKeys(&frame, newKey), 0);
  EXPECT_EQ(key(frame), "8");
  // Without an item, the selection's links; nothing selected is nothing to do.
  EXPECT_EQ(VORAApiChangeKeys(nullptr, PStr("9")), 1);
  EXPECT_EQ(key(frame), "8");
  UIDList items(frame.GetDataBase());
  items.Append(frame.GetUID());
  ASSERT_TRUE(host::SelectPageItems(Manager(), items));
  EXPECT_EQ(VORAApiChangeKeys(nullptr, PStr("9")), 0);
  EXPECT_EQ(key(frame), "9");

  // The number is stored as decimal text, so 42 reads back as "42".
  const std::uint32_t number = 42;
  EXPECT_EQ(VORAApiChangeItemKeys(&frame, &number), 0);
  EXPECT_EQ(key(frame), "42");
  // A story exists in the document but has no place in the page item hierarchy, so its keys cannot
  // be changed this way.
  const UIDRef story = doc_->AddStory(u"text");
  struct Case {
    const char* what;
    const UIDRef* item;
    const std::uint32_t* number;
  } missing[] = {{"no number", &frame, nullptr},
                 {"no item", nullptr, &number},
                 {"no hierarchy", &story, &number}};
  for (const Case& c : missing) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VORAApiChangeItemKeys(c.item, c.number), 1);
  }
  EXPECT_EQ(key(frame), "42");
}

// Key 8 comes before 7, though the frame with key 7 was made first: the frame's link is not
// collected ahead of the text's. With duplicates allowed, the 7 of the frame and the 7 of the text
// both appear.
TEST_F(ApiLinkOpsTest, TheKeysOfFrameAndTextLinksAreCollectedOnce) {
  const UIDRef frame = doc_->AddFrame(PMRect(36, 36, 136, 136));
  doc_->SetItemSlug(frame, {{kSlugTagLinkBlob, walk_test::LinkBytes("7", "Name")}});
  const UIDRef text = doc_->AddTextFrame(PMRect(36, 200, 236, 300), u"Pear and Fig");
  doc_->AddTag(doc_->StoryOf(text), 0, 4, 1, walk_test::LinkBytes("8", "Price"));
  doc_->AddTag(doc_->StoryOf(text), 9, 3, 2, walk_test::LinkBytes("7", "Price"));
  const PMString separator(", ");
  const std::uint16_t once = 0, duplicates = 1;
  struct Case {
    const char* what;
    std::string held;
    const std::uint16_t* option;
    const char* list;
  } cases[] = {
      {"each key once", "", &once, "8, 7"},
      {"duplicates allowed", "", &duplicates, "8, 7, 7"},
      {"after the keys held", "5", &once, "5, 8, 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle list = NewHandle(0);
    if (!c.held.empty()) PtrAndHand(c.held.c_str(), list, static_cast<std::int32_t>(c.held.size()));
    EXPECT_EQ(VORAApiCollectLinkKeys(&list, &separator, c.option), 0);
    // Reads the block as a C string, so the list must come back with a closing zero.
    EXPECT_EQ(std::string(static_cast<const char*>(*list)), c.list);
    DisposeHandle(list);
  }
  Handle none = nullptr;
  EXPECT_EQ(VORAApiCollectLinkKeys(&none, &separator, &once), -1);
  EXPECT_EQ(VORAApiCollectLinkKeys(nullptr, &separator, &once), -1);
}

TEST_F(ApiLinkOpsTest, TheResourceCountsGoByLinkStateAndEmptyTheLists) {
  // A finding already listed counts with the check's own.
  VORAAddLinkProblemEntry(PStr("C:\\broken.png"), PStr("1"), 1, 0);
  // The third argument sorts the findings: 1 is counted as broken, 2 as changed and 3 as missing,
  // which gives 1, 2 and 1 below.
  VORAAddLinkProblemEntry(PStr("C:\\changed.png"), PStr("1"), 2, 0);
  VORAAddLinkProblemEntry(PStr("C:\\changed2.png"), PStr("1"), 2, 0);
  VORAAddLinkProblemEntry(PStr("C:\\gone.png"), PStr("1"), 3, 0);
  VORAAddTextFrameProblemEntry(PStr("1"));
  doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"static");
  std::int32_t counts[10];
  std::fill(std::begin(counts), std::end(counts), -9);
  ApiResourceCounts out;
  out.textFrameProblems = &counts[3];
  out.changedFiles = &counts[4];
  out.brokenFiles = &counts[5];
  out.missingFiles = &counts[6];
  out.unused[0] = &counts[7];
  out.unused[1] = &counts[8];
  out.fontProblems = &counts[9];
  out.createdItems = &counts[0];
  const UIDRef front = kInvalidUIDRef;
  // An empty text updates nothing: the count follows at once.
  EXPECT_EQ(VORAApiUpdateLinkedFilesAndCount(&front, PStr(""), out), 0);
  EXPECT_EQ(counts[3], 1);
  EXPECT_EQ(counts[4], 2);
  EXPECT_EQ(counts[5], 1);
  EXPECT_EQ(counts[6], 1);
  EXPECT_EQ(counts[7], 0);
  EXPECT_EQ(counts[8], 0);
  EXPECT_EQ(counts[0], 0);
  // Counting uses the lists up: they are empty afterwards, so the next count starts anew.
  EXPECT_TRUE(LinkProblemList().empty());
  EXPECT_TRUE(TextFrameProblemList().empty());
  EXPECT_TRUE(FontProblemList().empty());

  // The update needs a document; without one the counts stay cleared.
  const UIDRef gone(doc_->database(), UID(999999));
  // Would raise the missing count to 1 if the counting went ahead. That the count falls from the
  // earlier 1 to 0 shows that the outputs are cleared even though the call fails.
  VORAAddLinkProblemEntry(PStr("C:\\gone.png"), PStr("1"), 3, 0);
  EXPECT_EQ(VORAApiUpdateLinkedFilesAndCount(&gone, PStr("update"), out), 1);
  EXPECT_EQ(counts[6], 0);
  EXPECT_EQ(VORAApiUpdateLinkedFiles(&front, PStr("update")), 0);
  // The entry added for the failed call may still be listed, and the list is shared with later
  // tests.
  VORAClearLinkProblemList();
}

// A picture whose file changed counts as changed until an update relinks it, which only a
// text that is not empty asks for.
TEST_F(ApiLinkOpsTest, OnlyAnUpdateWithATextRelinksChangedFiles) {
  // Written to the test's user folder and placed below as C:\pic.png; both names lead to the same
  // file.
  std::ofstream(test_.userFolder() + "/pic.png", std::ios::binary)
      << host::testing::PngBytes(20, 20);
  const UIDRef frame = doc_->AddFrame(PMRect(300, 36, 350, 86));
  ASSERT_EQ(
      PlaceGraphicInFrame(frame.GetDataBase(), IDFile::FromUtf8("C:\\pic.png"), frame.GetUID(),
                          kInvalidUID, {}, 0, 1, 0, 0, kFitAsPlaced, 0, 1, 0, 0),
      0);
  // Moves the file's time on by 100 after placing, which is what makes the picture count as
  // changed.
  ASSERT_TRUE(platform::SetModificationTime("C:\\pic.png",
                                            *platform::ModificationTime("C:\\pic.png") + 100));
  std::int32_t changed = -9;
  ApiResourceCounts out;
  out.changedFiles = &changed;
  const UIDRef front = kInvalidUIDRef;
  // The steps build on each other. The empty text counts 1 and relinks nothing, "update" relinks
  // and counts 0, and the last empty text still counts 0 because the relinking lasted.
  struct Step {
    const char* text;
    std::int32_t changed;
  } steps[] = {{"", 1}, {"update", 0}, {"", 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    EXPECT_EQ(VORAApiUpdateLinkedFilesAndCount(&front, PStr(step.text), out), 0);
    EXPECT_EQ(changed, step.changed);
  }
}

// Every link opcode without its arguments answers as its row says, and without a caller
// record it is not run.
TEST_F(ApiLinkOpsTest, EachOpcodeWithoutArgumentsGivesItsRowsAnswer) {
  struct Case {
    std::int32_t opcode;
    std::int32_t answer;
  } cases[] = {{1244, -1}, {1270, -1}, {557, -1}, {1271, -1}, {591, 1},  {598, 1}, {592, 1},
               {597, 1},   {553, 1},   {1216, 1}, {568, -1},  {1220, 0}, {1264, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    ModuleArgumentBlock empty{};
    EXPECT_EQ(Dispatch(c.opcode, &empty), c.answer);
    EXPECT_EQ(Dispatch(c.opcode, nullptr), c.answer);
    // Without a caller record there is nowhere to put a status, so the refusal shows in
    // message.result as -1.
    ModuleMessage message{-1018, c.opcode, nullptr, &empty};
    ModuleApiDispatch(&message);
    EXPECT_EQ(message.result, -1);
  }
}

}  // namespace
