// Layout windows: the windows that show documents, without a screen. Command 0x1D01C opens
// one for the document of its item list; the window (IWindow, 0x112) is also its layout view
// (ILayoutControlData 0x601, IPanorama 0x612), and it comes to the front with its document,
// so that it is the active context's view. A document keeps its windows, front first, in its
// presentation list; they close with it (a window of a closed document answers no document).
//
// A view's current page is the document's first page when it opens; its scrolling keeps the
// point it was last asked to show. A document is shown in one view mode, the same in all its
// windows: the entries of the session's view-mode list (4122), "Normal" at first.
//
// Two utilities: 0x1D03E (118846) gives the front layout view's data and redraws the windows
// of a list's document (through command kInvalidateViewsCmdBoss, so that the command log
// shows it); 91170 tells whether an item's document is shown in a window.
#pragma once

#include <cstdint>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/ids/widget_ids.h"
#include "host/object/ipm_unknown.h"

class IDocument;
class IWindow;

// A layout view's document and current page.
class ILayoutControlData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYOUTCONTROLDATA;

  // The document the view shows; null once it has closed. No reference is added.
  virtual IDocument* GetDocument() const = 0;
  // The document's database; null once it has closed.
  virtual IDataBase* GetDataBase() const = 0;
  // The current page; kInvalidUID once the document has closed.
  virtual UID GetPage() const = 0;
  virtual UIDRef GetPageRef() const = 0;
  // The spread the current page lies on.
  virtual UIDRef GetSpreadRef() const = 0;
  // Makes a page of the document (a master page too) the current page; false, changing
  // nothing, for anything else.
  virtual bool SetPage(UID page) = 0;
};

// A layout view's scrolling.
class IPanorama : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPANORAMA;

  // Shows the point; the view keeps it.
  virtual void ScrollTo(const PMPoint& point) = 0;
  // The point last asked for ((0, 0) before any), and how many times it was asked.
  virtual PMPoint GetScrollPoint() const = 0;
  virtual std::int32_t GetScrollCount() const = 0;
};

// The data of command 0x1D01C.
class IOpenLayoutCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IOPENLAYOUTCMDDATA;

  // The window the command opened (an IWindow); null before it ran or when it failed. No
  // reference is added; the data holds one.
  virtual IPMUnknown* GetResult() const = 0;
  virtual void SetResult(IPMUnknown* window) = 0;
};

// On a document: its windows, front first, and its view mode.
class IPresentationList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IPRESENTATIONLIST;

  virtual std::int32_t GetWindowCount() const = 0;
  // Front first; null out of range. No reference is added.
  virtual IWindow* GetNthWindow(std::int32_t index) const = 0;
  // Closes one of its windows; false when it is not one of them.
  virtual bool CloseWindow(IWindow* window) = 0;
  // The view mode, an entry of the session's view-mode list (from 1; 1 is "Normal").
  virtual std::int32_t GetViewMode() const = 0;
};

// Utility 0x1D03E (118846).
class ILayoutUIUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ILAYOUTUIUTILS;
  // The front layout view's data, with a reference added; null without a front view.
  virtual ILayoutControlData* QueryFrontLayoutData() const = 0;
  // Redraws every layout window of the list's document, through kInvalidateViewsCmdBoss;
  // a list of no open document redraws nothing. Answers the command's error.
  virtual ErrorCode InvalidateViews(const UIDList& items) = 0;
};

// Utility 91170.
class IWindowUtils : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IWINDOWUTILS;
  // 1 when the document the reference lies in (the document itself or any of its objects)
  // is open and shown in a layout window, else 0.
  virtual std::int16_t IsShownInWindow(const UIDRef& item) const = 0;
};

// The session's view-mode list (4122): the modes a document can be shown in.
class IViewModeList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVIEWMODELIST;

  // The modes offered for the target (an open document): "Normal", "Preview", "Bleed",
  // "Slug"; none for anything else.
  virtual std::int32_t CountEntries(const UIDRef& target) const = 0;
  // An entry's name, from 1; empty out of range.
  virtual PMString GetEntryName(const UIDRef& target, std::int32_t index) const = 0;
  // Shows the target in the mode of the entry (from 1), through kSetViewModeCmdBoss;
  // answers the command's error (kFailure for an entry out of range or a target that is
  // no open document).
  virtual ErrorCode ApplyEntry(std::int32_t index, const UIDRef& target) = 0;
};

namespace host {

// The front layout view: the front window of the front document; null when none.
IPMUnknown* FrontLayoutView();

}  // namespace host
