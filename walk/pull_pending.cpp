#include "walk/pull_pending.h"

#include "core/engine_globals.h"
#include "core/product_mode.h"
#include "host/ids/text_ids.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"

namespace pull_pending {

namespace {

bool SpanAt(ITextModel* model, std::int32_t at, TextStoryThreadSpan* span) {
  return model->GetStoryThread(at, span);
}

}  // namespace

std::int32_t StoryCallbackBase::ProcessStory(ITextModel* model, std::int32_t* start,
                                             std::int32_t* length, const UIDRef* frame,
                                             std::int16_t* abortFlag) {
  if (model == nullptr) return 1;
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  if (!chars) return 1;
  std::uint32_t id = 0;
  GetModuleID(&id);
  const ClassID tagClass{id};
  abortFlag_ = abortFlag;
  rangeStart_ = *start;
  rangeEnd_ = *start + *length;
  walkPosition_ = rangeStart_;
  runLength_ = 0;
  currentLink_.reset();
  linkStart_ = linkLength_ = 0;
  currentFrame_ = frame ? *frame : UIDRef();
  const auto linkSpanEnd = [&] {
    TextStoryThreadSpan span;
    return SpanAt(model, linkStart_, &span) && linkStart_ + linkLength_ == span.End() ? 1 : 0;
  };
  const auto endLink = [&]() -> std::int32_t {
    linkAtSpanEnd_ = linkSpanEnd();
    // The story's first column stands for the frame that shows the link.
    InterfacePtr<IFrameList> frames(model->QueryFrameList());
    if (frames && frames->GetFrameCount() > 0)
      currentFrame_ = UIDRef(GetDataBase(model), frames->GetNthFrameUID(0));
    const std::int32_t result = ProcessLink(model);
    currentLink_.reset();
    return result;
  };
  while (walkPosition_ < rangeEnd_) {
    if (abortFlag_ && *abortFlag_) break;
    std::int32_t run = 0;
    AttributeBossList overrides = chars->GetLocalOverrides(walkPosition_, &run);
    runLength_ = run;
    InterfacePtr<IVORADataTagAttr> attr;
    if (overrides.CountBosses() > 0) {
      TextStoryThreadSpan span;
      if (SpanAt(model, walkPosition_, &span) && walkPosition_ + runLength_ > span.End())
        runLength_ = span.End() - walkPosition_;
      if (overrides.ContainsClass(tagClass))
        attr.reset(static_cast<IVORADataTagAttr*>(
            overrides.QueryByClassID(tagClass, IID_IVORADATATAGATTR)));
    }
    if (currentLink_) {
      const bool ended =
          !attr || linkSpanEnd() == 1 || attr->GetStamp() != currentLink_->GetStamp();
      if (ended) {
        if (const std::int32_t result = endLink()) return result;
      } else {
        linkLength_ += runLength_;
      }
    }
    if (attr && !currentLink_) {
      if (AcceptLink(model, attr.get()) == 1) {
        currentLink_ = attr;
        linkStart_ = walkPosition_;
        linkLength_ = runLength_;
      }
      if (Globals().errorWord != 0) return Globals().errorWord;
    }
    walkPosition_ += runLength_ > 0 ? runLength_ : 1;
  }
  if (currentLink_) endLink();
  walkedCount_ += rangeEnd_;
  const std::int32_t result = EndStory(model);
  *start = rangeStart_;
  *length = rangeEnd_ - rangeStart_;
  return result;
}

EngineValues& Engine() {
  static EngineValues values;
  return values;
}

RunServices& Run() {
  static RunServices services;
  return services;
}

std::int32_t VORARunRecordOfPage(std::uint32_t page) {
  return Run().recordOfPage ? Run().recordOfPage(page) : 1;
}
std::int32_t VORARecordForSequence(std::int32_t sequence) {
  return Run().recordForSequence ? Run().recordForSequence(sequence) : 0;
}
std::int16_t VORARunGetPageRecordData(std::uint32_t page, std::int32_t record, std::int16_t err) {
  if (err) return err;
  return Run().pageRecordData ? Run().pageRecordData(page, record) : 0;
}
std::int32_t VORARunExtremeRecord(ConstStr255Param name) {
  return Run().extremeRecord ? Run().extremeRecord(name) : -1;
}
void VORARunCountMissingRecord() {
  ++Run().missingRecords;
}
void VORARunCountModuleDataFailure() {
  ++Run().moduleDataFailures;
}
void VORARunCountDataError() {
  ++Run().dataErrors;
}
std::int16_t VORARunAskLinkAction(const ExtractionRecord* extraction, ConstStr255Param pageName) {
  return Run().askLinkAction ? Run().askLinkAction(extraction, pageName) : 0;
}
void VORAPageMapNoteOversetFrame(std::uint32_t page, const UIDRef& frame, std::int32_t record) {
  if (Run().noteOversetFrame) Run().noteOversetFrame(page, frame, record);
}
void VORAAddOversetFrameEntry(const UIDRef& frame, std::int32_t record) {
  if (Run().addOversetFrame) Run().addOversetFrame(frame, record);
}
std::int16_t VORACopyFitFrame(const UIDRef& frame, bool prepareFirst) {
  return Run().copyFit ? Run().copyFit(frame, prepareFirst) : 0;
}

Seams& Seam() {
  static Seams seams;
  return seams;
}

Rules& RulesClient() {
  static Rules rules;
  return rules;
}

ErrorCode ApplyRealAttr(ITextModel* model, std::int32_t start, std::int32_t length, ClassID cls,
                        double value) {
  if (length <= 0) return kSuccess;
  InterfacePtr<ITextAttrRealNumber> attr = TextAttributeUtils::NewRealNumberAttr(cls, value);
  if (!attr) return kSuccess;
  return ApplyTextAttrToRange(model, start, length, attr.get());
}

ErrorCode ApplyPositionAttr(ITextModel*, std::int32_t, std::int32_t, std::int16_t) {
  return kSuccess;
}

ErrorCode ApplyUnderlineAttr(ITextModel*, std::int32_t, std::int32_t, bool) {
  return kSuccess;
}

bool ReadRealAttr(ITextModel* model, std::int32_t at, ClassID cls, double* value) {
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  if (!chars) return false;
  PMReal real = 0;
  if (!TextAttributeUtils::GetRealNumber(chars->GetLocalOverrides(at, nullptr), cls, &real))
    return false;
  *value = static_cast<double>(real);
  return true;
}

void ResetForTesting() {
  Engine() = EngineValues{};
  Run() = RunServices{};
  Seam() = Seams{};
  RulesClient() = Rules{};
}

}  // namespace pull_pending
