/*
 * Puts one new key into whatever a walk finds: text links, frame link chunks, sequence labels and
 * box rules. Both callbacks take the key from VORANewKeyHolder, so SetNewKey has to run before the
 * walk. AcceptLink and AcceptData decode the current item into members, and ProcessLink and
 * ProcessItem change those members and write them back, so the two steps must run in pairs on the
 * same item. For anchored items the text callback passes its key on to its partners first.
 */
#include "walk/key_change_callbacks.h"

#include <algorithm>
#include <cstring>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/slug_store.h"
#include "host/object/interface_ptr.h"
#include "host/text/data_tag_attr.h"
#include "links/link_blob.h"
#include "reports/story_text.h"
#include "run/sibling_module_clients.h"
#include "walk/inline_item_visitor.h"
#include "walk/tag_descriptor.h"

namespace {

constexpr unsigned char kSequencePrefix[] = {4, 'S', 'E', 'Q', '-'};
// The key text of a box-rule record runs up to its status.
constexpr std::size_t kRuleKeySize = kRuleRecordStatus - kRuleRecordKey;

// The status sits at a byte offset inside the raw record, so it is copied out and in with memcpy,
// which asks for no alignment.
std::int32_t RuleStatus(const RuleRecord& rule) {
  std::int32_t status = 0;
  std::memcpy(&status, rule.bytes + kRuleRecordStatus, sizeof status);
  return status;
}

void SetRuleStatus(RuleRecord* rule, std::int32_t status) {
  std::memcpy(rule->bytes + kRuleRecordStatus, &status, sizeof status);
}

std::int16_t ProductMode() {
  return static_cast<std::int16_t>(Globals().productMode);
}

// Hands the visiting callback's key to a partner that carries one.
template <class Partner>
void HandOnKey(Partner* partner, ConstStr255Param key) {
  // A null partner, or one that carries no key, gives a null cast and is passed over.
  if (auto* holder = dynamic_cast<VORANewKeyHolder*>(partner)) holder->SetNewKey(key);
}

}  // namespace

std::int16_t VORANewKeyHolder::SetNewKey(ConstStr255Param key) {
  if (key == nullptr) {
    newKey_[0] = 0;
    return 0;
  }
  return PStrCopy(newKey_, key);
}

// Label "SEQ-12345" (length byte 9) with key "77" becomes "SEQ-77" (length byte 6). A label that
// does not match is left untouched, which lets the caller skip writing it back.
bool RekeySequenceLabel(StringPtr label, ConstStr255Param key) {
  if (label[0] < 4) return false;
  Str255 prefix = {};
  // Five bytes are the length byte and four characters. The length is then set to 4 so that the
  // comparison covers the prefix alone.
  std::memcpy(prefix, label, 5);
  prefix[0] = 4;
  if (EqualPStrings(prefix, kSequencePrefix) != 0) return false;
  // Shortening the label to 4 drops the old key; the append then starts right after the hyphen.
  label[0] = 4;
  PStrCat(label, key);
  return true;
}

// --- Text -----------------------------------------------------------------------------------

VORAChangeKeysTextCallback::VORAChangeKeysTextCallback(std::int16_t progressFlag,
                                                       std::uint32_t progressTotal,
                                                       const PMString& taskText) {
  BeginConstruction();
  // Leaving before CompleteConstruction keeps the status at 1, which callers test before they
  // walk.
  if (!members_.Allocated()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAChangeKeysTextCallback::AcceptLink(ITextModel* /*model*/, IPMUnknown* attribute) {
  return members_.AcceptOwnerForm(attribute);
}

std::int32_t VORAChangeKeysTextCallback::ProcessLink(ITextModel* model) {
  dbLinkRec& link = members_.linkRecord;
  // The record decoded by AcceptLink is still in members_, so only its key changes and the other
  // fields go back as they were read. A key longer than the field is clipped to it.
  PStrCopyLimit(link.key, newKey_, sizeof link.key);
  EngineErrorWord& error = Globals().errorWord;
  void* blob = nullptr;
  error = FlattenLinkRecord(&link, &blob, error);
  if (error != 0) return 1;
  const IVORADataTagAttr* old = CurrentLink();
  // The old tag's fourth string goes on: the display toggle tells the re-keyed links by it.
  InterfacePtr<IVORADataTagAttr> tag(CreateTextTagObject(old->GetOwnerName(), old->GetHiliteName(),
                                                         old->GetColorName(), old->GetSpareName(),
                                                         blob, ProductMode()));
  // Stays 1 when no tag could be made; otherwise it becomes the answer of the attribute call.
  std::int32_t result = 1;
  if (tag) {
    const TextIndex start = linkStart_;
    result = ApplyTextAttrToStoryRange(model, &start, linkLength_, tag.get());
  }
  // The walk moves past the link whether or not the new tag was applied. The text itself is not
  // altered, only its attribute.
  SkipLink();
  return result;
}

void VORAChangeKeysTextCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                 IStoryCallback* storyCallback,
                                                 IFrameCallback* frameCallback) {
  // The hooks capture a pointer to this callback's own key buffer, not a copy of the key. That
  // holds because they run only within the visit below.
  ConstStr255Param key = newKey_;
  ::VisitInlineItem(
      kInlineVisitWholeStoryForm, database, uid,
      {storyCallback, frameCallback, [frameCallback, key] { HandOnKey(frameCallback, key); },
       [storyCallback, key] { HandOnKey(storyCallback, key); }},
      AbortFlag());
}

// --- Frames ---------------------------------------------------------------------------------

VORAChangeKeysFrameCallback::VORAChangeKeysFrameCallback(std::int16_t progressFlag,
                                                         std::uint32_t progressTotal,
                                                         const PMString& taskText) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

// Decodes the link chunk and the box rule into members for ProcessItem and marks whichever is
// absent with status -1. Both are set afresh for each item, so nothing of the previous item is
// written to this one. The label is only probed here; ProcessItem reads it again.
std::int16_t VORAChangeKeysFrameCallback::AcceptData(void* chunk) {
  bool taken = false;
  dbLinkRec& link = members_.linkRecord;
  if (chunk != nullptr) {
    EngineErrorWord& error = Globals().errorWord;
    error = UnflattenLinkRecordHandle(chunk, 0, &link, error);
    taken = true;
  } else {
    // An item may be taken for its rule or label alone; this status keeps ProcessItem from writing
    // a link chunk to it.
    link.status = -1;
  }
  boxRule_ = RuleRecord{};
  if (RulesMsg2001GetBoxRule(item_, &boxRule_, nullptr) == 0 && RuleStatus(boxRule_) == 0)
    taken = true;
  else
    SetRuleStatus(&boxRule_, -1);
  Str255 label = {};
  ItemLabelFields fields;
  const bool labelled = VORAScriptGetItemLabel(&item_, label, &fields.first, &fields.second,
                                               &fields.block, &fields.fourth, &fields.fifth) == 0;
  DisposePtr(fields.block);
  return labelled || taken ? 1 : 0;
}

std::int32_t VORAChangeKeysFrameCallback::ProcessItem() {
  dbLinkRec& link = members_.linkRecord;
  PStrCopyLimit(link.key, newKey_, sizeof link.key);

  Str255 label = {};
  ItemLabelFields fields;
  if (VORAScriptGetItemLabel(&item_, label, &fields.first, &fields.second, &fields.block,
                             &fields.fourth, &fields.fifth) == 0) {
    // Only a sequence label is written back, together with the further values just read; other
    // labels stay as the scripting module holds them.
    if (RekeySequenceLabel(label, newKey_))
      VORAScriptSetItemLabel(&item_, label, &fields.first, fields.second, &fields.block,
                             &fields.fourth, &fields.fifth);
    DisposePtr(fields.block);
  }

  EngineErrorWord& error = Globals().errorWord;
  // Status 0 means AcceptData found a usable link, so an item without one gets no new chunk.
  if (link.status == 0) {
    void* blob = nullptr;
    error = FlattenLinkRecord(&link, &blob, error);
    if (error != 0) return 0;
    PutSlugChunk(item_, kSlugKindPageItem, kSlugTagLinkBlob, blob,
                 static_cast<std::int32_t>(GetPtrSize(blob)), ProductMode());
  }

  // The copy is limited to kRuleKeySize because the status follows the key directly in the record;
  // a longer key would run over it.
  if (RuleStatus(boxRule_) == 0) {
    PStrCopyLimit(boxRule_.bytes + kRuleRecordKey, newKey_, kRuleKeySize);
    if (RulesMsg2003KeyChanged(item_, &boxRule_) != 0) error = kKeyChangeRulesError;
  }
  return 0;
}
