/*
 * Implements the parts a widget is built from and the class table that combines them into static
 * text, edit box, button, check box and progress bar. Parts of one widget reach each other by
 * interface ID, and a part missing from a class is passed over. Control-data setters that notify
 * store the value first, then request a redraw, then tell the subject, so an observer reading back
 * finds the new state. The kind table near the end links kinds, names and classes for CreateWidget
 * and the lookups.
 */
#include "host/ui/widgets.h"

#include <algorithm>
#include <utility>

#include "host/ids/host_class_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/subject.h"

namespace host {
namespace {

// Tells the widget's observers of a change of one of its control data.
void NotifyChange(const IPMUnknown* widget, const ClassID& change, const PMIID& protocol) {
  // Any part of the widget can pass itself, since the subject is looked up on the object behind
  // it. The message carries no data, so observers have to read the new value from the control
  // data.
  InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, nullptr);
}

void InvalidateWidget(const IPMUnknown* widget) {
  InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
  if (view) view->Invalidate();
}

class ControlView : public CPMUnknown<IControlView> {
 public:
  explicit ControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {}

  WidgetID GetWidgetID() const override { return id_; }
  void SetWidgetID(const WidgetID& id) override { id_ = id; }
  void Enable(bool invalidate) override {
    enabled_ = true;
    if (invalidate) Invalidate();
  }
  void Disable(bool invalidate) override {
    enabled_ = false;
    if (invalidate) Invalidate();
  }
  bool IsEnabled() const override { return enabled_; }
  // Requests a redraw even when the visibility stays the same, so Show(true) followed by Hide()
  // adds 2 to the count.
  void Show(bool doShow) override {
    visible_ = doShow;
    Invalidate();
  }
  void Hide() override { Show(false); }
  bool IsVisible() const override { return visible_; }
  void Invalidate() override { ++redraws_; }
  std::int32_t RedrawCount() const override { return redraws_; }

 private:
  WidgetID id_;
  bool enabled_ = true;
  bool visible_ = true;
  std::int32_t redraws_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(ControlView, kControlViewImpl);

class TextControlData : public CPMUnknown<ITextControlData> {
 public:
  explicit TextControlData(IPMUnknown* boss) : CPMUnknown<ITextControlData>(boss) {}

  // The new text is not compared with the old, so setting an equal string still redraws and
  // notifies when the flags ask for it.
  void SetString(const PMString& text, bool invalidate, bool notifyOfChange, bool) override {
    text_ = text;
    if (invalidate) InvalidateWidget(this);
    if (notifyOfChange) NotifyChange(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
  }
  PMString GetString() const override { return text_; }

 private:
  PMString text_;
};
HOST_REGISTER_IMPLEMENTATION(TextControlData, kTextControlDataImpl);

class EditBoxAttributes : public CPMUnknown<IEditBoxAttributes> {
 public:
  explicit EditBoxAttributes(IPMUnknown* boss) : CPMUnknown<IEditBoxAttributes>(boss) {}

  // A negative count is stored as 0, which stands for no limit: -5 reads back as 0.
  void SetMaxNumChars(std::int32_t count) override { maxChars_ = std::max(count, 0); }
  std::int32_t GetMaxNumChars() const override { return maxChars_; }

 private:
  std::int32_t maxChars_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(EditBoxAttributes, kEditBoxAttributesImpl);

class EditBoxSelection : public CPMUnknown<IEditBoxSelection> {
 public:
  explicit EditBoxSelection(IPMUnknown* boss) : CPMUnknown<IEditBoxSelection>(boss) {}

  // Keeps the bounds as given and leaves clipping to GetSelection, because the text can change in
  // between: a stored 0 to 32,767 grows with the text when a longer string is set.
  void SetSelection(std::int32_t start, std::int32_t end) override {
    start_ = start;
    end_ = end;
    InvalidateWidget(this);
  }
  void GetSelection(std::int32_t& start, std::int32_t& end) const override {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    const std::int32_t length = text ? text->GetString().CharCount() : 0;
    // Start is clipped first and then serves as the lower bound for end, so the range never runs
    // backwards. With 5 characters, stored 2 and 32,767 give 2 and 5, while stored 4 and 1 give 4
    // and 4.
    start = std::clamp(start_, 0, length);
    end = std::clamp(end_, start, length);
  }

 private:
  std::int32_t start_ = 0;
  std::int32_t end_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(EditBoxSelection, kEditBoxSelectionImpl);

class ProgressBarControlData : public CPMUnknown<IProgressBarControlData> {
 public:
  explicit ProgressBarControlData(IPMUnknown* boss) : CPMUnknown<IProgressBarControlData>(boss) {}

  void SetRange(std::int32_t minimum, std::int32_t maximum) override {
    minimum_ = minimum;
    // A reversed range collapses to its minimum, since std::clamp needs a lower bound no greater
    // than the upper one: SetRange(10, 5) gives 10 to 10.
    maximum_ = std::max(minimum, maximum);
    // Brings the old value into the new range without redraw or message: 80 becomes 50 when the
    // range shrinks to 0 to 50.
    value_ = std::clamp(value_, minimum_, maximum_);
  }
  std::int32_t GetMinimum() const override { return minimum_; }
  std::int32_t GetMaximum() const override { return maximum_; }
  void SetValue(std::int32_t value, bool invalidate, bool notifyOfChange) override {
    value_ = std::clamp(value, minimum_, maximum_);
    if (invalidate) InvalidateWidget(this);
    if (notifyOfChange) NotifyChange(this, kValueChangeStateMessage, IID_IPROGRESSBARCONTROLDATA);
  }
  std::int32_t GetValue() const override { return value_; }

 private:
  std::int32_t minimum_ = 0;
  std::int32_t maximum_ = 100;
  std::int32_t value_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(ProgressBarControlData, kProgressBarControlDataImpl);

class BooleanControlData : public CPMUnknown<IBooleanControlData> {
 public:
  explicit BooleanControlData(IPMUnknown* boss) : CPMUnknown<IBooleanControlData>(boss) {}

  // Counts a press on each call, even with both flags off. The button reads as selected only while
  // the redraw and the message run, so a caller asking IsSelected() afterwards gets false.
  void Select(bool invalidate, bool notifyOfChange) override {
    ++presses_;
    selected_ = true;
    if (invalidate) InvalidateWidget(this);
    if (notifyOfChange) NotifyChange(this, kTrueStateMessage, IID_IBOOLEANCONTROLDATA);
    // A push button springs back once its press has been told.
    selected_ = false;
  }
  // Sends its message even when the button is already up, and leaves the press count alone.
  void Deselect(bool invalidate, bool notifyOfChange) override {
    selected_ = false;
    if (invalidate) InvalidateWidget(this);
    if (notifyOfChange) NotifyChange(this, kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
  }
  bool IsSelected() const override { return selected_; }
  std::int32_t PressCount() const override { return presses_; }

 private:
  bool selected_ = false;
  std::int32_t presses_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(BooleanControlData, kBooleanControlDataImpl);

class TriStateControlData : public CPMUnknown<ITriStateControlData> {
 public:
  explicit TriStateControlData(IPMUnknown* boss) : CPMUnknown<ITriStateControlData>(boss) {}

  void SetState(TriState state, bool invalidate, bool notifyOfChange) override {
    state_ = state;
    if (invalidate) InvalidateWidget(this);
    if (!notifyOfChange) return;
    // Any state other than kSelected and kUnknown is told as kFalseStateMessage.
    const ClassID change = state == kSelected  ? kTrueStateMessage
                           : state == kUnknown ? kUnknownStateMessage
                                               : kFalseStateMessage;
    NotifyChange(this, change, IID_ITRISTATECONTROLDATA);
  }
  TriState GetState() const override { return state_; }

 private:
  TriState state_ = kUnselected;
};
HOST_REGISTER_IMPLEMENTATION(TriStateControlData, kTriStateControlDataImpl);

// Keeps its widgets in order of addition. A widget added twice has two entries and two references,
// and the destructor gives back one for each entry.
class PanelControlData : public CPMUnknown<IPanelControlData> {
 public:
  explicit PanelControlData(IPMUnknown* boss) : CPMUnknown<IPanelControlData>(boss) {}
  ~PanelControlData() override {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) (*it)->Release();
  }

  // Looks through the panel's own widgets before entering nested panels, so a direct child wins
  // over a deeper widget with the same ID. Each level down gets one less: depth 1 covers the
  // direct widgets only, because nested calls get 0 and answer null, and depth 2 adds the widgets
  // of panels directly inside.
  IControlView* FindWidget(const WidgetID& id, std::int32_t depth) const override {
    if (depth <= 0) return nullptr;
    for (IControlView* widget : widgets_) {
      if (widget->GetWidgetID() == id) return widget;
    }
    for (IControlView* widget : widgets_) {
      // Only a widget that also carries panel data can hold others. This reference ends with the
      // loop pass; the widget found stays alive through the reference its own panel holds.
      InterfacePtr<IPanelControlData> inner(widget, IID_IPANELCONTROLDATA);
      if (!inner) continue;
      if (IControlView* found = inner->FindWidget(id, depth - 1)) return found;
    }
    return nullptr;
  }
  std::int32_t Length() const override { return static_cast<std::int32_t>(widgets_.size()); }
  IControlView* GetWidget(std::int32_t index) const override {
    if (index < 0 || index >= Length()) return nullptr;
    return widgets_[index];
  }
  void AddWidget(IControlView* widget) override {
    if (!widget) return;
    widget->AddRef();
    widgets_.push_back(widget);
  }

 private:
  std::vector<IControlView*> widgets_;  // one reference each
};
HOST_REGISTER_IMPLEMENTATION(PanelControlData, kPanelControlDataImpl);

// The interfaces listed for a class decide what the helpers can do with it: the progress bar has
// no text data, so ShownText gives an empty string for it.
void DefineWidgetClasses(ClassTable& classes) {
  const ClassEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const ClassEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  const ClassEntry subject{IID_ISUBJECT, kSubjectImpl};
  classes.Define(ClassDefinition{
      kStaticTextWidgetBoss, kInvalidClass, "kStaticTextWidgetBoss", {view, text, subject}});
  classes.Define(ClassDefinition{kEditBoxWidgetBoss,
                                 kInvalidClass,
                                 "kEditBoxWidgetBoss",
                                 {view,
                                  text,
                                  {IID_IEDITBOXATTRIBUTES, kEditBoxAttributesImpl},
                                  {IID_IEDITBOXSELECTION, kEditBoxSelectionImpl},
                                  subject}});
  classes.Define(
      ClassDefinition{kButtonWidgetBoss,
                      kInvalidClass,
                      "kButtonWidgetBoss",
                      {view, text, {IID_IBOOLEANCONTROLDATA, kBooleanControlDataImpl}, subject}});
  classes.Define(
      ClassDefinition{kCheckBoxWidgetBoss,
                      kInvalidClass,
                      "kCheckBoxWidgetBoss",
                      {view, text, {IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl}, subject}});
  classes.Define(
      ClassDefinition{kProgressBarWidgetBoss,
                      kInvalidClass,
                      "kProgressBarWidgetBoss",
                      {view, {IID_IPROGRESSBARCONTROLDATA, kProgressBarControlDataImpl}, subject}});
}
HOST_DEFINE_CLASSES(DefineWidgetClasses);

struct KindInfo {
  WidgetKind kind;
  const char* name;
  ClassID widgetClass;
};
// The three lookups below search this table, so a new kind needs a row here besides its class
// definition above. Without one its name is "widget" and its class kInvalidClass.
constexpr KindInfo kKinds[] = {
    {WidgetKind::kStaticText, "staticText", kStaticTextWidgetBoss},
    {WidgetKind::kEditBox, "editBox", kEditBoxWidgetBoss},
    {WidgetKind::kButton, "button", kButtonWidgetBoss},
    {WidgetKind::kCheckBox, "checkBox", kCheckBoxWidgetBoss},
    {WidgetKind::kProgressBar, "progressBar", kProgressBarWidgetBoss},
};

}  // namespace

const char* WidgetKindName(WidgetKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info.name;
  }
  return "widget";
}

ClassID WidgetClassOf(WidgetKind kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info.widgetClass;
  }
  return kInvalidClass;
}

// Writes `kind` only on a match; otherwise the caller's value stays as it was.
bool WidgetKindOf(ClassID widgetClass, WidgetKind& kind) {
  for (const KindInfo& info : kKinds) {
    if (info.widgetClass == widgetClass) {
      kind = info.kind;
      return true;
    }
  }
  return false;
}

IControlView* CreateWidget(WidgetKind kind, const WidgetID& id) {
  auto* view = static_cast<IControlView*>(CreateObject(WidgetClassOf(kind), IID_ICONTROLVIEW));
  if (view) view->SetWidgetID(id);
  return view;
}

PMString ShownText(const IControlView* widget) {
  InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
  if (!data) return PMString();
  // Translation works on a copy, so the widget keeps its text untranslated and each call
  // translates afresh.
  PMString text = data->GetString();
  if (text.GetTranslatable()) text.Translate();
  return text;
}

}  // namespace host
