// The host's dialogs: the dialog manager creates a dialog from its 'VIEW' layout; the
// dialog's object aggregates the dialog (IDialog), its window (IWindow), its panel of
// widgets (IPanelControlData), its controller and its observer.
//
// The lifecycle, in the host's order: created (the controller and observer are made);
// opened (the observer attaches, the controller initialises the fields); then OK validates
// (a non-zero WidgetID keeps the dialog open) and applies, or Cancel cancels, or an
// observer closes it without applying; on closing the controller hears ClosingDialog and
// the observer detaches; the dialog's object is destroyed once no dialog call is running.
//
// A modal wait (WaitForDialog) hands the dialog to the user agent; without one, a dialog
// stays open until code closes it and no user ever answers it.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ids/widget_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/ipm_unknown.h"

class IPanelControlData;

// The host's user-interface locale, as the host names its interface language.
struct PMLocaleId {
  std::string language;
  friend bool operator==(const PMLocaleId&, const PMLocaleId&) = default;
};

class LocaleSetting {
 public:
  // The locale the host's interface runs in now.
  static PMLocaleId GetLocale();
};

// Names a resource: the locale, the plug-in that owns it, its type ('VIEW'), its number and
// the host's flag.
struct RsrcSpec {
  PMLocaleId locale;
  PluginID plugin;
  std::uint32_t type = kViewRsrcType;
  RsrcID id;
  bool flag = true;
};

class IDialog : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDIALOG;

  enum class Ending {
    kNotClosed,
    kApplied,    // OK: validated and applied
    kCancelled,  // Cancel, or a modal wait that the user left with the dialog open
    kClosed,     // closed without applying: an observer, or code closing a modeless dialog
  };

  // Opens the dialog: the observer attaches and the controller initialises the fields. A
  // dialog that is open already is only brought to the front.
  virtual void Open() = 0;
  // The modal wait: the user agent acts on the dialog until it closes. A dialog the agent
  // leaves open is cancelled, so that the wait always ends with the dialog closed. Idle
  // tasks wait meanwhile, except for the ticks the agent asks for. The flag steers how a
  // screen would wait; without one it changes nothing.
  virtual void WaitForDialog(std::int16_t waitFlag = 0) = 0;
  virtual bool IsOpen() const = 0;
  virtual Ending GetEnding() const = 0;
  // Whether the dialog ever ran a modal wait.
  virtual bool HasWaited() const = 0;

  // OK: the controller validates; a non-zero WidgetID is answered and the dialog stays
  // open; otherwise the controller applies and the dialog closes, and 0 is answered.
  // `confirmedBy` is the OK button when it was pressed, 0 for the host's default action.
  virtual WidgetID Confirm(const WidgetID& confirmedBy = WidgetID{0}) = 0;
  // Cancel: the controller hears UserCancelled and the dialog closes.
  virtual void Cancel() = 0;
  // Closes without applying or cancelling.
  virtual void Close() = 0;

  virtual std::int32_t GetDialogType() const = 0;
  virtual const RsrcSpec& GetResourceSpec() const = 0;
  // The default button: the one the host's default action presses; 0 when none.
  virtual void SetDefaultButton(const WidgetID& button) = 0;
  virtual WidgetID GetDefaultButton() const = 0;
  // The widget last answered as invalid by the controller; 0 when none.
  virtual WidgetID GetInvalidWidget() const = 0;
  // The dialog's panel; no reference is added.
  virtual IPanelControlData* GetDialogPanel() const = 0;
};

class IWindow : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IWINDOW;

  virtual void SetTitle(const PMString& title) = 0;
  // The title as set; a translatable title shows translated.
  virtual PMString GetTitle() const = 0;
  virtual void GetPosition(std::int32_t& x, std::int32_t& y) const = 0;
  virtual void SetPosition(std::int32_t x, std::int32_t y, bool redraw = true) = 0;
  virtual void BringToFront() = 0;
  // Whether the window is the frontmost of the open dialogs.
  virtual bool IsFront() const = 0;
  virtual void Invalidate() = 0;
  virtual std::int32_t RedrawCount() const = 0;
  virtual std::int32_t BringToFrontCount() const = 0;
};

namespace host {

// What every window keeps: its title, its position, and how often it was redrawn and brought
// to the front. A window says what bringing it to the front does (ToFront) and whether it is
// the front one.
class WindowBase : public CPMUnknown<IWindow> {
 public:
  WindowBase(IPMUnknown* boss, std::int32_t x, std::int32_t y)
      : CPMUnknown<IWindow>(boss), x_(x), y_(y) {}

  void SetTitle(const PMString& title) override {
    title_ = title;
    titled_ = true;
    Invalidate();
  }
  PMString GetTitle() const override { return title_; }
  void GetPosition(std::int32_t& x, std::int32_t& y) const override {
    x = x_;
    y = y_;
  }
  void SetPosition(std::int32_t x, std::int32_t y, bool redraw = true) override {
    x_ = x;
    y_ = y;
    if (redraw) Invalidate();
  }
  void BringToFront() override {
    ++fronts_;
    ToFront();
  }
  void Invalidate() override { ++redraws_; }
  std::int32_t RedrawCount() const override { return redraws_; }
  std::int32_t BringToFrontCount() const override { return fronts_; }

 protected:
  virtual void ToFront() = 0;
  // Whether a title was set.
  bool IsTitled() const { return titled_; }

 private:
  PMString title_;
  bool titled_ = false;
  std::int32_t x_;
  std::int32_t y_;
  std::int32_t redraws_ = 0;
  std::int32_t fronts_ = 0;
};

}  // namespace host

class IDialogMgr : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDIALOGMGR;

  // Creates the dialog of the layout the resource names; null when there is no such
  // layout or its class cannot be made (the reason: LastError). The dialog manager holds
  // the dialog until it has closed; the caller holds no reference. The two options and
  // the flag steer how a screen would show the window; without one they change nothing.
  virtual IDialog* CreateNewDialog(const RsrcSpec& spec, std::int32_t dialogType,
                                   bool option1 = true, bool option2 = false,
                                   std::int16_t creationFlag = 0) = 0;
  virtual std::string LastError() const = 0;
  // Whether the dialog is one of the open dialogs. Only the pointer is compared, so a
  // dialog that has closed and gone may be asked about.
  virtual bool IsOpenDialog(const IDialog* dialog) const = 0;
};
