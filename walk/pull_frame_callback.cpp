/*
 * Writes one record's value into one linked frame at a time, as text or through the picture route.
 * WantsFrame picks the frame and reads a PDF page from its box rule, AcceptData takes in the link
 * and clears the per-frame state, ProcessItem runs the steps, and GetResult passes on what the
 * frame gave. The steps share front_, which holds the record, value and state, and they hand a
 * pending error on instead of acting. Text ranges, old and new text and frameStatus_ are left in
 * members for the rule actions, the report and GetResult, so these must run after the route has
 * written.
 */
#include "walk/pull_frame_callback.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>

#include "core/engine_services.h"
#include "core/geometry.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/ddf_model.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/ids/layout_ids.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/keyword_links.h"
#include "links/link_blob.h"
#include "links/rules_client.h"
#include "reports/item_data.h"
#include "reports/link_report.h"
#include "reports/story_text.h"
#include "reports/value_import.h"
#include "run/asset_location.h"
#include "run/page_map.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_state.h"
#include "run/sibling_module_clients.h"
#include "walk/pull_text_attributes.h"

using namespace pull_text;

// --- Construction ---------------------------------------------------------------------------

VORAPullFrameCallback::VORAPullFrameCallback(
    std::uint16_t showProgress, std::int32_t total, const PMString& progressKey,
    std::uint32_t frameMode, std::uint16_t* pulledFlag, std::uint32_t* picturePromptFlag,
    std::uint32_t* textFilePromptFlag, RecordDefinition* definition, OpenSourceRecord* source,
    std::uint16_t sourceStatus, ConstStr255Param sourceMessage, std::uint16_t dataType) {
  // CompleteConstruction is reached only when the front has opened, both action blocks exist and
  // the members are allocated. Each early return leaves it out, which is why the caller has to ask
  // GetStatus before walking.
  BeginConstruction();
  oldText_.SetTranslatable(false);
  newText_.SetTranslatable(false);
  if (!front_.Open(definition, source, sourceStatus, sourceMessage, dataType)) return;
  boxActions_ = NewPtrClear(static_cast<std::int32_t>(kRuleActionBlockSize));
  linkActions_ = NewPtrClear(static_cast<std::int32_t>(kRuleActionBlockSize));
  if (!boxActions_ || !linkActions_ || !members_.Allocated()) return;
  frameMode_ = frameMode;
  // Any mode but 0 to 2 takes no frame.
  frameKindMode_ = frameMode <= 2 ? static_cast<std::int32_t>(frameMode) : -1;
  // The three flags belong to the caller and are kept as pointers, so they must outlive this
  // callback.
  pulledFlag_ = pulledFlag;
  picturePromptFlag_ = picturePromptFlag;
  textFilePromptFlag_ = textFilePromptFlag;
  progressTotal_ = total;
  CompleteConstruction(static_cast<std::int16_t>(showProgress), progressKey);
}

// The action blocks are owned here, and copying is deleted in the class, so each block is disposed
// once.
VORAPullFrameCallback::~VORAPullFrameCallback() {
  DisposePtr(boxActions_);
  DisposePtr(linkActions_);
}

void VORAPullFrameCallback::GetErrorInfo(std::uint16_t* status, StringPtr message) const {
  front_.GetErrorInfo(status, message);
}

// Rules and delete actions can remove the frame while it is being handled. The UID is therefore
// checked against its database again before later steps touch the frame.
bool VORAPullFrameCallback::IsItemUsable() const {
  IDataBase* database = item_.GetDataBase();
  return database != nullptr && database->IsValidUID(item_.GetUID());
}

// --- The frame's offer ----------------------------------------------------------------------

std::int16_t VORAPullFrameCallback::WantsFrame(const UIDRef* item, std::int16_t* abortFlag) {
  // -1 means that no rule named a page. ResetFrameState leaves this member alone, because the page
  // found below must still be there when LocatePicture and PlaceFile run.
  pageAction_ = -1;
  if (pulledFlag_) *pulledFlag_ = 0;
  if (!FrameKindFilter(item)) return 0;
  // Without pulling or without rules the frame is taken as it is, and LocatePicture later picks
  // the page from the frame itself.
  if (!front_.pullOn || !Prefs().RulesEnabled) return 1;
  // Clearing the leading 16-bit word is enough to start afresh; the old entries behind it stay in
  // memory.
  std::memset(boxActions_, 0, sizeof(std::int16_t));
  if (RunBoxRules(*item, front_.pullKind, front_.source, boxActions_, front_.preflightPass) < 0)
    SetAbortBit(abortFlag);
  // The rule may have deleted the frame.
  if (!IsItemUsable()) return 0;
  // The rule's page number is the PDF page the frame takes, in the preflight pass, which
  // records it, and in the passes that place it alike.
  const auto* block = static_cast<const unsigned char*>(boxActions_);
  const std::int16_t count = CountRuleActions(boxActions_);
  for (std::int16_t n = 0; n < count; ++n) {
    const unsigned char* entry = block + kRuleActionFirstEntry + n * kRuleActionEntrySize;
    std::uint16_t type = 0;
    // The type is copied out bytewise, so the entry need not be aligned for a 16-bit read.
    std::memcpy(&type, entry, sizeof type);
    if (type != kRuleActionPageNumber) continue;
    const char* data = reinterpret_cast<const char*>(entry + kRuleActionDataOffset);
    // The text may fill its field without a terminator, so the field's size bounds the search.
    const std::size_t length = strnlen(data, kRuleActionEntrySize - kRuleActionDataOffset);
    std::int32_t number = 0;
    const auto [end, ec] = std::from_chars(data, data + length, number);
    // The whole text must be a number: "12" gives page 12, while "12a" and an empty text leave
    // pageAction_ as it was. With several page entries the last valid one wins.
    if (ec == std::errc() && end == data + length && length > 0) pageAction_ = number;
  }
  return 1;
}

// Called for accepted frames only, before anything is fetched. A new per-frame member belongs here
// unless, like pageAction_, it is set while the frame is still being offered.
void VORAPullFrameCallback::ResetFrameState() {
  front_.ResetLink();
  importKind_ = 0;
  barcodeFileFlag_ = 0;
  std::memset(linkActions_, 0, sizeof(std::int16_t));
  conflictAnswer_ = -1;
  assetIndex_ = -1;
  found_ = 0;
  assetKind_ = 0;
  textRoute_ = 0;
  frameStatus_ = kFramePullDone;
  deleted_ = 0;
  barcodeResult_ = 0;
  rangeStart_ = rangeLength_ = 0;
  oldText_.clear();
  newText_.clear();
}

// A refused frame returns before the reset, so FrameStatus and NewText still describe the last
// accepted one. Frames on the run's placed list are refused because PlaceFile has already filled
// them in this run.
std::int16_t VORAPullFrameCallback::AcceptData(void* chunk) {
  if (!chunk) return 0;
  if (const UIDList* placed = Globals().runPlacedGroupsList;
      placed && placed->Contains(item_.GetUID()))
    return 0;
  if (members_.AcceptLinkChunk(chunk) != 1) return 0;
  ResetFrameState();
  return 1;
}

// --- The pipeline ---------------------------------------------------------------------------

std::int32_t VORAPullFrameCallback::ProcessItem() {
  // A reference to the global error word: each assignment below is at once visible to code that
  // reads the global. The method itself returns 0, so errors travel through this word alone.
  EngineErrorWord& err = Globals().errorWord;
  // Set before ResolveLink can decline the frame, so GetResult reports a declined frame as seen
  // too.
  frameSeen_ = 1;
  std::int16_t pull = 0;
  std::int16_t textRoute = 0;
  err = ResolveLink(&pull, &textRoute, err);
  // FetchValue has not run for this frame yet, so this return leaves no value of its own behind.
  if (!pull) return 0;
  textRoute_ = static_cast<std::uint8_t>(textRoute);
  err = FetchValue(err);
  err = front_.DecorateValue(item_, err);
  err = front_.ApplyLinkRules(item_, linkActions_, abortFlag_, err);
  if (!err) err = front_.CheckValueState(abortFlag_, err);
  if (!err && front_.extraction && front_.value) {
    std::int16_t barcodeFlag = 0;
    // The keyword may replace the value and its length, so this has to come before either route
    // reads them. The result is kept for the barcode font, which can be applied only once the text
    // is in the frame.
    barcodeResult_ = ExpandBarcodeKeyword(front_.extraction->name, &front_.value,
                                          &front_.valueLength, &barcodeFlag, front_.valueState, 1,
                                          front_.dataType == 1 ? 1 : 0, &front_.platformEncoded, 0);
  }
  if (!textRoute_) {
    err = LocatePicture(err);
    err = PlaceFrameContent(err);
  } else {
    err = PullTextRoute(err);
  }
  // A delete action may have removed the frame, and rule actions need one that still exists. The
  // report below runs either way, since a deletion is itself a change to report.
  if (IsItemUsable() && !deleted_) RunRuleActions(err);
  err = ReportLinkChange(err);
  // Reached with or without an error, because the steps above pass errors on instead of leaving
  // the method.
  front_.FreeValue();
  front_.platformEncoded = 0;
  return 0;
}

EngineErrorWord VORAPullFrameCallback::ResolveLink(std::int16_t* pull, std::int16_t* textRoute,
                                                   EngineErrorWord err) {
  *pull = 0;
  if (err) return err;
  *pull = 1;
  // *pull is already 1 here, so a failed lookup goes on through ProcessItem with the error set,
  // and the later steps pass it along.
  err = FindExtractionRecord(front_.definition, link_.extractionRecord, &front_.extraction, err);
  if (err) return err;
  // A graphic frame takes the picture route whatever its link, with or without a picture.
  *textRoute = !IsEmptyGraphicFrame(item_) &&
                       TestItemForLinkType(item_, front_.extraction, Prefs().Use2DBarcodes != 0)
                   ? 1
                   : 0;
  const ExtractionRecord* extraction = front_.extraction;
  // For pull kind 1 the work is split over two cycles. A link of kind 1 or 2 asks for another
  // cycle and is skipped in the first, then gets its key in the second; links of other kinds are
  // pulled in the first cycle and skipped in the second.
  if (front_.pullKind == 1 && extraction) {
    const std::uint16_t kind = extraction->magicKey.values[0];
    const bool secondCycle = Globals().secondCycleFlag != 0;
    if (kind == 1 || kind == 2) {
      ++Globals().anotherCycleWanted;
      if (!secondCycle) {
        *pull = 0;
        return 0;
      }
      // Set beforehand, so the link has a defined key even if FindOccurrenceKey writes none.
      SetPStr(link_.key, kNoLinkKey, kLinkKeyMaxLength);
      front_.FindOccurrenceKey(kind, item_, link_.key);
      // The resolved key is stored on the frame.
      void* blob = nullptr;
      err = FlattenLinkRecord(&link_, &blob, err);
      if (err) return err;
      PutSlugChunk(item_, kSlugKindPageItem, dataKey_, blob,
                   static_cast<std::int32_t>(GetPtrSize(blob)),
                   static_cast<std::int16_t>(Globals().productMode));
      DisposePtr(blob);
    } else if (secondCycle) {
      *pull = 0;
      return 0;
    }
  }
  // When preflight is limited to file links, a text-route link has nothing to record and is
  // dropped before its value is fetched.
  if (front_.pullKind == 2 && front_.preflightPass && Prefs().PreflightFileLinksOnly && *textRoute)
    *pull = 0;
  return 0;
}

EngineErrorWord VORAPullFrameCallback::FetchValue(EngineErrorWord err) {
  if (err) return err;
  // Pull kind 3 uses the key "1" whatever key the link holds. The label is used again for module
  // data, placed documents and the keys inside imported text files.
  const std::int16_t kind = front_.pullKind;
  if (kind == 3)
    SetPStr(keyLabel_, "1", 1);
  else
    CopyPStr(keyLabel_, link_.key);
  err = front_.FetchValue(kPictureLinkKind, item_, err);
  // For a module record the value just fetched is dropped and the module's data takes its place. A
  // failure there becomes the no-data state, not an error, so the record's empty-field action
  // applies to it.
  if (!err && front_.extraction && front_.extraction->type == kExtractionTypeModule) {
    front_.valueState = 0;
    front_.FreeValue();
    // The module knows the frame's data by its document and the link's key.
    const UIDRef document(item_.GetDataBase(),
                          item_.GetDataBase() ? item_.GetDataBase()->GetRootUID() : kInvalidUID);
    if (VORAGetModuleLinkData(document, keyLabel_, &front_.value, &front_.valueLength) != 0) {
      front_.FreeValue();
      front_.valueState = kRecordStateNoData;
    }
  }
  return err;
}

// --- The text route -------------------------------------------------------------------------

namespace {
// A frame becomes a text frame in place, its content gone; a failed command leaves nothing
// for the walk to see.
bool ConvertToTextFrame(const UIDRef& frame) {
  InterfacePtr<ICommand> convert(CmdUtils::CreateCommand(kConvertToTextFrameCmdBoss));
  if (!convert) return false;
  convert->SetItemList(UIDList(frame));
  if (CmdUtils::ProcessCommand(convert) == kSuccess) return true;
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  return false;
}
}  // namespace

// Pull kinds 1 and 3 do not look at the run at all. For kind 2 the run mode decides:
// kRunModePreview gives 1, kRunModePreflightReport gives 0.
std::uint8_t VORAPullFrameCallback::FinalBarcode() const {
  if (front_.pullKind == 1 || front_.pullKind == 3) return 1;
  if (front_.pullKind != 2) return 0;
  const std::int32_t mode = GetRunState().runMode;
  return mode == kRunModePreview || mode == kRunModeTestPopupItem8 ||
                 mode == kRunModeFileBuildDoc || mode == kRunModeMergeCurrentDocument
             ? 1
             : 0;
}

void VORAPullFrameCallback::PullBarcodeIntoFrame() {
  if (front_.deleteLink) {
    // The message is written only if the user chooses text over deletion. If the frame goes
    // instead, newText_ stays empty, as ResetFrameState left it.
    AskAndDelete(kLinkDeletedStringKey, [&](const PMString& message) {
      newText_ = message;
      VORA2DBarcodeGenerateText(&item_, message);
    });
    return;
  }
  // The module reads the value as UTF-8.
  std::string bytes(front_.value ? front_.value : "", front_.valueLength);
  // Data type 0 is platform text and is converted first. newText_ is then made from the same bytes
  // as the barcode, so the report shows what was encoded.
  if (front_.dataType == 0) bytes = PMString::FromPlatform(bytes).GetUtf8String();
  VORA2DBarcodeGenerate(&item_, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 1,
                        FinalBarcode(), 1);
  newText_ = PMString(std::string_view{bytes});
  newText_.SetTranslatable(false);
}

EngineErrorWord VORAPullFrameCallback::PullTextRoute(EngineErrorWord err) {
  if (err || !front_.pullOn || !front_.valuePresent || front_.preflightPass || front_.locked)
    return err;
  rangeStart_ = 0;
  // A frame that cannot be turned into a text frame is left alone without an error, and the walk
  // goes on.
  if (!TextFrameUtils::IsTextFrame(item_) && !ConvertToTextFrame(item_)) return err;
  UIDRef story;
  GetFrameStoryRef(&story, item_, false, nullptr);
  InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(story);
  if (!model) return err;
  // The story's final character is not part of the range: a total length of 12 gives 11, and an
  // empty story of length 1 gives 0.
  rangeLength_ = std::max(model->TotalLength() - 1, 0);
  std::uint32_t id = 0;
  GetModuleID(&id);
  const TextIndex start = rangeStart_;
  // Cleared while rangeLength_ still measures the old text; the writes below change it.
  ClearTextAttrOnRange(model.get(), &start, rangeLength_, ClassID{id});
  if (Prefs().Use2DBarcodes && VORAIs2DBarcodeItem(item_, 0)) {
    PullBarcodeIntoFrame();
    return err;
  }
  return PullTextIntoFrame(model.get(), err);
}

bool VORAPullFrameCallback::AskAndDelete(const char* deletedKey,
                                         const std::function<void(const PMString&)>& write) {
  std::uint32_t answer = 0;
  // The frame is deleted without asking when no answer was asked for, and on answer 2. Answer 3
  // writes the message, and any other answer leaves the frame unchanged.
  const bool asked = VORARunAskLinkAction(&answer, &link_, &item_) == 1;
  if (asked && answer == 3) {
    PMString message(deletedKey, PMString::kTranslateDuringCall);
    // The text is already translated at this point, so it is marked to be written as it stands.
    message.SetTranslatable(false);
    write(message);
    return false;
  }
  if (asked && answer != 2) return false;
  DeletePageItems(item_);
  // Tells ProcessItem to skip the rule actions and ReportLinkChange to report kind 2.
  deleted_ = 1;
  return true;
}

EngineErrorWord VORAPullFrameCallback::PullTextIntoFrame(ITextModel* model, EngineErrorWord err) {
  if (err || !front_.pullOn || !front_.valuePresent || front_.preflightPass || front_.locked)
    return err;
  oldText_.clear();
  // Read before anything is written, because the report compares it with the new text.
  GetStoryTextChunk(model, rangeStart_, rangeStart_ + rangeLength_, &oldText_);
  oldText_.SetTranslatable(false);
  if (front_.deleteLink) {
    AskAndDelete(kLinkDeletedStringKey, [&](const PMString& message) {
      const std::int32_t was = rangeLength_;
      // The range and the progress total change only when the replacement succeeded; otherwise
      // they still describe the old text.
      if (ReplaceKeepingFirst(model, rangeStart_, rangeLength_, message, false) == kSuccess) {
        rangeLength_ = message.CharCount();
        progressTotal_ += rangeLength_ - was;
      }
      newText_ = message;
    });
    return 0;
  }
  const PMString text = front_.ValueString();
  if (front_.style) {
    pull_attrs::ApplyPosition(model, rangeStart_, rangeLength_, 0);
    pull_attrs::ApplyUnderline(model, rangeStart_, rangeLength_, false);
  }
  const std::int32_t was = rangeLength_;
  bool plain = true;
  const ExtractionRecord* extraction = front_.extraction;
  // The record's filter has the first try at inserting the value. Code 2 aborts the walk, any
  // other non-zero code is an error, and a filter that reports nothing done leaves `plain` set, so
  // the value goes in as ordinary text below.
  if (extraction && extraction->importFilter != 0) {
    std::int16_t done = 0;
    std::int32_t inserted = 0;
    std::int32_t kindUsed = extraction->importFilter;
    TextIndex at = rangeStart_;
    PMString value = text;
    const std::int32_t code =
        InsertValueText(model, &at, rangeLength_, value, 0, 0, &done, &inserted,
                        static_cast<ValueImportKind>(extraction->importFilter), &kindUsed);
    if (code == 2) {
      SetAbortBit(abortFlag_);
      return 0;
    }
    if (code != 0) return kPullInsertErr;
    if (done && inserted >= 0) {
      plain = false;
      // Import kind 1 loses its last inserted character: with start 0 and 20 inserted, the
      // character at 19 is deleted and the length becomes 19. If the deletion fails, the count
      // stays 20 and still matches the story.
      if (inserted > 0 && kindUsed == 1) {
        const TextIndex last = rangeStart_ + inserted - 1;
        if (DeleteTextRange(model, &last, 1) == kSuccess) --inserted;
      }
      rangeLength_ = inserted;
    }
  }
  if (plain) {
    if (const ErrorCode code = ReplaceKeepingFirst(model, rangeStart_, rangeLength_, text, false))
      return code;
    rangeLength_ = text.CharCount();
  }
  // The total follows the change in length, so progress stays in step with the story: 11
  // characters replaced by 18 add 7, and 18 replaced by 11 take 7 off.
  progressTotal_ += rangeLength_ - was;
  newText_.clear();
  // Read back from the story, not taken from the value, because an import filter may have inserted
  // something else than the raw text.
  GetStoryTextChunk(model, rangeStart_, rangeStart_ + rangeLength_, &newText_);
  newText_.SetTranslatable(false);
  return 0;
}

void VORAPullFrameCallback::RunRuleActions(EngineErrorWord err) {
  // Looked up afresh, since the text route may have converted the frame. For a frame without text
  // the model stays null, and the rule actions are called with that.
  InterfacePtr<ITextModel> model;
  if (TextFrameUtils::IsTextFrame(item_)) {
    UIDRef story;
    GetFrameStoryRef(&story, item_, false, nullptr);
    model = StoryUtils::GetTextModel(story);
  }
  // A barcode's characters after its first take the barcode font.
  if (barcodeResult_ != 0 && model && rangeLength_ > 1)
    ApplyDefaultFontToRange(model.get(), rangeStart_ + 1, rangeLength_ - 1);
  // The barcode font above is applied even with an error pending; the link rule's actions are not
  // run then.
  if (err) return;
  RunTranslateActions(model.get(), linkActions_, rangeStart_, rangeLength_, front_.recordNumber,
                      link_.ruleName, abortFlag_);
}

EngineErrorWord VORAPullFrameCallback::ReportLinkChange(EngineErrorWord err) {
  if (err || !HasCurrentReportDdf()) return err;
  // The full texts are compared before they are cut to 255 bytes below, so two long texts that
  // differ only after that point still count as changed.
  const std::int16_t change = deleted_ ? 2 : (oldText_ == newText_ ? 0 : 1);
  Str255 pageName = {};
  const std::uint32_t page = ReportPageOf(item_, pageName);
  Handle pairs = nullptr;
  err = GetFrameTaggerPairs(static_cast<std::uint16_t>(page), item_, &pairs, err);
  if (err) return err;
  Str255 oldText = {};
  Str255 newText = {};
  SetPStr(oldText, oldText_.GetUtf8String(), 255);
  SetPStr(newText, newText_.GetUtf8String(), 255);
  // The arguments point at locals and members of this object, so they hold only for the call
  // below.
  FrameLinkReportArgs args;
  args.link = &link_;
  args.changeKind = change;
  args.oldText = oldText;
  args.newText = newText;
  args.valueState = front_.valueState;
  args.pullStatus = frameStatus_;
  args.pageName = pageName;
  args.pullOn = front_.pullOn;
  args.locked = front_.locked;
  args.associateMe = front_.am;
  args.frameTagPairs = pairs;
  args.frame = &item_;
  args.definitionFlag = front_.definition ? front_.definition->body.useKeyfieldCase : 0;
  err = AddFrameLinkToReport(args, err);
  // The pairs were made for this call and are disposed whether or not the entry could be added.
  DisposeHandle(pairs);
  return err;
}

// --- The frame's result ---------------------------------------------------------------------

std::int32_t VORAPullFrameCallback::GetResult() {
  // WantsFrame cleared the flag when the frame was offered, so after this it tells whether this
  // frame reached ProcessItem.
  if (pulledFlag_) *pulledFlag_ |= frameSeen_;
  if (frameSeen_) {
    const std::string text = newText_.GetUtf8String();
    // Outside pull kind 2 a missing file is listed whatever the preferences say. In kind 2 the
    // page map notes it only under MarkMissingPictures, and there damaged files are noted too, by
    // a separate call.
    if (front_.pullKind != 2) {
      if (frameStatus_ == kFramePullMissing)
        VORAAddOversetTextEntry(item_, static_cast<std::uint32_t>(front_.recordNumber),
                                text.c_str(), static_cast<std::uint32_t>(text.size()));
    } else if (Prefs().MarkMissingPictures &&
               (frameStatus_ == kFramePullMissing || frameStatus_ == kFramePullDamaged)) {
      const auto note = frameStatus_ == kFramePullMissing ? VORAPageMapNoteOversetStory
                                                          : VORAPageMapNoteOversetStoryB;
      note(PageIndexOfFrame(), &item_, static_cast<std::uint32_t>(front_.recordNumber),
           text.c_str(), static_cast<std::uint32_t>(text.size()), 0);
    }
  }
  // Cleared so that a later frame which never reaches ProcessItem is not counted as seen.
  frameSeen_ = 0;
  // The page map keeps the control boxes of each page group for the output drivers (the
  // preferences' byte 8702 turns control boxes on).
  std::uint32_t kind = 0;
  if (Prefs().u8_8702 != 0 && IsItemUsable() && GetControlBoxKind(item_, &kind))
    VORAPageMapSetControlBox(PageIndexOfFrame(), &item_, static_cast<std::int32_t>(kind), 0);
  return 0;
}

std::int32_t VORAPullFrameCallback::PageIndexOfFrame() const {
  std::uint32_t page = 0;
  // A copy, because the call takes the item by a non-const pointer and item_ must keep naming the
  // linked frame.
  UIDRef outermost = item_;
  VORAGetItemPageInfo(&outermost, &page, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  return static_cast<std::int32_t>(page);
}
