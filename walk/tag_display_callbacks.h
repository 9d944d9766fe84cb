// The callbacks that look at every data tag of a document without data: the display
// toggle, the step-by-step trace, and the two halves of the variable-link report.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/definition_frame_callback.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

// Gives every data tag, of either product mode, the text the document's tag display shows:
// with the display on (as it was when the callback was made) the attribute's description,
// otherwise its fourth string. The tag keeps its attribute and stamp. Ready at once; shows
// no progress.
class VORAToggleStoryCallback : public VORAStoryCallback {
 public:
  VORAToggleStoryCallback();
  std::int32_t EndStory(ITextModel* /*model*/) override { return 0; }
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // The first failed replacement or re-application ends the story's walk with its result.
  std::int32_t ProcessLink(ITextModel* model) override;
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback);
};

// Names each data tag, of either product mode, and its place in a Yes/No alert, one tag at
// a time, until the user answers No. Changes nothing.
class VORATraceStoryCallback : public VORAStoryCallback {
 public:
  VORATraceStoryCallback();
  std::int32_t EndStory(ITextModel* /*model*/) override { return 0; }
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback);

  std::int16_t Stopped() const { return stopFlag_; }

 private:
  std::int16_t stopFlag_ = 0;
};

// One variable-link report entry per text link: its frame, start, length and page. Needs
// the record definition in force (status 1 without it).
class VORAVarLnkRptTextCallback : public VORAStoryCallback {
 public:
  VORAVarLnkRptTextCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                            const PMString& taskText);
  std::int32_t EndStory(ITextModel* /*model*/) override { return 0; }
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
};

// One variable-link report entry per linked frame of the frame kind mode, with start and
// length -1. Needs the record definition in force (status 1 without it).
class VORAVarLnkRptFrameCallback : public VORADefinitionFrameCallback {
 public:
  VORAVarLnkRptFrameCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                             const PMString& taskText, std::int32_t frameKindMode)
      : VORADefinitionFrameCallback(progressFlag, progressTotal, taskText, frameKindMode) {}
  std::int32_t ProcessItem() override;
};
