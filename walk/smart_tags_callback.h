// The smart-tags walk: after a record's pages are built, each link of this module's tags is
// counted, the highest numeric key noted, and the tab, CR and LF characters at either end of
// its text taken out of the tag (the characters stay; only the tag is narrowed).
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/frame_callback.h"
#include "walk/story_callback_base.h"

class VORASmartTagsCallback : public VORAStoryCallback {
 public:
  // linkCount and highestKey may be null. Without the record definition in force the
  // status stays 1 and the callback must not walk.
  VORASmartTagsCallback(std::int16_t progressFlag, std::uint32_t* linkCount,
                        std::int32_t* highestKey, const PMString& taskText);
  std::int32_t EndStory(ITextModel*) override { return 0; }
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  // An item anchored in the story: its stories to the story partner.
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 private:
  VORACallbackMembers members_;
  std::uint32_t* linkCount_;
  std::int32_t* highestKey_;
};
