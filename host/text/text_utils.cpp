#include "host/text/text_utils.h"

#include "host/db/database.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/host_class_ids.h"
#include "host/object/host_registration.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"

namespace host {
namespace {

class TextUtils : public CPMUnknown<ITextUtils> {
 public:
  explicit TextUtils(IPMUnknown* boss) : CPMUnknown(boss) {}

  ICommand* QueryStoryMergeCmd(const UIDRef& destination, const UIDRef& source,
                               std::int32_t) const override {
    return TextFrameUtils::NewMergeStoriesCmd(destination, source);
  }
  ICommand* QueryRecomposeCmd(const ITextModel* model, TextIndex through) const override {
    return model ? TextFrameUtils::NewRecomposeCmd(::GetUIDRef(model), through) : nullptr;
  }
  bool IsOverset(const IFrameList* frames) const override { return frames && frames->IsOverset(); }
  std::int32_t GetFrameIndexShowing(const IFrameList* frames, TextIndex start,
                                    std::int32_t) const override {
    return frames ? frames->GetFrameIndexAt(start) : -1;
  }
  UIDRef GetOwningFrame(const UIDRef& column) const override {
    return TextFrameUtils::GetColumnFrame(column);
  }
  std::vector<std::pair<TextIndex, TextIndex>> SplitSpanByThread(const ITextModel* model,
                                                                 TextIndex start,
                                                                 std::int32_t span) const override {
    return TextFrameUtils::SplitByThread(model, start, span);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextUtils, kTextUtilsImpl);

class InlineItemUtils : public CPMUnknown<IInlineItemUtils> {
 public:
  explicit InlineItemUtils(IPMUnknown* boss) : CPMUnknown(boss) {}

  std::int32_t GetOwningItem(const UIDRef& item, UIDRef* owner) const override {
    UIDRef frame =
        TextFrameUtils::IsAnchored(item) ? TextFrameUtils::GetTextFrameOf(item) : UIDRef();
    // An item whose anchor it shows itself has no owner to climb to.
    bool inside = false;
    PageItemUtils::WalkItem(item, [&](const UIDRef& ref) { inside = inside || ref == frame; });
    if (inside) frame = UIDRef();
    if (owner) *owner = frame;
    return frame.IsValid() ? 1 : 0;
  }
};
HOST_REGISTER_IMPLEMENTATION(InlineItemUtils, kInlineItemUtilsImpl);

class TextFrameOfItemUtils : public CPMUnknown<ITextFrameUtils> {
 public:
  explicit TextFrameOfItemUtils(IPMUnknown* boss) : CPMUnknown(boss) {}

  UIDRef GetTextFrame(const IHierarchy* item) const override {
    return item ? TextFrameUtils::GetTextFrameOf(::GetUIDRef(item)) : UIDRef();
  }
};
HOST_REGISTER_IMPLEMENTATION(TextFrameOfItemUtils, kTextFrameUtilsImpl);

void DefineTextUtilities(ClassTable& classes) {
  classes.AddIn(kUtilsBoss, {IID_ITEXTUTILS, kTextUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_IINLINEITEMUTILS, kInlineItemUtilsImpl});
  classes.AddIn(kUtilsBoss, {IID_ITEXTFRAMEUTILS, kTextFrameUtilsImpl});
}
HOST_DEFINE_CLASSES(DefineTextUtilities);

// The type tests of utility 0x2C38 that need text. A text frame is one whose content is its
// multi-column item, which the type utility tests itself.
bool AnswerTextTypeTest(TextTypeTest test, const UIDRef& item) {
  switch (test) {
    case TextTypeTest::kTextOnPath: {
      InterfacePtr<ITextOnPathData> path = InstantiateUID<ITextOnPathData>(item);
      return path && path->GetPathTextFrameUID() != kInvalidUID;
    }
    case TextTypeTest::kInText:
      return TextFrameUtils::IsInText(item);
    case TextTypeTest::kTextFrame:
      break;
  }
  return false;
}
const TextTypeTestRegistrar kTextTypeTests(&AnswerTextTypeTest);

}  // namespace
}  // namespace host
