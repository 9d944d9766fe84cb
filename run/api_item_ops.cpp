/*
 * Carries engine API calls over to the dialogs and to the frame-link, control-box, report, clone
 * and tag functions. An operation takes the sender's pointers and values from numbered slots,
 * calls one function and puts the outcome into the caller record as a 16-bit status. A null
 * pointer is dealt with here where this code reads through it; the others are passed on as they
 * come. The edit dialog alone works through shared state, a global context that is filled before
 * it opens and read after it closes.
 */
#include "run/api_item_ops.h"

#include "core/doc_watch.h"
#include "core/engine_services.h"
#include "core/product_mode.h"
#include "dialogs/db_defs_dialog.h"
#include "dialogs/edit_data_string_dialog.h"
#include "dialogs/modal_dialog.h"
#include "host/base/pm_string.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/object/interface_ptr.h"
#include "links/tag_display.h"
#include "reports/item_engine_ops.h"
#include "reports/preflight_clones.h"
#include "reports/tags_report.h"

namespace {

// For a callee that takes the reference by value: a null slot becomes the invalid reference
// instead of being read through.
UIDRef FrontOr(const UIDRef* reference) {
  return reference ? *reference : kInvalidUIDRef;
}

}  // namespace

std::int16_t VORAApiConvertTags(const UIDRef* document, ConstStr255Param text) {
  InterfacePtr<IDocument> doc = ApiDocument(document);
  if (!doc) return kApiNothing;
  // Only the length byte decides the direction; the characters of the text are not looked at.
  if (!text || text[0] == 0) {
    ConvertTextTagsToVarLinks(doc.get());
  } else {
    ConvertVarLinksToTextTags(doc.get());
  }
  return kApiDone;
}

void OpOpenDbDefsDialog(ModuleCallerRecord* caller, const ApiArgs&) {
  // The status is kApiDone whether the dialog ran or the lock kept it shut, so the sender cannot
  // tell the two apart.
  if (!CheckDataPreviewLock(true)) {
    // Starts at 0 because bit 0 is tested afterwards; a dialog that leaves it alone causes no
    // refresh.
    std::uint16_t refresh = 0;
    RunDbDefsDialog(&refresh);
    if (refresh & 1) VORARequestPanelRefresh();
  }
  SetCallerStatus(caller, kApiDone);
}

void OpSetFrameLinkOnItems(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  SetFrameLinkOnItems(
                      args.Pointer<const UIDList>(1), args.Pointer<const unsigned char>(2),
                      args.Pointer<const unsigned char>(3), args.Pointer<const unsigned char>(4),
                      args.Pointer<const std::uint8_t>(5), args.Pointer<const std::uint32_t>(6)));
}

void OpClearFrameLinksOnItems(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, ClearFrameLinksOnItems(args.Pointer<const UIDList>(1)));
}

void OpCollectControlBoxes(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  CollectControlBoxes(args.Pointer<const UIDRef>(1), args.Pointer<UIDList>(2)));
}

void OpCollectControlBoxesOnPages(ModuleCallerRecord* caller, const ApiArgs& args) {
  // Pointer slots and value slots are numbered apart: Pointer(1) and Value(1) are two different
  // arguments.
  SetCallerStatus(
      caller, CollectControlBoxesOnPages(args.Pointer<const UIDList>(1), args.Value(1),
                                         args.Value(2), args.Value(3), args.Pointer<UIDList>(2)));
}

void OpTagsReport(ModuleCallerRecord* caller, const ApiArgs& args) {
  const std::int32_t status =
      VORATagsReport(FrontOr(args.Pointer<const UIDRef>(1)), args.Pointer<PMString>(2),
                     args.Pointer<const std::uint16_t>(3), args.Pointer<const std::uint16_t>(4),
                     args.Pointer<const std::uint16_t>(5), args.Pointer<const std::uint16_t>(6),
                     args.Pointer<const std::uint16_t>(7));
  SetCallerStatus(caller, static_cast<std::int16_t>(status));
}

void OpCloneFromPreflightInfo(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* document = args.Pointer<const UIDRef>(1);
  SetCallerStatus(caller, document ? static_cast<std::int16_t>(CloneFromPreflightInfo(
                                         *document, args.Pointer<std::int16_t>(2)))
                                   : kApiFailed);
}

void OpProcessCloneList(ModuleCallerRecord* caller, const ApiArgs& args) {
  const auto* document = args.Pointer<const UIDRef>(1);
  SetCallerStatus(caller, document ? static_cast<std::int16_t>(
                                         ProcessCloneList(*document, args.Pointer<std::uint16_t>(2),
                                                          args.Pointer<const std::uint32_t>(3)))
                                   : kApiFailed);
}

void OpConvertTags(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiConvertTags(args.Pointer<const UIDRef>(1),
                                             args.Pointer<const unsigned char>(2)));
}

void OpEditDataString(ModuleCallerRecord* caller, const ApiArgs& args) {
  auto* dataString = args.Pointer<PMString>(1);
  if (!dataString) return SetCallerStatus(caller, kApiDone);
  EditDataStringContext& context = editDataStringContext;
  const auto* title = args.Pointer<const PMString>(2);
  context.title = title ? *title : PMString();
  context.dataString = *dataString;
  // The context outlives the call, so a cancel left from an earlier run would otherwise discard
  // this run's edited string.
  context.cancelled = 0;
  if (!OpenModalDialog(kVORAEditDataStringDialogViewId)) return SetCallerStatus(caller, kApiFailed);
  // The dialog edits the context's copy, so after Cancel or a failed opening the sender's string
  // is still as it came.
  if (context.cancelled == 0) *dataString = context.dataString;
  SetCallerStatus(caller, kApiDone);
}
