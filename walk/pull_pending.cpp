#include "walk/pull_pending.h"

#include "host/ids/text_ids.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"

namespace pull_pending {

FirstOnLinkTracker*& Tracker() {
  static FirstOnLinkTracker* tracker = nullptr;
  return tracker;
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
  Tracker() = nullptr;
  RulesClient() = Rules{};
}

}  // namespace pull_pending
