/*
 * Turns single character-attribute settings into changes on a text range. Each writer builds a
 * temporary attribute and passes it to one shared helper, which settles empty ranges and missing
 * attributes before calling the model's apply step. The reader goes the other way, through the
 * character attribute strand, and keeps nothing between calls.
 */
#include "walk/pull_text_attributes.h"

#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"

namespace pull_attrs {

namespace {

// An empty or negative range is a success, tested before the attribute, so a missing attribute
// fails only when there is text to change.
ErrorCode Apply(ITextModel* model, std::int32_t start, std::int32_t length,
                const IPMUnknown* attribute) {
  if (length <= 0) return kSuccess;
  if (!attribute) return kFailure;
  return ApplyTextAttrToRange(model, start, length, attribute);
}

}  // namespace

ErrorCode ApplyReal(ITextModel* model, std::int32_t start, std::int32_t length, ClassID cls,
                    double value) {
  // The temporary smart pointer lives until the full expression ends, so the raw pointer stays
  // valid throughout Apply.
  return Apply(model, start, length, TextAttributeUtils::NewRealNumberAttr(cls, value).get());
}

ErrorCode ApplyPosition(ITextModel* model, std::int32_t start, std::int32_t length,
                        std::int16_t position) {
  // Every position other than 1 is written as normal, not only 0.
  return Apply(model, start, length,
               TextAttributeUtils::NewPositionAttr(position == 1 ? ITextAttrPosition::kSuperscript
                                                                 : ITextAttrPosition::kNormal)
                   .get());
}

ErrorCode ApplyUnderline(ITextModel* model, std::int32_t start, std::int32_t length, bool on) {
  return Apply(model, start, length,
               TextAttributeUtils::NewBooleanAttr(kTextAttrUnderlineBoss, on).get());
}

bool ReadReal(ITextModel* model, std::int32_t at, ClassID cls, double* value) {
  InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  if (!chars) return false;
  PMReal real = 0;
  // Only a local override counts: a value that comes from a style alone gives false.
  if (!TextAttributeUtils::GetRealNumber(chars->GetLocalOverrides(at, nullptr), cls, &real))
    return false;
  *value = static_cast<double>(real);
  return true;
}

}  // namespace pull_attrs
