// The conversions between variable links and their written forms. Links to tags writes every
// text link of the current product mode as its inline tag; the story conversion turns the
// inline tags of whole stories back into links. The frame-tag conversion takes the tag
// frames laid over standard frames: a frame's link ("<BT>" or "<PT>" section) and box rule
// ("<BR>" section) go to the standard frame its bounds match, a page-rule frame's "<PR>"
// text (72 by 72 points at the origin) to the rules module for its page, and the tag frame
// is deleted. A tag frame that matches no standard frame stays and is counted; the count is
// shown once, when the callback goes.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/memory.h"
#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

class VORAConvertLinksToTagsCallback : public VORAStoryCallback {
 public:
  VORAConvertLinksToTagsCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                                 const PMString& taskText);
  ~VORAConvertLinksToTagsCallback() override;
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // The link's text (a span's closing character kept outside) loses its tag and is written
  // inside its inline tag; the walk goes on after the tag.
  std::int32_t ProcessLink(ITextModel* model) override;
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
  Handle secondHandle_ = nullptr;
};

class VORAConvertStoryCallback : public VORAStoryCallback {
 public:
  VORAConvertStoryCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                           const PMString& taskText);
  // The inline tags of the range become links; 1 without a model. Progress is shown after
  // every story.
  std::int32_t ProcessStory(ITextModel* model, std::int32_t* start, std::int32_t* length,
                            const UIDRef* frame, std::int16_t* abortFlag) override;
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback);
};

// The sections of a tag frame's text. A section counts only when its closer lies after its
// opener and its text is not of negative length; a box-rule or page-rule text holds at most
// 255 bytes.
struct TagFrameSections {
  // The link section ("<BT>", else "<PT>" when there is no "<BT>"), as start and length.
  bool hasLink = false;
  std::int32_t linkStart = 0;
  std::int32_t linkLength = 0;
  // The box-rule ("<BR>") or page-rule ("<PR>") text, which starts five characters past
  // its opener.
  bool hasRule = false;
  Str255 ruleText = {};
};
// The sections of a tag frame, or with pageRule of a page-rule frame (its "<PR>" text only).
TagFrameSections FindTagFrameSections(const PMString& text, bool pageRule);

inline constexpr const char* kUnmatchedTagFramesPart1 = "This document contains ";
inline constexpr const char* kUnmatchedTagFramesPart2 =
    " KVT Tag frame(s) with no corresponding standard frame.";

class VORAConvertFrameTagsToLinksCallback : public VORAFrameCallback {
 public:
  // standardFrames: the document's frames that are no tag frames, the caller's for the
  // whole walk.
  VORAConvertFrameTagsToLinksCallback(std::int16_t progressFlag, UIDList* standardFrames,
                                      const PMString& taskText);
  // Shows the unmatched-frames alert when the count is above 0.
  ~VORAConvertFrameTagsToLinksCallback() override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }
  std::int32_t UnmatchedCount() const { return unmatchedCount_; }

 private:
  void MatchTagFrame(const PMRect& bounds);
  void ConvertTagFrameText(const UIDRef& tagFrame, const UIDRef& standardFrame);
  void ConvertPageRuleFrame();

  VORACallbackMembers members_;
  UIDList* standardFrames_;
  std::int32_t unmatchedCount_ = 0;
};
