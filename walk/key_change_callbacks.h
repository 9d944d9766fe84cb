// The key-change callbacks: a new search key for every link a walk hands them. The text
// member rewrites each text link of the current product mode with a fresh tag; the frame
// member rewrites an item's link chunk, the key part of a "SEQ-" label the scripting module
// keeps for it, and the key of its box rule.
//
// Callers build both, test GetStatus, give each the same key with SetNewKey and walk.
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "links/rules_client.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/story_callback_base.h"

class IFrameCallback;
class IStoryCallback;

// The error a failed key-change message to the rules module leaves.
inline constexpr std::int16_t kKeyChangeRulesError = 335;

// The new key of the callbacks that carry one (key change, search and replace): empty until
// SetNewKey.
class VORANewKeyHolder {
 public:
  virtual ~VORANewKeyHolder() = default;
  // Copies the length-prefixed key (null: empty); answers the bytes copied.
  std::int16_t SetNewKey(ConstStr255Param key);
  ConstStr255Param GetNewKey() const { return newKey_; }

 protected:
  Str255 newKey_ = {};
};

class VORAChangeKeysTextCallback : public VORAStoryCallback, public VORANewKeyHolder {
 public:
  VORAChangeKeysTextCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                             const PMString& taskText);
  // Links of the current product mode's owner name, decoded.
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  // The link with the new key under a new tag (new stamp); the tag keeps the old one's four
  // strings. A record that cannot be flattened, or a tag that cannot be made, answers 1.
  std::int32_t ProcessLink(ITextModel* model) override;
  // An anchored item's frames and stories, the new key handed on to each partner (either
  // may be null) before it works.
  void VisitInlineItem(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                       IFrameCallback* frameCallback);

 private:
  VORACallbackMembers members_;
};

// The five further values of an item's label, which the scripting module reads and writes
// as it defines them: each read's are given back unchanged when the label is written.
struct ItemLabelFields {
  // Preset before every read.
  std::int32_t first = 18;
  std::uint8_t second = 0;
  // A data block the read may return; the reader frees it once its step is done.
  void* block = nullptr;
  std::int32_t fourth = 0;
  std::int32_t fifth = 0;
};

class VORAChangeKeysFrameCallback : public VORAFrameCallback, public VORANewKeyHolder {
 public:
  VORAChangeKeysFrameCallback(std::int16_t progressFlag, std::uint32_t progressTotal,
                              const PMString& taskText);
  // Takes an item with a link chunk, a box rule or a label.
  std::int16_t AcceptData(void* chunk) override;
  // A "SEQ-" label, the link chunk and the box rule take the new key; a failed message to
  // the rules module leaves kKeyChangeRulesError and the walk goes on.
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override { return 0; }

 private:
  VORACallbackMembers members_;
  RuleRecord boxRule_{};
};

// The label of a sequence item: "SEQ-" (ASCII case ignored) and a key. The label becomes its
// own first four characters followed by the key, clipped at 255 bytes; true when it was one.
bool RekeySequenceLabel(StringPtr label, ConstStr255Param key);
