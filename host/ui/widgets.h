// The host's widgets without a screen. A widget is a host object of one of the widget
// classes: its control view (WidgetID, shown, enabled), its control data (text, pressed
// state, tri-state, progress value; an edit box's limit and selection) and its subject.
// Changing control data with notify tells the observers attached for that data's
// interface, as the host does; nothing is drawn, but redraws are counted.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ids/widget_ids.h"
#include "host/object/ipm_unknown.h"

class IControlView : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICONTROLVIEW;

  virtual WidgetID GetWidgetID() const = 0;
  virtual void SetWidgetID(const WidgetID& id) = 0;
  virtual void Enable(bool invalidate = true) = 0;
  virtual void Disable(bool invalidate = true) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void Show(bool doShow = true) = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // Asks for a redraw.
  virtual void Invalidate() = 0;
  virtual std::int32_t RedrawCount() const = 0;
};

class ITextControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTCONTROLDATA;

  // The text is kept whole, whatever limit the widget has for typing. `notifyOfChange`
  // tells the observers; the last flag concerns a screen and changes nothing here.
  virtual void SetString(const PMString& text, bool invalidate = true, bool notifyOfChange = true,
                         bool notifyDirty = true) = 0;
  // The text as set, translatable flag and all.
  virtual PMString GetString() const = 0;
};

class IEditBoxAttributes : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEDITBOXATTRIBUTES;

  // The most characters (UTF-16 units) a user can type; 0 is no limit.
  virtual void SetMaxNumChars(std::int32_t count) = 0;
  virtual std::int32_t GetMaxNumChars() const = 0;
};

class IEditBoxSelection : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEDITBOXSELECTION;

  // Selects the characters from start to end, both clipped to the text (0 to 32,767
  // selects all of any text the box can hold).
  virtual void SetSelection(std::int32_t start, std::int32_t end) = 0;
  // The selection as it stands against the current text.
  virtual void GetSelection(std::int32_t& start, std::int32_t& end) const = 0;
};

class IProgressBarControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPROGRESSBARCONTROLDATA;

  virtual void SetRange(std::int32_t minimum, std::int32_t maximum) = 0;
  virtual std::int32_t GetMinimum() const = 0;
  virtual std::int32_t GetMaximum() const = 0;
  // A value outside the range shows as the nearer end of it.
  virtual void SetValue(std::int32_t value, bool invalidate = true, bool notifyOfChange = true) = 0;
  virtual std::int32_t GetValue() const = 0;
};

class IBooleanControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IBOOLEANCONTROLDATA;

  // A push button is pressed by setting it true: the observers hear kTrueStateMessage and
  // the button springs back.
  virtual void Select(bool invalidate = true, bool notifyOfChange = true) = 0;
  virtual void Deselect(bool invalidate = true, bool notifyOfChange = true) = 0;
  virtual bool IsSelected() const = 0;
  virtual std::int32_t PressCount() const = 0;
};

class ITriStateControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITRISTATECONTROLDATA;

  enum TriState : std::int32_t { kUnselected = 0, kUnknown = 1, kSelected = 2 };

  virtual void SetState(TriState state, bool invalidate = true, bool notifyOfChange = true) = 0;
  virtual TriState GetState() const = 0;
};

class IPanelControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPANELCONTROLDATA;

  // The widget with the id among the panel's widgets and, down to `depth` levels, the
  // widgets of panels inside it; null when there is none. No reference is added.
  virtual IControlView* FindWidget(const WidgetID& id, std::int32_t depth = 9999) const = 0;
  virtual std::int32_t Length() const = 0;
  // The index-th widget of the panel itself; no reference is added.
  virtual IControlView* GetWidget(std::int32_t index) const = 0;
  // The panel takes a reference to the widget and keeps it until it goes.
  virtual void AddWidget(IControlView* widget) = 0;
};

namespace host {

// The kinds of widget a layout can hold.
enum class WidgetKind { kStaticText, kEditBox, kButton, kCheckBox, kProgressBar };

const char* WidgetKindName(WidgetKind kind);
ClassID WidgetClassOf(WidgetKind kind);
// False when the class is no widget class.
bool WidgetKindOf(ClassID widgetClass, WidgetKind& kind);

// Creates a widget of the kind with its id; answers its control view with one reference.
IControlView* CreateWidget(WidgetKind kind, const WidgetID& id);

// The text a widget shows: its text, translated when it is translatable.
PMString ShownText(const IControlView* widget);

}  // namespace host
