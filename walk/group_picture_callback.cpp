/*
 * Filters each linked frame through cheap record tests first, then asks the group picture module
 * about it with message 58, then perhaps asks the user, and has message 59 do the deletion. Every
 * path answers 0, so a cancelled dialog reaches the walk only through the abort flag.
 */
#include "walk/group_picture_callback.h"

#include "core/engine_globals.h"
#include "data/ddf_records.h"
#include "dialogs/delete_group_picture_dialog.h"
#include "host/doc/layout_utils.h"
#include "host/object/utils.h"
#include "run/sibling_module_clients.h"
#include "ui/widget_ops.h"

namespace {

// With action 1 the pull keeps a frame's content when its field is empty.
constexpr std::uint16_t kNoDataKeepsContent = 1;

// The user's answer: true to delete. A dialog that cannot be opened counts as cancelled.
bool AskToDelete(std::int16_t* askNoMore) {
  // The dialog gets at its results through two globals, one of them pointing at this local
  // variable. Both are set back to null before returning, since the local ends with this call.
  std::int32_t answer = kDeleteGpAnswerDelete;
  DeleteGpDialogAnswer = &answer;
  DeleteGpDialogAskNoMore = askNoMore;
  const std::int32_t opened = OpenDialogById(kVORADeleteGpDialogViewId, 1, 0, -1, -1, 0);
  DeleteGpDialogAnswer = nullptr;
  DeleteGpDialogAskNoMore = nullptr;
  return opened != 0 && answer == kDeleteGpAnswerDelete;
}

}  // namespace

std::int32_t VORADeleteGroupPictureCallback::ProcessItem() {
  if (!members_.LookupExtractionRecord()) return 0;
  Utils<IPageItemTypeUtils> types;
  if (types && types->IsTextFrame(item_)) return 0;
  const ExtractionRecord& extraction = *members_.currentExtraction;
  if (Globals().errorWord != 0 || members_.linkRecord.lk != 0 || extraction.locked != 0) return 0;

  std::uint8_t isGroupPicture = 0;
  std::uint8_t isItsPicture = 0;
  if (VORAGroupPictureMsg58(&item_, &isGroupPicture, &isItsPicture) != 0 || !isGroupPicture ||
      !isItsPicture)
    return 0;
  // The dialog opens only as the last of these tests. Once askNoMore_ is set, later frames of this
  // kind are deleted without a question.
  if (extraction.nodata == kNoDataKeepsContent && askNoMore_ == 0 && !AskToDelete(&askNoMore_)) {
    if (abortFlag_ != nullptr) *abortFlag_ = 1;
    return 0;
  }
  VORAGroupPictureMsg59(&item_);
  return 0;
}
