/*
 * Backs the story and frame callbacks with the link state they share and with the ways of taking
 * or refusing a link. An accept method first compares the tag's owner name with the one read at
 * construction, and the decoding forms then unflatten the blob into the one link record that is
 * reused for each link. Decoding results go into the engine error word, not into the return value.
 * The extraction look-up works on that record and on the definition found earlier, so
 * LookupRecordDefinition and a decoding call must come before it.
 */
#include "walk/callback_members.h"

#include <cstddef>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/ddf_model.h"
#include "host/object/interface_ptr.h"
#include "host/text/data_tag_attr.h"
#include "host/text/text_model.h"
#include "links/link_blob.h"
#include "walk/story_callback_base.h"

VORACallbackMembers::VORACallbackMembers() : ownerName(GetModuleName()) {
  // The record is cleared before the handle is made; clearing it afterwards could lose the handle
  // that the destructor disposes of.
  ClearLinkRecord(&linkRecord);
  linkRecord.auxKeys = NewHandle(0);
}

VORACallbackMembers::~VORACallbackMembers() {
  DisposeHandle(linkRecord.auxKeys);
}

bool VORACallbackMembers::LookupRecordDefinition() {
  EngineErrorWord& error = Globals().errorWord;
  // The word is passed in and overwritten with the result, so an error already standing can make
  // this answer false as well.
  error = FindRecordDefinition(GetActiveDbDefName(), &recordDefinition, error);
  return error == 0 && recordDefinition != nullptr;
}

bool VORACallbackMembers::LookupExtractionRecord() {
  // Reset first, so that a failed look-up cannot leave the extraction record of the previous link
  // in place.
  currentExtraction = nullptr;
  return FindExtractionRecord(recordDefinition, linkRecord.extractionRecord, &currentExtraction,
                              0) == 0 &&
         currentExtraction != nullptr;
}

bool VORACallbackMembers::OwnsTag(IPMUnknown* attribute) const {
  InterfacePtr<IVORADataTagAttr> tag(attribute, IID_IVORADATATAGATTR);
  return tag && tag->GetOwnerName() == ownerName;
}

std::int16_t VORACallbackMembers::DecodeTag(IPMUnknown* attribute) {
  // Used without a null test: both callers get here only after OwnsTag has found this interface on
  // the attribute.
  InterfacePtr<IVORADataTagAttr> tag(attribute, IID_IVORADATATAGATTR);
  // The blob stays the attribute's. A tag without one is a damaged link, as an empty blob
  // is: it must not pass for the link decoded before it.
  static constexpr unsigned char kNoBlob = 0;
  const void* blob = tag->GetData();
  const std::int32_t size = tag->GetDataSize();
  EngineErrorWord& error = Globals().errorWord;
  error = UnflattenLinkBlobBytes(blob != nullptr ? blob : &kNoBlob,
                                 blob != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0,
                                 &linkRecord, nullptr, nullptr, error);
  return 1;
}

std::int16_t VORACallbackMembers::AcceptOwnerForm(IPMUnknown* attribute) {
  if (!OwnsTag(attribute)) return 0;
  return DecodeTag(attribute);
}

std::int16_t VORACallbackMembers::AcceptStrictForm(const VORAStoryCallback& walk, ITextModel* model,
                                                   IPMUnknown* attribute) {
  if (model == nullptr || !OwnsTag(attribute)) return 0;
  const TextIndex position = walk.WalkPosition();
  const std::int32_t run = walk.RunLength();
  TextStoryThreadSpan span;
  // Example: a run of 1 at position 40 in a span ending at 41 is refused, while a run of 2 at 39
  // goes on. The sum is taken in 64 bits so that it cannot overflow.
  if (run < 2 && model->GetStoryThread(position, &span) &&
      std::int64_t{position} + run == span.End()) {
    return 0;
  }
  InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
      model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
  if (!owned) return 0;
  OwnedItemDataList anchored;
  owned->CollectOwnedItems(position, run, &anchored);
  if (!anchored.empty()) return 0;
  DecodeTag(attribute);
  // The pointer belonged to the link decoded before; LookupExtractionRecord has to be called again
  // for this one.
  currentExtraction = nullptr;
  return 1;
}

std::int16_t VORACallbackMembers::AcceptNameForm(IPMUnknown* attribute) const {
  return OwnsTag(attribute) ? 1 : 0;
}

std::int16_t VORACallbackMembers::AcceptLinkChunk(void* chunk) {
  if (chunk == nullptr) return 0;
  EngineErrorWord& error = Globals().errorWord;
  error = UnflattenLinkRecordHandle(chunk, 0, &linkRecord, error);
  currentExtraction = nullptr;
  return 1;
}

std::int16_t VORACallbackMembers::GetErrorInfo(std::int16_t* flag, StringPtr text) const {
  if (flag != nullptr) *flag = errorFlag;
  return text != nullptr ? PStrCopy(text, errorText) : 0;
}

ClassID CurrentTagClass() {
  std::uint32_t id = 0;
  // The result is dereferenced and copied into the ClassID before the local id goes out of scope.
  return ClassID{*GetModuleID(&id)};
}
