/*
 * Pulls new values into the linked text of a story. AcceptLink clears the state left by the link
 * before, ProcessLink takes the accepted link through resolving, fetching, rules, text
 * replacement, price style, actions and report, and EndStory tidies and recomposes once the walk
 * is over. The stages hand an error word along, and the ones defined here do no work once it is
 * set. They share linkStart_ and linkLength_, so an edit that changes the text's length has to be
 * matched by AdjustLength before the next stage runs.
 */
#include "walk/pull_story_callback.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/engine_services.h"
#include "core/geometry.h"
#include "core/item_marks.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/link_text_tools.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "core/record_fetch.h"
#include "data/data_source.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "data/trans_table.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/action_frames.h"
#include "links/data_tag_manager.h"
#include "links/keyword_links.h"
#include "links/link_blob.h"
#include "links/replaceable_params.h"
#include "links/rules_client.h"
#include "links/var_table_rules.h"
#include "reports/link_report.h"
#include "reports/preflight_data.h"
#include "reports/story_text.h"
#include "reports/value_import.h"
#include "run/field_extremes.h"
#include "run/page_map.h"
#include "run/run_lists.h"
#include "run/run_phase.h"
#include "run/run_queries.h"
#include "run/sibling_module_clients.h"
#include "walk/first_on_tracker.h"
#include "walk/inline_item_visitor.h"
#include "walk/pull_text_attributes.h"
#include "walk/tag_descriptor.h"

using namespace pull_text;

namespace {

bool HasReport() {
  return HasCurrentReportDdf();
}

// The characters of [start, start + length) of the story.
WideString RangeText(ITextModel* model, std::int32_t start, std::int32_t length) {
  WideString text;
  // The end is taken from the start as given, so a range starting at -2 with length 5 yields
  // characters 0 to 2; a negative length yields none.
  const std::int32_t end = std::min(start + std::max(length, 0), model->TotalLength());
  for (std::int32_t at = std::max(start, 0); at < end; ++at) text.Append(model->GetChar(at));
  return text;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------

VORAPullStoryCallback::VORAPullStoryCallback(
    std::uint16_t showProgress, std::uint32_t total, const PMString& progressKey,
    std::uint16_t* pulledFlag, std::uint32_t* picturePromptFlag, std::uint32_t* textFilePromptFlag,
    RecordDefinition* definition, OpenSourceRecord* source, std::uint16_t sourceStatus,
    ConstStr255Param sourceMessage, std::uint16_t dataType) {
  BeginConstruction();
  paragraphCheckList_.reserve(8);
  pulledFlag_ = pulledFlag;
  if (!front_.Open(definition, source, sourceStatus, sourceMessage, dataType)) return;
  trailingCount_ = 0;

  ruleActions_ = NewPtrClear(static_cast<std::int32_t>(kRuleActionBlockSize));
  if (!ruleActions_ || !members_.Allocated()) return;

  progressTotal_ = static_cast<std::int32_t>(total);
  CompleteConstruction(static_cast<std::int16_t>(showProgress), progressKey);
  picturePromptFlag_ = picturePromptFlag;
  textFilePromptFlag_ = textFilePromptFlag;
}

VORAPullStoryCallback::~VORAPullStoryCallback() {
  DisposePtr(ruleActions_);
}

void VORAPullStoryCallback::GetErrorInfo(std::uint16_t* status, StringPtr message) const {
  front_.GetErrorInfo(status, message);
}

// --- Link acceptance ------------------------------------------------------------------------

void VORAPullStoryCallback::ResetLinkState() {
  front_.ResetLink();
  replacePending_ = 0;
  reportItem_ = UIDRef();
  // Only the first 8 bytes of the action block are cleared; what lies behind them stays from the
  // link before.
  if (ruleActions_) std::memset(ruleActions_, 0, 8);
  placedFileIndex_ = placedAssetIndex_ = -1;
  oldText_.clear();
  newText_.clear();
  deleted_ = false;
}

std::int16_t VORAPullStoryCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  const std::int16_t taken = members_.AcceptStrictForm(*this, model, attribute);
  if (taken == 1) ResetLinkState();
  return taken;
}

// --- The pipeline ---------------------------------------------------------------------------

std::int32_t VORAPullStoryCallback::ProcessLink(ITextModel* model) {
  // This is a reference to the global error word, so each stage's result can be seen outside this
  // class. The method returns 0 even for a failed link; the error is left only in that word.
  EngineErrorWord& err = Globals().errorWord;
  linkSeen_ |= 1;
  std::int16_t pull = 0;
  err = ResolveLink(model, &pull, err);
  if (!pull) {
    walkPosition_ = linkStart_ + linkLength_;
    return 0;
  }
  err = front_.FetchValue(kTextLinkKind, currentFrame_, err);
  err = front_.DecorateValue(currentFrame_, err);
  err = front_.ApplyLinkRules(currentFrame_, ruleActions_, abortFlag_, err);
  err = front_.CheckValueState(abortFlag_, err);
  err = CaptureOldText(model, err);
  if (!err && extraction_ && value_) {
    // Must come between the rules and the replacement: it takes value_ and valueLength_ by address
    // and may replace them, and ReplaceLinkText reads barcodeFlag_.
    barcodeResult_ =
        ExpandBarcodeKeyword(extraction_->name, &value_, &valueLength_, &barcodeFlag_, valueState_,
                             1, dataType_ == 1 ? 1 : 0, &platformEncoded_, 0);
  }
  err = ReplaceLinkText(model, err);
  err = ApplyPriceStyle(model, err);
  err = ApplyPriceStyleSizes(model, err);
  if (!err && pullOn_ && !preflightPass_) RunRuleActions(model);
  err = LogLinkChange(model, err);
  // Freed only now, because LogLinkChange still passes value_ on.
  front_.FreeValue();
  platformEncoded_ = 0;
  // Computed after the edits: a link at 40 whose 5 characters became 8 puts the walk at 48, not
  // 45.
  walkPosition_ = linkStart_ + linkLength_;
  return 0;
}

void VORAPullStoryCallback::RunRuleActions(ITextModel* model) {
  RunTranslateActions(model, ruleActions_, linkStart_, WrittenLength(), front_.recordNumber,
                      link_.ruleName, abortFlag_);
}

// Turns the data of a tag into found->link, and answers false for a tag of another module, for
// missing data and for data that fails to unflatten. The auxKeys of an earlier round are disposed
// of first, so found must hold a cleared or valid record on entry, and its holder disposes of the
// last handle.
bool VORAPullStoryCallback::UnflattenFound(const tagDataRec& tag, void* data, FoundLink* found) {
  DisposeHandle(found->link.auxKeys);
  ClearLinkRecord(&found->link);
  if (!(tag.owner == moduleName_)) {
    DisposePtr(data);
    return false;
  }
  // The found record gets an aux-key handle of its own, as a copied occurrence does, so that
  // nothing is shared with the current link.
  found->link.auxKeys = NewHandle(0);
  if (!data) return false;
  return UnflattenLinkRecordHandle(data, 1, &found->link, 0) == 0;
}

// Searches tag by tag from the current link, backward for direction 0 and forward for 1, until a
// link's record has the given name; an empty name matches any record. The search also ends with
// false at the first tag that is foreign, unreadable or without a record, even if a match lies
// beyond it.
bool VORAPullStoryCallback::FindAdjacentLink(ITextModel* model, std::int16_t direction,
                                             ConstStr255Param name, FoundLink* found) {
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return false;
  std::int32_t start = linkStart_;
  std::int32_t length = linkLength_;
  for (;;) {
    tagDataRec tag;
    void* data = nullptr;
    std::int32_t outStart = -1;
    std::int32_t outLength = -1;
    if (direction == 0)
      manager->GetPreviousTag(model, &tag, &start, &length, &data, &outStart, &outLength);
    else
      manager->GetNextTag(model, &tag, &start, &length, &data, &outStart, &outLength);
    if (outStart < 0) return false;
    if (!UnflattenFound(tag, data, found)) return false;
    ExtractionRecord* record = nullptr;
    if (FindExtractionRecord(definition_, found->link.extractionRecord, &record, 0) != 0 || !record)
      return false;
    // Forward, a link whose own record has a magic kind is passed over; backward it can match.
    const bool stepOver = direction == 1 && record->magicKey.values[0] != 0;
    if (!stepOver && (name[0] == 0 || PStrCompare(record->name, name) == 0)) {
      found->start = outStart;
      found->length = outLength;
      return true;
    }
    // Going backward from a tag's start asks for the one before it; forward from its end.
    if (direction == 0) {
      start = outStart;
      length = 0;
    } else {
      start = outStart + outLength;
      length = 0;
    }
  }
}

bool VORAPullStoryCallback::FindTagAtLink(ITextModel* model, FoundLink* found) {
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return false;
  std::int32_t start = linkStart_;
  // Zero length asks at the link's start alone, and no name is compared, unlike in
  // FindAdjacentLink.
  std::int32_t length = 0;
  tagDataRec tag;
  void* data = nullptr;
  std::int32_t outStart = -1;
  std::int32_t outLength = -1;
  manager->GetTag(model, &tag, &start, &length, &data, &outStart, &outLength);
  if (outStart < 0) return false;
  if (!UnflattenFound(tag, data, found)) return false;
  found->start = outStart;
  found->length = outLength;
  return true;
}

// Settles whether the link is pulled in this cycle and, for pullKind_ 1, which key it uses. *pull
// is 0 for a link to skip. An error after trimming returns with *pull at 1, so ProcessLink carries
// the error through its stages and still frees the value.
EngineErrorWord VORAPullStoryCallback::ResolveLink(ITextModel* model, std::int16_t* pull,
                                                   EngineErrorWord err) {
  *pull = 0;
  if (err) return err;
  // Trimming moves linkStart_ and linkLength_ themselves, so it must precede the other uses of the
  // range. A link trimmed to nothing is skipped without an error.
  if (Prefs().trimLinkSelection && !Globals().smartTagsDone) {
    WideString scratch;
    VORATrimLinkedTextRange(model, &linkStart_, &linkLength_, linkAtSpanEnd_, scratch,
                            currentLink_.get());
    if (WrittenLength() <= 0) return 0;
  }
  *pull = 1;
  err = FindExtractionRecord(definition_, link_.extractionRecord, &extraction_, err);
  if (err) return err;

  if (pullKind_ == 1) {
    if (!extraction_) return 0;
    const std::uint16_t kind = extraction_->magicKey.values[0];
    const bool secondCycle = Globals().secondCycleFlag != 0;
    // Kinds 1 and 2 wait for the second cycle, and the first one only counts that another is
    // wanted. The other kinds are pulled in the first cycle alone.
    if (kind == 1 || kind == 2) {
      if (!secondCycle) {
        ++Globals().anotherCycleWanted;
        *pull = 0;
        return 0;
      }
      SetPStr(link_.key, kNoLinkKey, kLinkKeyMaxLength);
      front_.FindOccurrenceKey(kind, currentFrame_, link_.key);
    } else {
      if (secondCycle) {
        *pull = 0;
        return 0;
      }
      if (kind == 0) return 0;
      // The placeholder key goes in first, so a search that finds nothing leaves it there, and not
      // the key of an earlier pull.
      SetPStr(link_.key, kNoLinkKey, kLinkKeyMaxLength);
      if (kind >= 3 && kind <= 7) {
        FoundLink found;
        // Needed before the search: UnflattenFound begins by disposing of auxKeys, and the handle
        // is disposed of below even when no tag was found.
        ClearLinkRecord(&found.link);
        bool ok = false;
        // Kind 5 reads the tag at the link itself, 3 and 6 look back, 4 and 7 look ahead. Kinds 6
        // and 7 then take the found link's key, the others its text: for kind 4, a next link
        // showing "A12" gives the key "A12".
        if (kind == 5)
          ok = FindTagAtLink(model, &found);
        else
          ok = FindAdjacentLink(model, kind == 3 || kind == 6 ? 0 : 1, extraction_->magicKey.text,
                                &found);
        if (ok) {
          if (kind == 6 || kind == 7) {
            CopyPStr(link_.key, found.link.key);
          } else {
            Str255 text;
            SetPStr(text, RangeText(model, found.start, found.length).GetUtf8(), kLinkKeyMaxLength);
            StripAngleCodes(text);
            CopyPStr(link_.key, text);
          }
        }
        DisposeHandle(found.link.auxKeys);
      }
    }
    // The resolved key is stored in the document.
    void* blob = nullptr;
    err = FlattenLinkRecord(&link_, &blob, err);
    if (err) return err;
    tagDataRec tag;
    InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
    InterfacePtr<IVORADataTagAttr> attr(
        CreateTextTagObject(tag.owner, tag.highlight, tag.colour, tag.spare, blob,
                            static_cast<std::int16_t>(Globals().productMode)));
    // currentLink_ changes only when the new attribute is on the text, since ReapplyLinkAttr later
    // puts currentLink_ over replaced text. A failure here is not passed on: the pull continues
    // with the key in link_.
    if (attr) {
      const TextIndex start = linkStart_;
      const ErrorCode code = ApplyTextAttrToStoryRange(model, &start, WrittenLength(), attr.get());
      if (code == kSuccess) currentLink_ = attr;
    }
    return 0;
  }
  if (pullKind_ == 2) {
    if (extraction_ && preflightPass_ && Prefs().PreflightFileLinksOnly)
      *pull = extraction_->type == 2 ? 1 : 0;
  }
  return 0;
}

// --- Text replacement -----------------------------------------------------------------------

void VORAPullStoryCallback::AdjustLength(std::int32_t delta) {
  LinkTextChanged(linkLength_ + delta);
}

ErrorCode VORAPullStoryCallback::ReapplyLinkAttr(ITextModel* model, std::int32_t start,
                                                 std::int32_t length) {
  if (!currentLink_ || length <= 0) return kSuccess;
  const TextIndex from = start;
  return ApplyTextAttrToStoryRange(model, &from, length, currentLink_.get());
}

// Has to run before ReplaceLinkText, which overwrites the text and attributes read here.
EngineErrorWord VORAPullStoryCallback::CaptureOldText(ITextModel* model, EngineErrorWord err) {
  if (err) return err;
  pointSize_ = baselineShift_ = kerning_ = 0;
  if ((HasReport() || style_) && oldText_.empty())
    oldText_ = RangeText(model, linkStart_, WrittenLength());
  if (style_) {
    // The first character is the fallback. The first digit, period or comma then overrides it, so
    // "$12.50" with a small symbol yields the size of the "1", not that of the symbol.
    CapturePriceAttributes(model, 0);
    for (std::int32_t n = 0; n < oldText_.CharCount(); ++n) {
      const char16_t c = oldText_[n];
      if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',') {
        CapturePriceAttributes(model, n);
        break;
      }
    }
  }
  return 0;
}

void VORAPullStoryCallback::CapturePriceAttributes(ITextModel* model, std::int32_t offset) {
  const std::int32_t at = linkStart_ + offset;
  // The host's point size is never missing: a character without one has the default.
  if (!pull_attrs::ReadReal(model, at, kTextAttrPointSizeBoss, &pointSize_))
    pointSize_ = kDefaultPointSize;
  pull_attrs::ReadReal(model, at, kTextAttrBaselineShiftBoss, &baselineShift_);
  pull_attrs::ReadReal(model, at, kTextAttrKerningBoss, &kerning_);
}

void VORAPullStoryCallback::NoteParagraph(std::int32_t start) {
  // Comparing with the last entry is enough for several links deleted in a row from one paragraph.
  if (paragraphCheckList_.empty() || paragraphCheckList_.back() != start)
    paragraphCheckList_.push_back(start);
}

EngineErrorWord VORAPullStoryCallback::ReplaceLinkText(ITextModel* model, EngineErrorWord err) {
  if (err) return err;
  // Stays set until the text is in place; an exit that leaves it at 1 makes both price steps do
  // nothing.
  replacePending_ = 1;
  if (!(pullOn_ && valuePresent_ && !preflightPass_ && !locked_)) return 0;
  const std::int32_t written = WrittenLength();
  const TextIndex start = linkStart_;

  const auto replaceBy = [&](const PMString& text) -> ErrorCode {
    return ReplaceKeepingFirst(model, start, written, text, barcodeFlag_ != 0);
  };

  if (deleteLink_) {
    std::uint32_t answer = 0;
    const bool asked = VORARunAskLinkAction(&answer, &link_, &currentFrame_) == 1;
    // Answer 3 puts a message in place of the text, and answer 2, or not having been asked,
    // deletes it. Any other answer leaves the link as it was.
    if (asked && answer == 3) {
      const PMString message(kLinkDeletedStringKey, PMString::kTranslateDuringCall);
      if (replaceBy(message) != kSuccess) return 0;
      AdjustLength(message.CharCount() - written);
    } else if (asked && answer != 2) {
      return 0;
    } else {
      std::uint32_t id = 0;
      GetModuleID(&id);
      // The attribute comes off first; if that fails, the text is not deleted.
      if (ClearTextAttrOnRange(model, &start, written, ClassID{id}) != kSuccess) return 0;
      if (DeleteTextRange(model, &start, written) != kSuccess) return 0;
      if (deleteEmptyParagraph_) {
        TextIndex paragraph = -1;
        // The paragraph is only noted, because deleting it now would shift the story under the
        // walk; EndStory removes it if it is blank.
        if (GetParagraphRangeAt(model, start, &paragraph, nullptr, nullptr, nullptr) == 0)
          NoteParagraph(paragraph);
      }
      AdjustLength(-written);
      deleted_ = true;
    }
  } else {
    const PMString text = front_.ValueString();
    if (style_) {
      // An earlier pull may have left the range with mixed sizes, raised cents or an underline. It
      // is made uniform before the replacement, so that the new text does not take these over.
      pull_attrs::ApplyReal(model, start, written, kTextAttrPointSizeBoss, pointSize_);
      pull_attrs::ApplyReal(model, start, written, kTextAttrBaselineShiftBoss, baselineShift_);
      pull_attrs::ApplyReal(model, start, written, kTextAttrKerningBoss, kerning_);
      pull_attrs::ApplyPosition(model, start, written, 0);
      pull_attrs::ApplyUnderline(model, start, written, false);
    }
    bool plain = true;
    if (extraction_ && valueState_ == 0 &&
        (extraction_->importFilter != 0 || extraction_->isafile)) {
      if (extraction_->isafile && pullKind_ == 3) {
        // newText_ is still empty here, so the price steps do nothing even though the pending mark
        // is gone.
        replacePending_ = 0;
        return 0;
      }
      std::int16_t done = 0;
      std::int32_t inserted = 0;
      std::int32_t kindUsed = extraction_->importFilter;
      TextIndex at = start;
      PMString value = text;
      if (extraction_->isafile) {
        std::uint32_t placed = 0;
        std::uint32_t asset = 0;
        PlaceFileAsValue(model, &at, written, value, dataType_ == 1 ? 1 : 0, definition_,
                         extraction_, &done, &inserted, textFilePromptFlag_, abortFlag_, &placed,
                         &asset);
        placedFileIndex_ = static_cast<std::int32_t>(placed);
        placedAssetIndex_ = static_cast<std::int32_t>(asset);
      } else {
        const std::int32_t code =
            InsertValueText(model, &at, written, value, 0, 0, &done, &inserted,
                            static_cast<ValueImportKind>(extraction_->importFilter), &kindUsed);
        // Code 2 stops the run through the abort flag and returns no error; any other failure
        // becomes kPullInsertErr.
        if (code == 2) {
          SetAbortBit(abortFlag_);
          return 0;
        }
        if (code != 0) return kPullInsertErr;
      }
      // When the import reports nothing done, plain stays true and the value goes in as ordinary
      // text below.
      if (done && inserted >= 0) {
        plain = false;
        std::int32_t count = inserted;
        const std::int32_t kind = extraction_->isafile ? 0 : kindUsed;
        // With kind 1 the last inserted character is dropped: 12 inserted at 100 means deleting
        // the one at 111 and keeping 11. kindUsed is tested because the import can change it.
        if (count > 0 && !extraction_->isafile && kind == 1) {
          const TextIndex last = start + count - 1;
          if (DeleteTextRange(model, &last, 1) == kSuccess) --count;
        }
        ReapplyLinkAttr(model, start, count);
        AdjustLength(count - written);
      }
    }
    if (plain) {
      if (const ErrorCode code = replaceBy(text)) return code;
      AdjustLength(text.CharCount() - written);
    }
  }
  replacePending_ = 0;
  // Read back from the story, as an import may have put in something other than the value's own
  // characters.
  if (HasReport() || style_) newText_ = RangeText(model, linkStart_, WrittenLength());
  return 0;
}

// --- Report ---------------------------------------------------------------------------------

EngineErrorWord VORAPullStoryCallback::LogLinkChange(ITextModel* model, EngineErrorWord err) {
  if (err) return err;
  (void)model;
  const std::uint16_t type = definition_ ? definition_->body.dataType : 0;
  std::uint8_t active = 0;
  // Recorded whether or not a report is open; the rest of the method needs one.
  err = AddPreflightDataItem(extraction_, 0, value_, valueLength_, type, placedAssetIndex_, &active,
                             err);
  if (err) return err;
  if (!HasReport()) return 0;
  const std::int16_t change = deleted_ ? 2 : (oldText_ == newText_ ? 0 : 1);
  Str255 pageName = {};
  const std::uint32_t page = ReportPageOf(currentFrame_, pageName);
  if (type > 2) return 0;
  Handle pairs = nullptr;
  err = GetFrameTaggerPairs(static_cast<std::uint16_t>(page), currentFrame_, &pairs, err);
  const auto bytes = [&](const WideString& text) {
    return type == 0 ? PMString(text).GetPlatformString() : text.GetUtf8();
  };
  // args takes bare pointers into these strings, so they must live until AddStoryLinkToReport
  // returns.
  const std::string oldBytes = bytes(oldText_);
  const std::string newBytes = bytes(newText_);
  StoryLinkReportArgs args;
  args.link = &link_;
  args.changeStatus = change;
  args.oldText = oldBytes.c_str();
  args.oldLength = static_cast<std::uint32_t>(oldBytes.size());
  args.newText = newBytes.c_str();
  args.newLength = static_cast<std::uint32_t>(newBytes.size());
  args.recordState = valueState_;
  args.positionValue = walkedCount_ + linkStart_;
  args.pageName = pageName;
  args.runFlag = pullOn_;
  args.locked = locked_;
  args.associateMe = am_;
  args.frameTagPairs = pairs;
  args.textPosition = linkStart_;
  args.item = &reportItem_;
  args.caseFlag = definition_ ? definition_->body.useKeyfieldCase : 0;
  err = AddStoryLinkToReport(args, err);
  DisposeHandle(pairs);
  return err;
}

// --- End of story ---------------------------------------------------------------------------

std::int32_t VORAPullStoryCallback::EndStory(ITextModel* model) {
  // The flag is passed in from outside and only added to, so what it already holds survives a
  // story without links, and the test for seen links further down can pass for such a story too.
  if (pulledFlag_) *pulledFlag_ |= linkSeen_;
  if (!pullOn_ || preflightPass_) {
    linkSeen_ = 0;
    return 0;
  }
  // Taken from the back, so that a deletion late in the story does not move the starts noted
  // before it.
  while (!paragraphCheckList_.empty()) {
    const TextIndex at = paragraphCheckList_.back();
    paragraphCheckList_.pop_back();
    TextIndex start = -1;
    std::int32_t length = 0;
    TextIndex threadStart = -1;
    std::int32_t threadLength = 0;
    if (const std::int32_t code =
            GetParagraphRangeAt(model, at, &start, &length, &threadStart, &threadLength))
      return code;
    bool empty = length == 0;
    if (length > 0) {
      bool white = true;
      for (std::int32_t n = 0; n < length && white; ++n)
        white = IsWhiteSpaceChar(model->GetChar(start + n));
      if (white) {
        if (const ErrorCode code = DeleteTextRange(model, &start, length)) return code;
        // The walk's total and range end must shrink with the story.
        progressTotal_ -= length;
        rangeEnd_ -= length;
        length = 0;
        empty = true;
      }
    }
    if (Prefs().trimLinkSelection && empty) {
      // The last paragraph of its span: the span's closing character follows it.
      TextStoryThreadSpan span;
      const bool last = model->GetStoryThread(start, &span) && start + length >= span.End() - 1;
      const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
      // With the last paragraph empty, the return before it would show as a blank line, so it is
      // removed: "A" and one return become "A". Two breaks in a row are left alone. The span.start
      // tests keep the look back inside this text thread.
      if (last && start - 1 >= span.start && isBreak(model->GetChar(start - 1)) &&
          !(start - 2 >= span.start && isBreak(model->GetChar(start - 2)))) {
        const TextIndex before = start - 1;
        if (const ErrorCode code = DeleteTextRange(model, &before, 1)) return code;
        progressTotal_ -= 1;
        rangeEnd_ -= 1;
      }
    }
  }
  const bool seen = (pulledFlag_ ? *pulledFlag_ : linkSeen_) == 1;
  if (!seen) {
    linkSeen_ = 0;
    return 0;
  }
  if (const std::int32_t code = RunVarTableRules(model)) return code;
  if (Prefs().copyFitPresent && Prefs().CopyFitOption) {
    UIDRef graphicFrame;
    if (GetGraphicFrameOfItem(currentFrame_, &graphicFrame) == 0) {
      // In mode 12 only a frame that passes VORACopyFitIsFitFrame is fitted, and it is prepared
      // first; other modes fit the frame directly.
      if (Prefs().CopyFitMode == 12) {
        if (VORACopyFitIsFitFrame(graphicFrame)) {
          VORACopyFitPrepareFrame(graphicFrame);
          VORACopyFitFrame(graphicFrame);
        }
      } else {
        VORACopyFitFrame(graphicFrame);
      }
    }
  }
  // A story that no frame shows has nothing to compose.
  std::uint16_t overset = 0;
  // Recomposing comes after the table rules and copy fitting, so the overset test sees what they
  // leave.
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  const ErrorCode recomposed = frames ? RecomposeThruTextIndex(model, true, &overset) : kSuccess;
  if (recomposed == kSuccess && overset) {
    if (pullKind_ == 2) {
      std::uint32_t page = 0;
      std::uint32_t spread = 0;
      UIDRef frame = currentFrame_;
      VORAGetItemPageInfo(&frame, &page, &spread, nullptr, nullptr, 0, 0, 0, nullptr);
      VORAPageMapNoteOversetFrame(static_cast<std::int32_t>(page), &currentFrame_,
                                  static_cast<std::uint32_t>(recordNumber_), 0);
    } else {
      VORAAddOversetFrameEntry(currentFrame_, static_cast<std::uint32_t>(recordNumber_));
    }
  }
  // Cleared before the error check, so the next story does not start with this one's flag.
  linkSeen_ = 0;
  if (recomposed != kSuccess) return recomposed;
  return CollectActionFrames(model);
}

// The leading :: in the call is needed: a plain call would find this method instead of the free
// function that does the work.
void VORAPullStoryCallback::VisitInlineItem(IDataBase* database, UID uid,
                                            IFrameCallback* frameCallback,
                                            IStoryCallback* storyCallback) {
  // Skips a missing item and stops on the abort flag; both partners get the abort flag and
  // the story its frame, and a text frame's story is walked without its final return.
  static constexpr InlineVisitForm kPullForm{true, true, true, true, true};
  ::VisitInlineItem(kPullForm, database, uid, {storyCallback, frameCallback, {}, {}}, AbortFlag());
}
