#include "walk/frame_pull_pending.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/layout_helper.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/object/utils.h"
#include "run/placed_pictures.h"

namespace frame_pull_pending {

Hooks& PendingHooks() {
  static Hooks hooks;
  return hooks;
}

void ResetForTesting() {
  PendingHooks() = Hooks();
}

std::uint16_t PlaceGraphicInFrame(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                                  std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign) {
  if (PendingHooks().placeGraphicInFrame)
    return PendingHooks().placeGraphicInFrame(frame, path, fitting, page, hAlign, vAlign);
  IDataBase* database = frame.GetDataBase();
  PMString uri;
  if (!database || !Utils<IURIUtils>() ||
      !Utils<IURIUtils>()->IDFileToURI(IDFile::FromUtf8(path.GetUtf8String()), uri))
    return 1001;
  // A failed command leaves the host's error code set; the walk goes on with the next
  // frame, so it is cleared.
  const auto failed = [] {
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return std::uint16_t{1001};
  };
  InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportFileCmdBoss));
  InterfacePtr<IImportFileCmdData> data(import, IID_IIMPORTFILECMDDATA);
  if (!data) return failed();
  data->Set(database, uri, kSuppressUI, 1, 0, 0, 0);
  if (CmdUtils::ProcessCommand(import) != kSuccess || import->GetItemList().IsEmpty())
    return failed();
  const UID item = import->GetItemList().At(0);
  InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceIntoFrameCmdBoss));
  InterfacePtr<IPlaceIntoFrameCmdData> into(place, IID_IPLACEINTOFRAMECMDDATA);
  if (!into) return failed();
  into->Set(database, frame.GetUID(), item, 0);
  if (CmdUtils::ProcessCommand(place) != kSuccess) return failed();
  InterfacePtr<IPlacedPDFData> pdf = InstantiateUID<IPlacedPDFData>(UIDRef(database, item));
  if (pdf && pdf->GetPageCount() > 1 && pdf->GetPageIndex() != page - 1) return 1002;
  return 0;
}

std::int32_t VORAGetModuleLinkData(const UIDRef&, std::int32_t, char**, std::uint32_t*) {
  return 1;
}

bool VORAFindGroupPictureEntryForFile(const UIDRef& frame, const PMString& path,
                                      std::uint16_t fitting, std::int32_t page,
                                      std::int32_t* index) {
  PlacedPictureList& list = PlacedPictures();
  const std::uint32_t count = list.Count();
  const std::int32_t made = RecordPlacedPicture(frame, path, fitting, page);
  if (made < 0) return false;
  const PlacedPictureRecord probe = list[static_cast<std::uint32_t>(made)];
  list.Destroy(static_cast<std::uint32_t>(made), list.Count());
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-8; };
  // PMRect's comparison holds within the same tolerance.
  const auto sameRect = [](const PMRect& a, const PMRect& b) { return a == b; };
  const auto foldedPath = [](const PMString& text) {
    std::string bytes = text.GetUtf8String();
    for (char& c : bytes) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return bytes;
  };
  for (std::uint32_t n = 0; n < count; ++n) {
    const PlacedPictureRecord& record = list[n];
    bool same = record.placement == probe.placement && record.page == probe.page &&
                record.pageIndex == probe.pageIndex && record.frameClass == probe.frameClass &&
                sameRect(record.frameBounds, probe.frameBounds) &&
                foldedPath(record.path) == foldedPath(probe.path);
    for (int v = 0; same && v < kPlacedTransformValueCount; ++v)
      same = near(record.frameValues[v], probe.frameValues[v]);
    if (same) {
      *index = static_cast<std::int32_t>(n);
      return true;
    }
  }
  return false;
}

}  // namespace frame_pull_pending
