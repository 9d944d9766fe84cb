// The host's numbers for dialogs and widgets: interfaces, classes, implementations, change
// messages and the host's own widgets. None of them is named by the plug-in's code; they
// take the band 0x00FF0400 to 0x00FF04FF so that they meet no other host number.
#pragma once

#include <cstdint>

#include "host/base/ids.h"

// --- interfaces ------------------------------------------------------------------------
// Every widget: its WidgetID, shown or hidden, enabled or disabled, redraws.
inline constexpr InterfaceID IID_ICONTROLVIEW{0x00FF0400};
// The text of a static text, edit box, button or check box.
inline constexpr InterfaceID IID_ITEXTCONTROLDATA{0x00FF0401};
// An edit box's limit: the most characters a user can type into it.
inline constexpr InterfaceID IID_IEDITBOXATTRIBUTES{0x00FF0402};
// An edit box's selected range of characters.
inline constexpr InterfaceID IID_IEDITBOXSELECTION{0x00FF0403};
// A progress bar's range and value.
inline constexpr InterfaceID IID_IPROGRESSBARCONTROLDATA{0x00FF0404};
// A push button's pressed state; a press notifies its observers.
inline constexpr InterfaceID IID_IBOOLEANCONTROLDATA{0x00FF0405};
// A check box or radio button: 0 off, 1 mixed, 2 on.
inline constexpr InterfaceID IID_ITRISTATECONTROLDATA{0x00FF0406};
// A panel's widgets, found by WidgetID.
inline constexpr InterfaceID IID_IPANELCONTROLDATA{0x00FF0407};
// A dialog: opening, the modal wait, confirming, cancelling and closing.
inline constexpr InterfaceID IID_IDIALOG{0x00FF0408};
// A dialog's window: title, position, front order, redraws.
inline constexpr InterfaceID IID_IWINDOW{0x00FF0409};
// A dialog's controller: initialise, validate, apply, cancel.
inline constexpr InterfaceID IID_IDIALOGCONTROLLER{0x00FF040A};
// The dialog manager, on the session: creates dialogs from 'VIEW' layouts.
inline constexpr InterfaceID IID_IDIALOGMGR{0x00FF040B};

// --- classes ---------------------------------------------------------------------------
// The base of every dialog class: a plug-in's dialog class names it as its parent and adds
// its own controller and observer.
inline constexpr ClassID kDialogBoss{0x00FF0400};
inline constexpr ClassID kStaticTextWidgetBoss{0x00FF0401};
inline constexpr ClassID kEditBoxWidgetBoss{0x00FF0402};
inline constexpr ClassID kButtonWidgetBoss{0x00FF0403};
inline constexpr ClassID kCheckBoxWidgetBoss{0x00FF0404};
inline constexpr ClassID kProgressBarWidgetBoss{0x00FF0405};

// --- implementations -------------------------------------------------------------------
inline constexpr ImplementationID kControlViewImpl{0x00FF0400};
inline constexpr ImplementationID kTextControlDataImpl{0x00FF0401};
inline constexpr ImplementationID kEditBoxAttributesImpl{0x00FF0402};
inline constexpr ImplementationID kEditBoxSelectionImpl{0x00FF0403};
inline constexpr ImplementationID kProgressBarControlDataImpl{0x00FF0404};
inline constexpr ImplementationID kBooleanControlDataImpl{0x00FF0405};
inline constexpr ImplementationID kTriStateControlDataImpl{0x00FF0406};
inline constexpr ImplementationID kPanelControlDataImpl{0x00FF0407};
inline constexpr ImplementationID kDialogImpl{0x00FF0408};
inline constexpr ImplementationID kDialogWindowImpl{0x00FF0409};
inline constexpr ImplementationID kCDialogControllerImpl{0x00FF040A};
inline constexpr ImplementationID kDialogMgrImpl{0x00FF040B};
inline constexpr ImplementationID kCDialogObserverImpl{0x00FF040C};

// --- change messages (theChange of an observer's Update) -------------------------------
// A button was pressed, or a check box turned on.
inline constexpr ClassID kTrueStateMessage{0x00FF0480};
// A check box turned off.
inline constexpr ClassID kFalseStateMessage{0x00FF0481};
// A check box became mixed.
inline constexpr ClassID kUnknownStateMessage{0x00FF0482};
// A widget's text changed.
inline constexpr ClassID kTextChangeStateMessage{0x00FF0483};
// A progress bar's value changed.
inline constexpr ClassID kValueChangeStateMessage{0x00FF0484};

// --- the host's own widgets ------------------------------------------------------------
// The OK button of a dialog: pressing it validates and applies the dialog.
inline constexpr WidgetID kOKButtonWidgetID{1538};
// The Cancel button of a dialog: pressing it cancels the dialog. The progress window uses
// it as its stop button, enabled only while the operation can be stopped.
inline constexpr WidgetID kCancelButtonWidgetID{1539};

// --- resources -------------------------------------------------------------------------
// The resource type of a dialog layout.
inline constexpr std::uint32_t kViewRsrcType = 0x56494557;  // 'VIEW'

// The dialog types the host knows: 0 and 1 are modal, 2 modeless. The type is kept and can
// be read; who answers a dialog is decided by the modal wait alone.
inline constexpr std::int32_t kMovableModalDialogType = 0;
inline constexpr std::int32_t kModalDialogType = 1;
inline constexpr std::int32_t kModelessDialogType = 2;
