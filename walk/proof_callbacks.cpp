/*
 * Replaces linked content with proof text that names the link, or cuts linked text down to a
 * minimum for optimizing. Each job has a story callback for text links and a frame callback for
 * whole frames, and both proof callbacks build their text with VORAProofText. The accept step
 * decodes the link into members_, which the process step then reads. The optimize callbacks also
 * need the record definition, since the extraction record decides whether text may go. The process
 * steps answer 0 even where an edit fails, so one bad link does not end the walk.
 */
#include "walk/proof_callbacks.h"

#include "core/engine_globals.h"
#include "core/engine_services.h"
#include "core/product_mode.h"
#include "core/pstring.h"
#include "core/text_proof.h"
#include "data/ddf_records.h"
#include "host/doc/layout_utils.h"
#include "host/object/utils.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"
#include "run/asset_location.h"
#include "run/sibling_module_clients.h"
#include "walk/document_walker.h"
#include "walk/inline_item_visitor.h"

namespace {

PMString TranslatedKey(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The first byte is the length, so the characters start at p + 1 and need no terminator.
PMString FromPStr(ConstStr255Param p) {
  return PMString::FromPlatform(
      std::string_view(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(p[0])));
}

bool IsTextFrame(const UIDRef& item) {
  Utils<IPageItemTypeUtils> types;
  return types && types->IsTextFrame(item);
}

// The optimize refusals of a link or a frame: a locked link, a locked extraction record or
// one whose empty field keeps the old text.
bool KeepsText(const dbLinkRec& link, const ExtractionRecord& record) {
  // A nodata of 1 counts as a refusal whatever the field holds, because the field's value is not
  // looked at here.
  return link.lk != 0 || record.locked != 0 || record.nodata == 1;
}

// The story of the text frame but its first and its final character is deleted; 0 when
// there was nothing to delete.
ErrorCode TrimToFirstCharacter(ITextModel* model) {
  const std::int32_t length = model->TotalLength();
  // A story of 10 characters loses the 8 at positions 1 to 8 and keeps its first and last. Stories
  // of 2 characters or fewer are left as they are.
  if (length - 1 <= 1) return 0;
  const TextIndex start = 1;
  return DeleteTextRange(model, &start, length - 2);
}

}  // namespace

// A link to record "Price" with key "27" gives Price(27) between the chevrons. With key "1" it
// gives Price alone, unless proofShowsDefaultKey is set.
PMString VORAProofText(const dbLinkRec& link) {
  PMString text = TranslatedKey(kLeftChevronKey);
  text.Append(FromPStr(link.extractionRecord));
  static constexpr unsigned char kDefaultKey[] = {1, '1'};
  if (PStrCompare(link.key, kDefaultKey) != 0 || Globals().proofShowsDefaultKey != 0) {
    text.Append("(");
    text.Append(FromPStr(link.key));
    text.Append(")");
  }
  text.Append(TranslatedKey(kRightChevronKey));
  // The text now holds field names and keys, so it is marked as not to be translated again.
  text.SetTranslatable(false);
  return text;
}

// --- Story members --------------------------------------------------------------------------

std::int16_t VORAProofFamilyStoryCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

void VORAProofFamilyStoryCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                   IFrameCallback* frameCallback,
                                                   IStoryCallback* storyCallback) {
  ::VisitInlineItem(kInlineVisitProofForm, database, uid, {storyCallback, frameCallback, {}, {}},
                    AbortFlag());
}

VORAProofStoryCallback::VORAProofStoryCallback(std::int16_t progressFlag,
                                               std::uint32_t progressTotal,
                                               const PMString& taskText) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int32_t VORAProofStoryCallback::ProcessLink(ITextModel* model) {
  EngineErrorWord& error = Globals().errorWord;
  // An error already standing leaves the link unchanged, but it must still be skipped so that the
  // walk gets past it.
  if (error != 0) {
    SkipLink();
    return 0;
  }
  const PMString proof = VORAProofText(members_.linkRecord);
  // The linkAtSpanEnd_ part of the link stays out of the edit. With linkLength_ 10 and
  // linkAtSpanEnd_ 1, removable is 9: the 8 characters after the first are deleted, and the first
  // is left for the replacement below.
  const std::int32_t removable = linkLength_ - linkAtSpanEnd_;
  if (removable > 1) {
    const TextIndex rest = linkStart_ + 1;
    DeleteTextRange(model, &rest, removable - 1);
  }
  const TextIndex first = linkStart_;
  const ErrorCode result = ReplaceTextRange(model, &first, 1, proof, barcodeFlag_ != 0);
  // The walk is told the link's new length, the proof plus the part kept at the end, so that it
  // continues behind the inserted text.
  if (result == 0)
    LinkTextChanged(linkAtSpanEnd_ + proof.CharCount());
  else
    SkipLink();
  // Clears what the edits may have left in the error word; otherwise the test at the top would
  // skip every later link.
  error = 0;
  return 0;
}

VORAOptimizeStoryCallback::VORAOptimizeStoryCallback(std::int16_t progressFlag,
                                                     std::uint32_t progressTotal,
                                                     const PMString& taskText) {
  BeginConstruction();
  // Without the record definition the status stays 1, so the walk is refused before any text is
  // cut.
  if (!members_.Allocated() || !members_.LookupRecordDefinition()) return;
  progressTotal_ = static_cast<std::int32_t>(progressTotal);
  CompleteConstruction(progressFlag, taskText);
}

std::int32_t VORAOptimizeStoryCallback::ProcessLink(ITextModel* model) {
  // The lookup must come before KeepsText, which reads the extraction record that the lookup makes
  // current.
  if (Globals().errorWord != 0 || !members_.LookupExtractionRecord() ||
      KeepsText(members_.linkRecord, *members_.currentExtraction)) {
    SkipLink();
    return 0;
  }
  const std::int32_t removable = linkLength_ - linkAtSpanEnd_;
  bool cut = true;
  if (removable > 1) {
    const TextIndex rest = linkStart_ + 1;
    // The tag is cleared from the range before the text goes, and if clearing fails nothing is
    // deleted. With linkLength_ 10 and linkAtSpanEnd_ 1, 8 characters go and 2 remain.
    cut = ClearTextAttrOnRange(model, &rest, removable - 1, CurrentTagClass()) == 0 &&
          DeleteTextRange(model, &rest, removable - 1) == 0;
  }
  // Also reached when there was nothing to remove, as cut starts out true; the length reported is
  // then the one the link already had.
  if (cut)
    LinkTextChanged(linkAtSpanEnd_ + 1);
  else
    SkipLink();
  return 0;
}

// --- Frame members --------------------------------------------------------------------------

VORAProofFrameCallback::VORAProofFrameCallback(std::int16_t progressFlag,
                                               std::int32_t progressTotal, const PMString& taskText,
                                               std::int32_t frameKindMode) {
  BeginConstruction();
  // Stored before the first early return, so the mode is set even in a callback whose status stays
  // 1.
  frameKindMode_ = frameKindMode;
  if (!members_.Allocated()) return;
  progressTotal_ = progressTotal;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAProofFrameCallback::WantsFrame(const UIDRef* item, std::int16_t* /*abortFlag*/) {
  return FrameKindFilter(item);
}

std::int16_t VORAProofFrameCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORAProofFrameCallback::ProcessItem() {
  if (Globals().errorWord != 0) return 0;
  PMString proof = VORAProofText(members_.linkRecord);
  // An item that is not a text frame has no story to edit, so the proof is rendered into it as a
  // picture.
  if (!IsTextFrame(item_)) {
    RenderTextProofPicture(item_, proof, true, true);
    return 0;
  }
  // Added after the picture branch, so only text frames and barcode items carry this mark.
  proof.Append(TranslatedKey(kBoxTagProofKey));
  // For a barcode item the proof goes to the barcode module as its text, and the story is not
  // edited here.
  if (VORAIs2DBarcodeItem(item_, 0) != 0) {
    VORA2DBarcodeGenerateText(&item_, proof);
    return 0;
  }
  InterfacePtr<ITextModel> model = FrameStory(item_);
  if (!model) return 0;
  // Trimming first leaves at most the first and the final character. The replacement then takes
  // the first, so a story of 10 characters ends up as the proof followed by its old final
  // character.
  TrimToFirstCharacter(model.get());
  const TextIndex first = 0;
  ReplaceTextRange(model.get(), &first, 1, proof, workingFlag_ != 0);
  return 0;
}

VORAOptimizeTextFrameCallback::VORAOptimizeTextFrameCallback(std::int16_t progressFlag,
                                                             std::int32_t progressTotal,
                                                             const PMString& taskText,
                                                             std::int32_t frameKindMode) {
  BeginConstruction();
  frameKindMode_ = frameKindMode;
  // The record definition is needed because ProcessItem looks up each frame's extraction record;
  // without it the status stays 1.
  if (!members_.Allocated() || !members_.LookupRecordDefinition()) return;
  progressTotal_ = progressTotal;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAOptimizeTextFrameCallback::WantsFrame(const UIDRef* item,
                                                       std::int16_t* /*abortFlag*/) {
  return FrameKindFilter(item);
}

std::int16_t VORAOptimizeTextFrameCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORAOptimizeTextFrameCallback::ProcessItem() {
  if (!members_.LookupExtractionRecord()) return 0;
  const ExtractionRecord& record = *members_.currentExtraction;
  // Leaves the frame alone unless the item suits the link type of its extraction record.
  if (!TestItemForLinkType(item_, &record, true)) return 0;
  EngineErrorWord& error = Globals().errorWord;
  if (error != 0 || KeepsText(members_.linkRecord, record) || !IsTextFrame(item_)) return 0;
  InterfacePtr<ITextModel> model = FrameStory(item_);
  if (model) TrimToFirstCharacter(model.get());
  // Drops an error from trimming this frame, as a standing error would make the test above turn
  // away every later frame.
  error = 0;
  return 0;
}
