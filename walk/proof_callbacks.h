// The proof and optimize callbacks, each a story and a frame member. Proof replaces the
// text of every link by its proof text, a readable label of the link; a linked text frame
// shows the label as its text, a 2D barcode encodes it, any other linked frame shows it as
// a rendered picture. Optimize cuts every link, and the story of every linked text frame,
// down to its first character. Both correct the walked range by the change in length, so
// the walk needs no second pass and progress stays within 100.
//
// The optimize members need the record definition in force: without it their status stays
// 1. They leave a link whose extraction record is missing, locked or keeps its text for an
// empty field (nodata 1), and a locked link, as they are.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "links/link_record.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

inline constexpr const char* kLeftChevronKey = "0x1B9B00kVORALeftChevronStringKey";
inline constexpr const char* kRightChevronKey = "0x1B9B00kVORARightChevronStringKey";
inline constexpr const char* kBoxTagProofKey = "0x1B9B00kVORABoxTagProofStringKey";

// The left chevron, the link's extraction-record name, "(" key ")" and the right chevron;
// the key "1" is left out while ProofShowsDefaultKey is 0. Not translatable itself.
PMString VORAProofText(const dbLinkRec& link);

// The visit of an anchored item that both story members share: the frame partner first,
// then a text frame's or a path's story, with this walk's abort flag.
class VORAProofFamilyStoryCallback : public VORAStoryCallback {
 public:
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }
  void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback);

 protected:
  VORAProofFamilyStoryCallback() = default;
  VORACallbackMembers members_;
};

class VORAProofStoryCallback : public VORAProofFamilyStoryCallback {
 public:
  VORAProofStoryCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                         const PMString& taskText);
  // The link's first character becomes the proof text, the rest is deleted (a span's
  // closing character stays). Nothing is done while the engine error word is set.
  std::int32_t ProcessLink(ITextModel* model) override;
};

class VORAOptimizeStoryCallback : public VORAProofFamilyStoryCallback {
 public:
  VORAOptimizeStoryCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                            const PMString& taskText);
  // The link keeps its first character (and a span's closing character); its tag comes off
  // what is deleted first.
  std::int32_t ProcessLink(ITextModel* model) override;
};

// frameKindMode: 0 text frames, 1 other frames, 2 both.
class VORAProofFrameCallback : public VORAFrameCallback {
 public:
  VORAProofFrameCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                         const PMString& taskText, std::int32_t frameKindMode);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }

 private:
  VORACallbackMembers members_;
};

class VORAOptimizeTextFrameCallback : public VORAFrameCallback {
 public:
  VORAOptimizeTextFrameCallback(std::int16_t progressFlag, std::int32_t progressTotal,
                                const PMString& taskText, std::int32_t frameKindMode);
  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  // A linked text frame that suits its extraction record keeps the first character of its
  // story (and the final one).
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const {
    return members_.GetErrorInfo(flag, text);
  }

 private:
  VORACallbackMembers members_;
};
