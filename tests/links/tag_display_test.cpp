/*
 * Converts linked text to inline tags and back, and checks the text, the links, the recorded
 * sequences, undo and the progress bar around each conversion. Two documents are open in each
 * test: the one handed to the conversion and another in front of it, which shows whether the code
 * works on its argument or on the front document. The conversion back needs the tags that the
 * first direction made, so the tests run the two directions in that order on the same story. A
 * last test covers a tag frame that turns into a link on the frame beneath it.
 */
#include "links/tag_display.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/engine_globals.h"
#include "core/progress.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/object/class_table.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/subject.h"
#include "host/testing/document_builder.h"
#include "host/text/text_model.h"
#include "links/text_tag_run.h"
#include "tests/data/source_fixture.h"
#include "tests/walk/derived_fakes.h"
#include "tests/walk/progress_window.h"

namespace {

using host::testing::DocumentBuilder;
using walk_test::FrameLink;
using walk_test::LinkBytes;
using walk_test::SurveyLinks;
using walk_test::WholeStoryText;

// The sequence names as the log records them for the two directions, compared as whole strings
// with the prefix included.
constexpr const char* kLinksToTagsName = "0x1B9B00kVORAConvertVarLinksToTextTagsMenuKey";
constexpr const char* kTagsToLinksName = "0x1B9B00kVORAConvertTextTagsToVarLinksMenuKey";

// Keeps every value the progress bar it watches is set to.
constexpr ClassID kBarWatcherBoss{0x7E571000};
constexpr ImplementationID kBarWatcherImpl{0x7E571001};
// Attached to the bar's subject, it reads the bar's current value at each notification, so the
// list holds the values in the order they were set.
class BarWatcher : public CObserver {
 public:
  explicit BarWatcher(IPMUnknown* boss) : CObserver(boss) {}
  void Update(const ClassID&, ISubject* subject, const PMIID&, void*) override {
    InterfacePtr<IProgressBarControlData> bar(subject, IID_IPROGRESSBARCONTROLDATA);
    if (bar) values.push_back(bar->GetValue());
  }
  std::vector<std::int32_t> values;
};

// The documents are optionals so that they can be created after the plug-in is attached and
// destroyed before the base fixture is taken down.
class TagConversionTest : public source_test::SourceFixture {
 protected:
  void SetUp() override {
    SourceFixture::SetUp();
    walk_test::AttachPlugIn(test_);
    doc_.emplace();
    // Another document in front, whose links no conversion of doc_ may touch.
    front_.emplace();
    const UIDRef frontStory = front_->StoryOf(front_->AddTextFrame(PMRect(0, 0, 200, 100), u"xyz"));
    front_->AddTag(frontStory, 0, 3, 1, LinkBytes("1", "Front"));
  }
  void TearDown() override {
    // Both documents go before the session's own teardown, and the error word returns to 0 so that
    // nothing a conversion left there is still set when the base teardown runs.
    front_.reset();
    doc_.reset();
    Globals().errorWord = 0;
    SourceFixture::TearDown();
  }

  // Answers every sequence recorded since the log was last cleared, so a test clears the log just
  // before the conversion it wants to observe.
  std::vector<std::string> SequencesRun() {
    std::vector<std::string> names;
    for (const host::SequenceRecord& record : test_.session().Commands().SequenceLog())
      names.push_back(record.name.GetUtf8String());
    return names;
  }
  std::vector<std::string> FrontLinks() { return SurveyLinks(front_->document()); }

  std::optional<DocumentBuilder> doc_;
  std::optional<DocumentBuilder> front_;
};

TEST_F(TagConversionTest, LinksBecomeInlineTagsAndBackInTheDocumentGivenEachInOneUndoStep) {
  const UIDRef story = doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"abc de"));
  doc_->AddTag(story, 0, 3, 1, LinkBytes("7", "Name"));
  doc_->AddTag(story, 4, 2, 2, LinkBytes("8", "Price"));
  // Each line gives the linked text, the link's data and its tag number: the range at 0 of length
  // 3 with tag 1 reads "abc 7/Name #1 Spare".
  const std::vector<std::string> links{"abc 7/Name #1 Spare", "de 8/Price #2 Spare"};
  ASSERT_EQ(SurveyLinks(doc_->document()), links);
  test_.session().Commands().ClearSequenceLog();

  ConvertVarLinksToTextTags(doc_->document());
  EXPECT_TRUE(SurveyLinks(doc_->document()).empty());
  // Only the opening of each tag is looked for, so the test does not depend on the rest of the
  // tag's form.
  const std::string tagged = WholeStoryText(story);
  EXPECT_NE(tagged.find("<!$7"), std::string::npos) << tagged;
  EXPECT_NE(tagged.find("<!$8"), std::string::npos) << tagged;
  // Two links were converted, yet a single sequence is expected. That is why the one undo below
  // must restore both the text and the links.
  EXPECT_EQ(SequencesRun(), std::vector<std::string>{kLinksToTagsName});
  EXPECT_EQ(FrontLinks(), std::vector<std::string>{"xyz 1/Front #1 Spare"});

  ASSERT_TRUE(doc_->database()->Undo());
  EXPECT_EQ(WholeStoryText(story), "abc de\r");
  EXPECT_EQ(SurveyLinks(doc_->document()), links);

  // Redo brings the tagged text back, which is the input the opposite conversion needs.
  ASSERT_TRUE(doc_->database()->Redo());
  test_.session().Commands().ClearSequenceLog();
  ConvertTextTagsToVarLinks(doc_->document());
  EXPECT_EQ(WholeStoryText(story), "abc de\r");
  ASSERT_EQ(SurveyLinks(doc_->document()).size(), 2u);
  EXPECT_EQ(SequencesRun(), std::vector<std::string>{kTagsToLinksName});
  EXPECT_EQ(FrontLinks(), std::vector<std::string>{"xyz 1/Front #1 Spare"});

  // No document: nothing is converted and no sequence is begun.
  test_.session().Commands().ClearSequenceLog();
  ConvertVarLinksToTextTags(nullptr);
  ConvertTextTagsToVarLinks(nullptr);
  EXPECT_TRUE(SequencesRun().empty());
}

// The progress runs over the converted document's text, not the front document's.
TEST_F(TagConversionTest, ProgressRunsOverTheConvertedDocumentsText) {
  host::Session& session = test_.session();
  host::testing::RegisterTestImplementation<BarWatcher>(session, kBarWatcherImpl);
  // The class has to be defined, with the implementation registered under it, before CreateObject2
  // can make a watcher from it below.
  session.Classes().Define(ClassDefinition{
      kBarWatcherBoss, kInvalidClass, "kBarWatcherBoss", {{IID_IOBSERVER, kBarWatcherImpl}}});
  // The front document holds far more text than the one converted.
  front_->AddStory(std::u16string(5000, u'x'));
  // This story has seven characters with its return, against more than 5000 in front. A total
  // taken from the front document would leave the bar far from 100 at the end.
  const UIDRef story = doc_->StoryOf(doc_->AddTextFrame(PMRect(36, 36, 236, 136), u"abc de"));
  doc_->AddTag(story, 0, 3, 1, LinkBytes("7", "Name"));

  // The order matters: the second pass converts the tags that the first one wrote.
  for (const bool toTags : {true, false}) {
    SCOPED_TRACE(toTags);
    // The walk takes over the window that is open, so the watcher hears every value.
    const unsigned char opening[] = {1, '-'};
    ShowProgress(opening, 0, 1, 0, 0, 0);
    IDialog* window = walk_test::ProgressWindow::Open();
    ASSERT_NE(window, nullptr);
    InterfacePtr<ISubject> bar(window->GetDialogPanel()->FindWidget(kVORAProgressBarWidgetID),
                               IID_ISUBJECT);
    ASSERT_TRUE(bar);
    InterfacePtr<IObserver> watcher(CreateObject2<IObserver>(kBarWatcherBoss));
    bar->AttachObserver(watcher.get(), IID_IPROGRESSBARCONTROLDATA);
    if (toTags) {
      ConvertVarLinksToTextTags(doc_->document());
    } else {
      ConvertTextTagsToVarLinks(doc_->document());
    }
    // The cast holds because the boss was defined with BarWatcher as its only implementation of
    // the observer interface.
    const std::vector<std::int32_t>& values = static_cast<BarWatcher*>(watcher.get())->values;
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 100);
    // Detaching goes through the window's bar, so it is done only while a window is still open.
    // The next pass creates its own watcher.
    if (walk_test::ProgressWindow::Open())
      bar->DetachObserver(watcher.get(), IID_IPROGRESSBARCONTROLDATA);
  }
}

// The tag frame has exactly the bounds of the standard frame. Its marker text, swatch fill, tint
// of 10 and nonprinting state are the marks by which it is known as a tag frame.
TEST_F(TagConversionTest, ATagFrameOverAStandardFrameBecomesItsFrameLink) {
  const UID swatch = doc_->AddProcessSwatch(PMString(kTextTagSwatchName), 0, 100, 0, 0);
  const PMRect bounds(100, 100, 200, 150);
  const UIDRef standard = doc_->AddFrame(bounds);
  const std::u16string marker = u"_KVTTAGGEDTEXT_";
  const UIDRef tagFrame = doc_->AddTextFrame(bounds, marker + u"<PT>8</PT>");
  GraphicAttributes attributes;
  attributes.fillColor = swatch;
  attributes.fillTint = 10;
  attributes.nonPrinting = true;
  InstantiateUID<IGraphicAttributes>(tagFrame)->Set(attributes);
  // The link covers only the "8" between the PT tags: the marker has 15 characters and "<PT>" adds
  // 4, so it starts at 19 and is 1 long.
  doc_->AddTag(doc_->StoryOf(tagFrame), static_cast<TextIndex>(marker.size()) + 4, 1, 1,
               LinkBytes("8", "Price"));

  ConvertTextTagsToVarLinks(doc_->document());
  EXPECT_EQ(FrameLink(standard), "8/Price");
  // The database no longer knows the tag frame's UID, so the conversion removed the frame after
  // its link had moved to the standard frame.
  EXPECT_EQ(doc_->database()->GetClass(tagFrame.GetUID()), kInvalidClass);
  // The tag frame's text was no link of its own once converted.
  EXPECT_EQ(FrontLinks(), std::vector<std::string>{"xyz 1/Front #1 Spare"});
}

}  // namespace
