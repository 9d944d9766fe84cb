// The picture route of the frame pull: the value names a file, which is located (the asset
// table, the picture search folders, HTTP), then placed into the frame, with the prompts,
// markers and empty-field and missing-asset actions of missing and damaged files.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/engine_services.h"
#include "core/graphic_helper.h"
#include "core/graphic_placement.h"
#include "core/item_marks.h"
#include "core/layout_helper.h"
#include "core/link_text_tools.h"
#include "core/messages.h"
#include "core/placed_picture_match.h"
#include "core/prefs_block.h"
#include "core/text_proof.h"
#include "host/db/database.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "links/inline_tags.h"
#include "links/keyword_links.h"
#include "reports/asset_table.h"
#include "reports/item_data.h"
#include "reports/preflight_clones.h"
#include "reports/preflight_data.h"
#include "reports/preflight_objects.h"
#include "run/asset_location.h"
#include "run/placed_pictures.h"
#include "run/run_queries.h"
#include "run/run_state.h"
#include "ui/modal_alert_dialog.h"
#include "walk/pull_frame_callback.h"

using namespace pull_text;

namespace {

bool Unattended() {
  return Globals().unattendedRun != 0;
}

// The class of the frame's first child: what the frame shows; none without a child.
ClassID ContentKind(const UIDRef& frame) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  if (!hierarchy || hierarchy->GetChildCount() == 0) return ClassID{};
  InterfacePtr<IHierarchy> child(hierarchy->QueryChild(0));
  return child ? GetClass(child.get()) : ClassID{};
}

// The suffix must be given in lower case, as only the text's letters are lowered: "Plan.PDF"
// matches ".pdf", but a suffix ".PDF" would match nothing. The cast to unsigned char matters
// because tolower is undefined for negative values, which bytes of non-ASCII names can be.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  return std::equal(
      text.end() - static_cast<std::ptrdiff_t>(n), text.end(), suffix,
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The file into the frame with its fitting and alignment, the link kept up to date.
std::uint16_t PlaceInFrame(const UIDRef& frame, const PMString& path, std::uint16_t fitting,
                           std::int32_t page, std::uint16_t hAlign, std::uint16_t vAlign) {
  // PlaceFrameContent compares this result with the kFramePull values. A non-zero code outside
  // that set is handled there like a missing file, with the missing marker.
  return static_cast<std::uint16_t>(PlaceGraphicInFrame(
      frame.GetDataBase(), IDFile::FromUtf8(path.GetUtf8String()), frame.GetUID(), kInvalidUID, {},
      0, 1, 0, 0, static_cast<std::int16_t>(fitting), 1, page, static_cast<std::int16_t>(hAlign),
      static_cast<std::int16_t>(vAlign)));
}

}  // namespace

std::uint32_t VORAPullFrameCallback::PageNumber() const {
  // Unset (-1), 0 and negative rule numbers all give page 1; a rule's 4 gives 4.
  return pageAction_ > 0 ? static_cast<std::uint32_t>(pageAction_) : 1;
}

std::uint32_t* VORAPullFrameCallback::PromptFlag() const {
  // Text files and pictures have separate flags, so prompts can be turned off for one and stay on
  // for the other. The result may be null, which PlaceFrameContent takes as prompting on.
  const bool textFile = front_.extraction && front_.extraction->type == kExtractionTypeTextFile;
  return textFile ? textFilePromptFlag_ : picturePromptFlag_;
}

void VORAPullFrameCallback::WriteFrameText(const PMString& text, bool proofEmpty) {
  // Set first, so newText_ names the text even where nothing is drawn. An empty text empties a
  // text frame, but it replaces a graphic frame's content only with proofEmpty, which the markers
  // and substitution texts pass and the empty-field action does not.
  newText_ = text;
  newText_.SetTranslatable(false);
  // A frame without text cannot show an empty text.
  if (TextFrameUtils::IsTextFrame(item_))
    SetFrameStoryText(item_, newText_);
  else if (proofEmpty || !text.empty())
    PlaceTextProofInFrame(item_, newText_, true, PageNumber());
}

// --- Location -------------------------------------------------------------------------------

void VORAPullFrameCallback::Locate(const PMString& name) {
  // Cleared before the length check, so a name that is too long counts as not found. In that case
  // assetKind_ and assetIndex_ keep what they held before the call.
  found_ = 0;
  std::uint32_t kind = 0;
  std::uint32_t index = 0;
  // The bytes must be in the encoding that the flag passed below announces: UTF-8 for data type 1,
  // platform text otherwise.
  const std::string bytes = front_.dataType == 1 ? name.GetUtf8String() : name.GetPlatformString();
  // A name that does not fit is not found: it is never cut.
  if (bytes.size() + 1 > static_cast<std::size_t>(kAssetNameSize)) return;
  // The zero fill terminates the name. The longest name that passes the check above has
  // kAssetNameSize - 1 bytes and leaves one zero.
  std::string buffer(kAssetNameSize, '\0');
  std::memcpy(buffer.data(), bytes.data(), bytes.size());
  std::string located(kAssetNameSize, '\0');
  const PictureSearch& search = front_.definition->body.pictureSearch;
  const bool document = front_.extraction && front_.extraction->type == kExtractionTypeDocument;
  HttpTransferStatus status;
  // The outcome goes into the global error word, as this method returns nothing; LocatePicture
  // reads it there right after the call.
  Globals().errorWord = VORALocateAsset(
      item_.GetDataBase(), buffer.data(), front_.dataType == 1 ? kAssetNameUtf8 : 0,
      search.searchPath, search.subDirs, document && Prefs().SearchPlacedDocuments ? 1 : 0,
      PricingMode() ? 0 : 1, barcodeFileFlag_, front_.preflightPass ? 0 : 1, located.data(),
      &found_, &kind, &status, &index, Globals().errorWord);
  assetKind_ = kind;
  assetIndex_ = static_cast<std::int32_t>(index);
  // The located path replaces the name only on success. Otherwise newText_ keeps what the caller
  // put there, and prompts and markers show that name.
  if (found_) newText_ = PMString(std::string_view(located.c_str()));
  newText_.SetTranslatable(false);
}

EngineErrorWord VORAPullFrameCallback::LocatePicture(EngineErrorWord err) {
  // Pull kind 3 locates nothing, and PlaceFrameContent leaves it alone as well.
  if (err || front_.pullKind == 3) return err;
  if (Prefs().Use2DBarcodes) {
    // A 2D-barcode frame takes the picture of its barcode: the module's file replaces the
    // value. The preflight report asks for no file.
    const bool writes =
        front_.pullOn && front_.valuePresent && !front_.preflightPass && !front_.locked;
    err = VORAGet2DBarcodeFile(item_, GetRunState().runMode != kRunModePreflightReport ? 1 : 0,
                               writes ? FinalBarcode() : 0, &front_.value, &front_.valueLength,
                               &barcodeFileFlag_, 0, err);
    if (err) return err;
  }
  // Taken after the barcode step, which may have replaced the value with the name of the barcode's
  // file.
  newText_ = front_.ValueString();
  const ExtractionRecord* extraction = front_.extraction;
  fitting_ = extraction ? extraction->picturePosition : 0;
  hAlign_ = extraction ? extraction->hAlign : 0;
  vAlign_ = extraction ? extraction->vAlign : 0;
  // A page from the box rule has precedence. Without one the frame's own PDF page is used, but at
  // least 1: if the frame gives 0, page 1 is taken.
  if (pageAction_ == -1) pageAction_ = std::max(GetPDFPageNumber(item_), 1);
  // A value that is not in order names no file and is left to PlaceFrameContent. The one exception
  // is an empty field under nodata 3 with a text: that text is taken as a file name, and the state
  // goes back to 0 so that it is located and placed like any other.
  if (front_.valueState != 0) {
    if (!(front_.valueState == kRecordStateNoData && extraction && extraction->nodata == 3 &&
          !newText_.empty()))
      return 0;
    front_.valueState = 0;
  }
  Locate(newText_);
  if (Globals().errorWord) return Globals().errorWord;
  std::uint8_t active = 0;
  // Comes after Locate because the entry refers to the asset index found there.
  err = AddPreflightDataItem(extraction, 1, front_.value, front_.valueLength, front_.dataType,
                             assetIndex_, &active, err);
  if (front_.preflightPass)
    AddPreflightAssetUse(item_.GetUID(), static_cast<std::uint32_t>(assetIndex_), pageAction_);
  return err;
}

// Turns to the record's default picture when its own file is missing, in placing passes as well as
// in preflight. The return value tells whether there is now a file to place; callers come here
// with found_ at 0, so any missingasset other than 3 gives 0.
std::uint8_t VORAPullFrameCallback::RecordPreflightPicture() {
  const ExtractionRecord* extraction = front_.extraction;
  if (!extraction || extraction->missingasset != 3) return found_;
  const std::string fallback(
      extraction->missingassetstring,
      strnlen(extraction->missingassetstring, sizeof extraction->missingassetstring));
  if (fallback.empty()) {
    newText_ = PMString(kNoDefaultPictureText);
    newText_.SetTranslatable(false);
    return found_;
  }
  // Reset first, so a default name too long for Locate does not leave the index of the earlier
  // search behind.
  assetIndex_ = -1;
  const PMString path(std::string_view{fallback});
  newText_ = path;
  Locate(path);
  // Names the default picture, not the record's file, so the marker shows what was looked for
  // last.
  if (!found_) newText_ = path;
  newText_.SetTranslatable(false);
  std::uint8_t active = 0;
  Globals().errorWord = AddPreflightDataItem(
      extraction, 1, fallback.data(), static_cast<std::uint32_t>(fallback.size()), front_.dataType,
      assetIndex_, &active, Globals().errorWord);
  if (front_.preflightPass)
    AddPreflightAssetUse(item_.GetUID(), static_cast<std::uint32_t>(assetIndex_),
                         static_cast<std::int32_t>(assetKind_));
  return found_;
}

// --- Placing --------------------------------------------------------------------------------

std::int16_t VORAPullFrameCallback::ReadPlacedLinkName() {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item_);
  // Returning 0 makes PlaceFrameContent leave the frame alone. A frame that merely shows nothing,
  // or whose content has no graphic data, returns 1 with an empty old text.
  if (!hierarchy) return 0;
  oldText_.clear();
  oldText_.SetTranslatable(false);
  if (hierarchy->GetChildCount() == 0) return 1;
  InterfacePtr<IHierarchy> child(hierarchy->QueryChild(0));
  InterfacePtr<IGraphicData> graphic(child, IID_IGRAPHICDATA);
  if (!graphic) return 1;
  const std::string path = graphic->GetFile().GetUtf8Path();
  // Cuts the path after its last separator in either style: "C:\art\logo.pdf" gives "logo.pdf",
  // and a path without separators is kept whole.
  const std::size_t slash = path.find_last_of("\\/:");
  oldText_ = PMString(std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1));
  oldText_.SetTranslatable(false);
  return 1;
}

EngineErrorWord VORAPullFrameCallback::PlaceFrameContent(EngineErrorWord err) {
  if (err || front_.pullKind == 3 || item_.GetUID() == kInvalidUID) return err;
  // Must happen before anything is placed, since placing replaces the content the old name is read
  // from.
  if (!ReadPlacedLinkName()) return 0;
  const bool writes =
      front_.pullOn && front_.valuePresent && !front_.preflightPass && !front_.locked;
  const bool textFrame = TextFrameUtils::IsTextFrame(item_);
  const ExtractionRecord* extraction = front_.extraction;
  if (front_.valueState != 0) {
    if (!writes) {
      // Old and new text are made equal, so the report shows no change for a frame that was not
      // written.
      newText_ = oldText_;
    } else if (front_.valueState == kRecordStateNoData) {
      const std::uint16_t action = extraction ? extraction->nodata : 0;
      // Action 2 asks and then deletes or writes the "deleted" text; 0 and 3 write the value's
      // text. Action 3 arrives here only with an empty text, because LocatePicture has turned any
      // other into a file name, so it empties a text frame and leaves a graphic one as it is.
      if (action == 2)
        AskAndDelete(kBoxDeletedStringKey,
                     [this](const PMString& message) { WriteFrameText(message, false); });
      else if (action == 0 || action == 3)
        WriteFrameText(front_.ValueString(), false);
    } else if (front_.valueState == kRecordStateNoMatch ||
               front_.valueState == kRecordStateBadTag) {
      const int entry =
          front_.valueState == kRecordStateNoMatch ? kSubstitutionNoMatch : kSubstitutionBadTag;
      const int set = textFrame ? kTextLinkSubstitutions : kPictureLinkSubstitutions;
      // An enabled substitution is written even when its text is empty; a graphic frame then shows
      // an empty proof instead of its old picture.
      if (Prefs().substitutionTexts[set].entries[entry].enabled)
        WriteFrameText(front_.ValueString(), true);
    }
    frameStatus_ = kFramePullDone;
    return 0;
  }

  std::uint32_t* flag = PromptFlag();
  const bool promptOn = flag ? *flag != 0 : true;
  // The file prompt needs the preference, a flag that is still on, and either an attended run or
  // one that allows alerts.
  const bool prompt =
      Prefs().PromptOnFileErrors && promptOn && (!Unattended() || Globals().alertsAllowed);
  std::uint16_t out = 0;
  // Unlike `writes`, this ignores the preflight pass, so that PlaceFrameFile can still record
  // missing files there without placing any.
  const bool placeAllowed = front_.pullOn && front_.valuePresent && !front_.locked;
  frameStatus_ = PlaceFrameFile(placeAllowed ? 1 : 0, front_.preflightPass, prompt ? 1 : 0, &out);
  if (frameStatus_ == kFramePullDone) return 0;
  // Comes from a placed document that could not be imported. The walk is stopped and the run's
  // last error set, and the frame gets no marker.
  if (frameStatus_ == kFramePullAbort) {
    SetAbortBit(abortFlag_);
    VORARunSetLastError(kFramePullImportRunError);
    return 0;
  }
  if (frameStatus_ == kFramePullDamaged && !Unattended() && Prefs().PromptOnFileErrors &&
      promptOn) {
    const std::string name = newText_.GetUtf8String();
    const PMString file(std::string_view{name});
    const std::int16_t answer =
        VORAPromptDialogKey(EndsWithNoCase(name, ".pdf") ? kPdfPlaceErrorKey : kFilePlaceErrorKey,
                            &file, nullptr, nullptr);
    // Aborting leaves before the marking below, so the frame keeps whatever the failed placement
    // left in it.
    if (answer == kPromptAbort) {
      SetAbortBit(abortFlag_);
      return 0;
    }
    if (answer == kPromptNoPrompt && picturePromptFlag_) *picturePromptFlag_ = 0;
  }
  // In preflight, or for a locked link, frameStatus_ is kept for GetResult but the frame itself is
  // not touched.
  if (!writes) return 0;
  const bool placedBadly = frameStatus_ == kFramePullDamaged || frameStatus_ == kFramePullWrongPage;
  // Damaged files and wrong pages are marked whatever the preference says. For a missing file this
  // test comes before missingasset is looked at, so with the preference off the frame stays as it
  // is.
  if (!Prefs().MarkMissingPictures && !placedBadly) return 0;
  const std::uint16_t missingAction = extraction ? extraction->missingasset : 0;
  // These actions apply to missing files only: 1 leaves the frame unmarked, 2 deletes it without
  // asking. A damaged file or wrong page goes on to the marker.
  if ((missingAction == 1 || missingAction == 2) && !placedBadly) {
    if (missingAction == 2) {
      DeletePageItems(item_);
      deleted_ = 1;
    }
    return 0;
  }
  MarkFrame();
  return 0;
}

void VORAPullFrameCallback::MarkFrame() {
  const PMString path = newText_;
  PMString marker;
  if (frameStatus_ == kFramePullWrongPage) {
    marker = PMString(kPdfPageImportErrorKey, PMString::kTranslateDuringCall);
    marker.Translate();
    PMString page;
    page.AppendNumber(static_cast<std::int32_t>(PageNumber()));
    // Page and path fill the translated message in that order; the other two cases simply put a
    // fixed marker before the path, as in "<MISSING!> logo.pdf".
    VORAReplaceMessageArgs(marker, &page, &path, nullptr);
  } else {
    marker = PMString(frameStatus_ == kFramePullDamaged ? kDamagedMarker : kMissingMarker);
    marker.Append(path);
  }
  marker.SetTranslatable(false);
  const PMString placedName = newText_;
  WriteFrameText(marker, true);
  // The report and the run's lists name the file, not the marker.
  newText_ = placedName;
}

std::uint16_t VORAPullFrameCallback::PlaceFrameFile(std::uint8_t placeAllowed,
                                                    std::uint8_t preflight, std::uint8_t prompt,
                                                    std::uint16_t* out) {
  if (out) *out = 0;
  if (preflight) {
    // Nothing is placed in preflight. A default picture is recorded if the record has one, but the
    // frame still counts as missing.
    if (placeAllowed && !found_) {
      RecordPreflightPicture();
      return kFramePullMissing;
    }
    newText_ = oldText_;
    return kFramePullDone;
  }
  if (!placeAllowed) {
    // Makes the report see no change, as in the preflight branch above.
    newText_ = oldText_;
    return kFramePullDone;
  }
  if (!found_) {
    // With nobody to ask, the frame counts as missing at once; neither the prompt nor the default
    // picture is tried.
    if (Unattended() && !Globals().alertsAllowed) return kFramePullMissing;
    if (prompt) {
      // A substitute text standing in for a name is no real file, so it is not prompted for unless
      // unmatched keys are to be reported.
      if (!Prefs().ReportUnmatchedKeys && VORAIsSubstituteName(newText_)) return kFramePullMissing;
      const std::string path = newText_.GetUtf8String();
      Str255 name = {};
      // The dialog's copy is cut to 255 bytes; newText_ keeps the full path for placing and
      // marking.
      SetPStr(name, path, 255);
      FilePromptRecord record;
      record.number = static_cast<std::uint32_t>(front_.recordNumber);
      if (front_.extraction) CopyPStr(record.text, front_.extraction->name);
      const PMString message(kMissingFileMessageKey, PMString::kTranslateDuringCall);
      const std::int16_t answer = VORAFilePromptDialog(message, nullptr, name, &record);
      conflictAnswer_ = answer;
      // Returns the done status, so that PlaceFrameContent neither marks the frame nor sets the
      // run's last error. The abort bit alone stops the walk.
      if (answer == kPromptAbort) {
        SetAbortBit(abortFlag_);
        return kFramePullDone;
      }
      // Turns off later prompts only. This frame goes on below and still gets the default picture
      // if there is one.
      if (answer == kPromptNoPrompt) {
        const bool textFile =
            front_.extraction && front_.extraction->type == kExtractionTypeTextFile;
        std::uint32_t* flag =
            textFile && textFilePromptFlag_ ? textFilePromptFlag_ : picturePromptFlag_;
        if (flag) *flag = 0;
      }
      if (answer == kPromptChooseFile) {
        newText_ = ModalAlertChosenPath;
        newText_.SetTranslatable(false);
        const std::string chosen = newText_.GetUtf8String();
        // The chosen file has not been through Locate, so its kind is told from its extension:
        // ".indd" and ".gp" are documents, everything else a plain file.
        assetKind_ = EndsWithNoCase(chosen, ".indd") || EndsWithNoCase(chosen, ".gp")
                         ? kAssetKindDocument
                         : kAssetKindFile;
        std::uint32_t index = 0;
        // Registered as UTF-8 whatever the record's data type, because the chosen path was just
        // taken as UTF-8.
        AddAssetRecord(chosen.c_str(), chosen.c_str(), kAssetNameUtf8, assetKind_, nullptr, &index);
        assetIndex_ = static_cast<std::int32_t>(index);
        found_ = 1;
      } else if (!RecordPreflightPicture()) {
        return kFramePullMissing;
      }
    } else if (!RecordPreflightPicture()) {
      return kFramePullMissing;
    }
  }
  // On each path that gets here found_ is set and newText_ holds the file to place: the located
  // one, the chosen one or the default picture.
  return PlaceFile();
}

std::uint16_t VORAPullFrameCallback::PlaceFile() {
  // Taken before placing, to tell afterwards whether the frame shows another kind of content.
  const ClassID before = ContentKind(item_);
  const std::uint16_t type = front_.extraction ? front_.extraction->type : 0;
  const std::int32_t page = static_cast<std::int32_t>(PageNumber());
  std::uint16_t status = kFramePullDone;
  const bool group = Utils<IPageItemTypeUtils>() && Utils<IPageItemTypeUtils>()->IsGroup(item_);
  if (Globals().recordPlacedPictures && !group && type != kExtractionTypeDocument) {
    std::int32_t index = -1;
    // A picture already recorded with the same file, fitting and page is not placed again: the
    // frame just stores the index of that entry. Otherwise it is placed and recorded, and the
    // frame stores the new index with 1 instead of 0 as the last argument.
    if (VORAFindGroupPictureEntryForFile(item_, IDFile::FromUtf8(newText_.GetUtf8String()),
                                         fitting_, &index, static_cast<std::uint32_t>(page))) {
      VORAPutGroupPictureIndex(item_, static_cast<std::uint32_t>(index), 0);
    } else {
      status = PlaceInFrame(item_, newText_, fitting_, page, hAlign_, vAlign_);
      // A frame that still shows nothing after placing is not recorded, so no later frame can
      // refer to it.
      if (ContentKind(item_) != ClassID{}) {
        const std::int32_t recorded = RecordPlacedPictureFile(
            item_, IDFile::FromUtf8(newText_.GetUtf8String()), fitting_, page);
        if (recorded >= 0) VORAPutGroupPictureIndex(item_, static_cast<std::uint32_t>(recorded), 1);
      }
    }
  } else if (type != kExtractionTypeDocument) {
    // If a clone from preflight serves the frame, nothing is placed and the status stays done.
    if (!ApplyPreflightCloneForPicture(item_, IDFile::FromUtf8(newText_.GetUtf8String()), nullptr))
      status = PlaceInFrame(item_, newText_, fitting_, page, hAlign_, vAlign_);
    // Frames on this list are refused by AcceptData from then on. An empty frame that received a
    // picture is added; one whose picture was replaced by another of the same class is not.
    if (ContentKind(item_) != before && Globals().runPlacedGroupsList)
      Globals().runPlacedGroupsList->Append(item_.GetUID());
  } else {
    const std::string path = newText_.GetUtf8String();
    const IDFile file = IDFile::FromUtf8(path);
    std::int32_t count = 0;
    // A non-zero result shows the alert, made of two translated parts around the path, and returns
    // the abort status, for which PlaceFrameContent stops the walk.
    if (VORAPlaceGroupPicture(item_, static_cast<std::int16_t>(assetKind_), &file, path.c_str(),
                              nullptr, nullptr, keyLabel_, &count, front_.extraction,
                              nullptr) != 0) {
      PMString alert(kGroupPictureErrPart1Key, PMString::kTranslateDuringCall);
      alert.Translate();
      alert.Append(PMString(std::string_view{path}));
      PMString second(kGroupPictureErrPart2Key, PMString::kTranslateDuringCall);
      second.Translate();
      alert.Append(second);
      alert.SetTranslatable(false);
      VORAErrorAlertPM(alert);
      return kFramePullAbort;
    }
    // The placed items add to the work still ahead, so the progress total grows by their number.
    progressTotal_ += count;
    // The extraction record cannot be null here, because a null record gives type 0 above and
    // never reaches the document branch.
    if (front_.extraction->importPosition == 1) Globals().walkSiblingAdjustment += count;
  }
  if (type == kExtractionTypeTextFile) {
    ApplyInlineTagsInFrame(item_);
    // Keys in the imported text become keyLabel_, the key this frame's own value was fetched with.
    ChangeKeysInImportedTextFrame(item_, keyLabel_);
  }
  return status;
}
