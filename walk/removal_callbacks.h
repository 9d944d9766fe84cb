// The removal of the plug-in's information and the search and replace of placeholders,
// each a frame and a text member that rewrite every link a walk reaches. Removal takes the
// link chunks off the items (telling the rules module) and the tags off the text, which
// stays. Search and replace applies the preferences' settings to each link record and
// stores it again; a link it leaves without key or extraction-record name is removed when
// VORASearchReplaceRemoveEmptyLinks is set, else left as it was.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/key_change_callbacks.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

class VORARemoveInfoCallback : public VORAStoryCallback {
 public:
  VORARemoveInfoCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                         const PMString& taskText);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // The tag comes off the whole link; a failed removal stops the story walk.
  std::int32_t ProcessLink(ITextModel* model) override;
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       IFrameCallback* frameCallback);

 private:
  VORACallbackMembers members_;
};

class VORARemoveInfoFrameCallback : public VORAFrameCallback {
 public:
  VORARemoveInfoFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText);
  // An item with a link chunk or a box rule.
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }
};

class VORASrchRplcPhTextCallback : public VORAStoryCallback, public VORANewKeyHolder {
 public:
  VORASrchRplcPhTextCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                             const PMString& taskText);
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // The replaced record goes back into the link's own tag (its stamp kept), which is applied
  // again; a record that cannot be flattened stops the story walk.
  std::int32_t ProcessLink(ITextModel* model) override;
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       IFrameCallback* frameCallback);

 private:
  VORACallbackMembers members_;
};

class VORASrchRplcPhFrameCallback : public VORAFrameCallback, public VORANewKeyHolder {
 public:
  VORASrchRplcPhFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText);
  std::int16_t AcceptData(void* chunk) override;
  // The replaced record is stored as the item's chunk again; a record that cannot be
  // flattened leaves the item and the walk goes on.
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  VORACallbackMembers members_;
};
