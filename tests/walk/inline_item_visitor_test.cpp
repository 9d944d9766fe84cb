/*
 * Checks which callbacks an inline item visit makes, in which order and with which arguments, by
 * comparing one line of text with an expected string. The fixture builds a small nested document
 * and gives names to the items and stories that should turn up. Two recording callbacks share one
 * log, so the order between frame and story calls shows as well. The abort flag belongs to the
 * fixture and keeps its value from one visit to the next within a test.
 */
#include "walk/inline_item_visitor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/ids/doc_ids.h"
#include "host/object/utils.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "walk/frame_callback.h"
#include "walk/story_callback.h"

namespace {

using host::testing::DocumentBuilder;

// Both partners write to one log, naming items and stories by the test's names and the
// abort flag as "own" (the visiting callback's) or "none".
class PartnerLog {
 public:
  void Name(const UIDRef& ref, const std::string& name) { names_[ref.GetUID().Get()] = name; }
  // Looks up by UID alone, ignoring the database. A valid reference that was never named gives
  // "?", so an unexpected item shows up in the log instead of passing unnoticed.
  std::string NameOf(const UIDRef& ref) const {
    if (!ref.IsValid()) return "none";
    const auto found = names_.find(ref.GetUID().Get());
    return found != names_.end() ? found->second : "?";
  }
  // Compares addresses, not the flag's value: a null pointer and a pointer to some other flag both
  // read "none". While own is still null, a null flag would read "own", so own has to be set
  // before the first visit.
  std::string AbortOf(const std::int16_t* flag) const { return flag == own ? "own" : "none"; }
  // The separator goes in only between entries: "a" and then "b" give "a | b".
  void Add(const std::string& entry) { text += (text.empty() ? "" : " | ") + entry; }

  std::string text;
  std::int16_t* own = nullptr;

 private:
  std::map<std::uint32_t, std::string> names_;
};

class StoryPartner : public IStoryCallback {
 public:
  explicit StoryPartner(PartnerLog& log) : log_(log) {}
  std::int32_t ProcessStory(ITextModel* model, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t* abortFlag) override {
    // Start, length and frame are dereferenced unchecked, so the visitor must pass real pointers.
    // A visit without a frame therefore shows as an invalid reference, logged as "none".
    log_.Add("story " + log_.NameOf(GetUIDRef(model)) + " " + std::to_string(*start) + "+" +
             std::to_string(*length) + " in " + log_.NameOf(*frame) + " " +
             log_.AbortOf(abortFlag));
    // The flag is never written here, so a visit is stopped only by a value the test itself put
    // there.
    return 0;
  }
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel*, IPMUnknown*) override { return 0; }
  std::int32_t ProcessLink(ITextModel*) override { return 0; }

 private:
  PartnerLog& log_;
};

class FramePartner : public IFrameCallback {
 public:
  explicit FramePartner(PartnerLog& log) : log_(log) {}
  std::int32_t ProcessFrame(UIDRef* item, std::int16_t* abortFlag) override {
    log_.Add("frame " + log_.NameOf(*item) + " " + log_.AbortOf(abortFlag));
    return 0;
  }
  // Calls to the remaining overrides leave no trace in the log, so the expected strings say
  // nothing about them.
  std::int32_t GetStatus() const override { return 0; }
  void SetTotal(std::int32_t) override {}
  void SetDataKey(std::uint32_t) override {}
  std::int16_t WantsFrame(const UIDRef*, std::int16_t*) override { return 1; }
  std::int32_t GetResult() override { return 0; }
  std::int16_t AcceptData(void*) override { return 0; }
  std::int32_t ProcessItem() override { return 0; }

 private:
  PartnerLog& log_;
};

class InlineItemVisitorTest : public ::testing::Test {
 protected:
  InlineItemVisitorTest() {
    // A group holding a text frame, a graphic frame with a placed image, and a group
    // holding a frame with text on its path.
    group_ = doc_.AddGroup(PMRect(0, 0, 300, 300));
    text_ = doc_.AddTextFrameTo(group_, PMRect(0, 0, 100, 50), u"abc");
    graphic_ = doc_.AddFrameTo(group_, PMRect(0, 60, 100, 110));
    image_ = doc_.AddContent(graphic_, PMRect(0, 0, 100, 50));
    const UIDRef inner = doc_.AddGroupTo(group_, PMRect(0, 120, 100, 170));
    path_ = doc_.AddFrameTo(inner, PMRect(0, 0, 100, 50));
    pathText_ = doc_.AddTextOnPath(path_, u"wxyz");
    log_.Name(text_, "T");
    // Story calls report the frame's columns object rather than the frame item, so it needs a name
    // of its own.
    log_.Name(doc_.ColumnsOf(text_), "T-columns");
    log_.Name(doc_.StoryOf(text_), "abc");
    log_.Name(graphic_, "G");
    log_.Name(path_, "P");
    log_.Name(pathText_, "P-path");
    // The story of text on a path is found through the text column of the path's text object.
    InterfacePtr<ITextColumn> column = InstantiateUID<ITextColumn>(pathText_);
    log_.Name(column->GetTextModelRef(), "wxyz");
    log_.own = &abort_;
  }

  // Clears the log first, so the result covers this one visit, but leaves abort_ as the test last
  // set it.
  std::string Visit(const InlineVisitForm& form, const UIDRef& item, bool withFrames = true) {
    log_.text.clear();
    InlineVisitPartners partners;
    partners.story = &stories_;
    partners.frame = withFrames ? &frames_ : nullptr;
    VisitInlineItem(form, doc_.database(), item.GetUID(), partners, &abort_);
    return log_.text;
  }

  host::testing::TestSession session_;
  DocumentBuilder doc_;
  UIDRef group_, text_, graphic_, image_, path_, pathText_;
  // Declared ahead of the two partners, which hold references to it: it is built before them and
  // destroyed after them.
  PartnerLog log_;
  StoryPartner stories_{log_};
  FramePartner frames_{log_};
  std::int16_t abort_ = 0;
};

TEST_F(InlineItemVisitorTest, EachFormVisitsAGroupsFramesAndTheirStoriesItsWay) {
  struct Case {
    const char* name;
    InlineVisitForm form;
    bool withFrames;
    const char* log;
  };
  // The unnamed image and inner group would log as "?", so these strings also show that neither
  // reaches a callback. The forms differ in the flag each partner gets and in the story range:
  // "abc" is 0+3 by its columns but 0+4 as a whole story.
  const Case cases[] = {
      {"proof", kInlineVisitProofForm, true,
       "frame T own | story abc 0+3 in T-columns own | frame G own | frame P own | "
       "story wxyz 0+4 in P-path own"},
      {"resource check", kInlineVisitResourceCheckForm, true,
       "frame T none | story abc 0+3 in T-columns own | frame G none | frame P none | "
       "story wxyz 0+4 in P-path own"},
      {"whole story", kInlineVisitWholeStoryForm, true,
       "frame T none | story abc 0+4 in none none | frame G none | frame P none | "
       "story wxyz 0+4 in none none"},
      {"whole story, no frame callback", kInlineVisitWholeStoryForm, false,
       "story abc 0+4 in none none | story wxyz 0+4 in none none"},
      {"smart tags", kInlineVisitSmartTagsForm, false,
       "story abc 0+3 in T-columns own | story wxyz 0+4 in P-path own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Visit(c.form, group_, c.withFrames), c.log);
  }
}

TEST_F(InlineItemVisitorTest, ItemsThatAreNoFramesAndASetAbortFlag) {
  // A placed image is no spline; a graphic frame has no story.
  EXPECT_EQ(Visit(kInlineVisitProofForm, image_), "");
  EXPECT_EQ(Visit(kInlineVisitProofForm, graphic_), "frame G own");
  EXPECT_EQ(Visit(kInlineVisitProofForm, doc_.ColumnsOf(text_)), "");
  // UID 0 and a UID without object, with and without their own test.
  for (const InlineVisitForm& form : {kInlineVisitProofForm, kInlineVisitWholeStoryForm}) {
    EXPECT_EQ(Visit(form, UIDRef(doc_.database(), kInvalidUID)), "");
    EXPECT_EQ(Visit(form, UIDRef(doc_.database(), UID(99999))), "");
  }

  abort_ = 1;
  EXPECT_EQ(Visit(kInlineVisitProofForm, group_), "");
  // This form hands its partners no flag, yet the visit itself still obeys it.
  EXPECT_EQ(Visit(kInlineVisitWholeStoryForm, text_), "");
  // The smart-tags form does not look at the flag.
  EXPECT_EQ(Visit(kInlineVisitSmartTagsForm, text_, false), "story abc 0+3 in T-columns own");
  // Only 1 stops the visit.
  abort_ = 2;
  EXPECT_EQ(Visit(kInlineVisitProofForm, graphic_), "frame G own");
}

TEST_F(InlineItemVisitorTest, TheHooksRunBeforeEachPartnerAndMissingUtilitiesEndTheVisit) {
  InlineVisitPartners partners;
  partners.story = &stories_;
  partners.frame = &frames_;
  // The hooks write to the partners' log, so their place before each call can be read from the
  // string.
  partners.beforeFrame = [this] { log_.Add("key to frame"); };
  partners.beforeStory = [this] { log_.Add("key to story"); };
  VisitInlineItem(kInlineVisitWholeStoryForm, doc_.database(), path_.GetUID(), partners, &abort_);
  EXPECT_EQ(log_.text, "key to frame | frame P none | key to story | story wxyz 0+4 in none none");

  log_.text.clear();
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, true);
  VisitInlineItem(kInlineVisitProofForm, doc_.database(), group_.GetUID(), partners, &abort_);
  host::SetUtilityAbsent(IID_IPAGEITEMTYPEUTILS, false);
  // The hooks are still set, so an empty log means that they did not run either.
  EXPECT_EQ(log_.text, "");
  // The utilities are back, which leaves the null database as the only reason for this visit to
  // end without a call.
  VisitInlineItem(kInlineVisitProofForm, nullptr, group_.GetUID(), partners, &abort_);
  EXPECT_EQ(log_.text, "");
}

}  // namespace
