#include "walk/pull_pending.h"

#include "host/ids/text_ids.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"

namespace pull_pending {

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
