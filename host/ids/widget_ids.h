// The host's numbers for the user interface: dialogs and widgets, layout windows and their
// views, the active context, the document utilities, and the host's own widgets. Numbers the
// plug-in's code names are the host's own; the rest take the band 0x00FF0400 to 0x00FF04FF
// so that they meet no other host number.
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
// A window (a dialog's, or a document's layout window): title, position, front order,
// redraws.
inline constexpr InterfaceID IID_IWINDOW{0x112};
// A dialog's controller: initialise, validate, apply, cancel.
inline constexpr InterfaceID IID_IDIALOGCONTROLLER{0x00FF040A};
// The dialog manager, on the session: creates dialogs from 'VIEW' layouts.
inline constexpr InterfaceID IID_IDIALOGMGR{0x00FF040B};

// --- layout windows ---------------------------------------------------------------------
// A layout view: its document and its current page. The active context's view answers it.
inline constexpr InterfaceID IID_ILAYOUTCONTROLDATA{0x601};
// A layout view's scrolling: the point it was last asked to show.
inline constexpr InterfaceID IID_IPANORAMA{0x612};
// The data of command 0x1D01C: the window it opened.
inline constexpr InterfaceID IID_IOPENLAYOUTCMDDATA{0x1D025};
// Utility (0x1D03E, 118846): the front layout view's data (its document and current page);
// redrawing the layout windows that show a list's document.
inline constexpr InterfaceID IID_ILAYOUTUIUTILS{0x1D03E};
// Utility: whether a document, or the document an item lies in, is shown in a window.
inline constexpr InterfaceID IID_IWINDOWUTILS{91170};
// On the session: the view modes a document can be shown in, by name, and applying one.
inline constexpr InterfaceID IID_IVIEWMODELIST{4122};
// On a document: its layout windows, front first, and its view mode.
inline constexpr InterfaceID IID_IPRESENTATIONLIST{0x00FF0410};
// Utility: the document utilities (a document's file handler).
inline constexpr InterfaceID IID_IDOCUMENTUTILS{0x015F};
// A document file handler: whether a document can be saved, and saving it.
inline constexpr InterfaceID IID_IDOCFILEHANDLER{0x00FF0411};

// --- classes ---------------------------------------------------------------------------
// The base of every dialog class: a plug-in's dialog class names it as its parent and adds
// its own controller and observer.
inline constexpr ClassID kDialogBoss{0x00FF0400};
inline constexpr ClassID kStaticTextWidgetBoss{0x00FF0401};
inline constexpr ClassID kEditBoxWidgetBoss{0x00FF0402};
inline constexpr ClassID kButtonWidgetBoss{0x00FF0403};
inline constexpr ClassID kCheckBoxWidgetBoss{0x00FF0404};
inline constexpr ClassID kProgressBarWidgetBoss{0x00FF0405};
// A document's layout window and its layout view, one object.
inline constexpr ClassID kLayoutWindowBoss{0x00FF0410};
// Opens a layout window for the document of its item list and makes it the front one;
// the window is its data's result (IID_IOPENLAYOUTCMDDATA).
inline constexpr ClassID kOpenLayoutCmdBoss{0x1D01C};
// Redraws the layout windows of its item list's document (the command of IID_ILAYOUTUIUTILS).
inline constexpr ClassID kInvalidateViewsCmdBoss{0x00FF0411};
// Shows the document of its item list in a view mode (IID_IVIEWMODELIST's command; its
// data the mode's number, an IIntData).
inline constexpr ClassID kSetViewModeCmdBoss{0x00FF0412};
// The host's document file handler.
inline constexpr ClassID kDocFileHandlerBoss{0x00FF0413};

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
inline constexpr ImplementationID kActiveContextImpl{0x00FF0410};
inline constexpr ImplementationID kLayoutWindowImpl{0x00FF0411};
inline constexpr ImplementationID kLayoutControlDataImpl{0x00FF0412};
inline constexpr ImplementationID kPanoramaImpl{0x00FF0413};
inline constexpr ImplementationID kOpenLayoutCmdImpl{0x00FF0414};
inline constexpr ImplementationID kOpenLayoutCmdDataImpl{0x00FF0415};
inline constexpr ImplementationID kLayoutUIUtilsImpl{0x00FF0416};
inline constexpr ImplementationID kWindowUtilsImpl{0x00FF0417};
inline constexpr ImplementationID kInvalidateViewsCmdImpl{0x00FF0419};
inline constexpr ImplementationID kViewModeListImpl{0x00FF041A};
inline constexpr ImplementationID kSetViewModeCmdImpl{0x00FF041B};
inline constexpr ImplementationID kPresentationListImpl{0x00FF041C};
inline constexpr ImplementationID kDocumentUtilsImpl{0x00FF041D};
inline constexpr ImplementationID kDocFileHandlerImpl{0x00FF041E};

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

// The test stand-in for a plug-in dialog (host/testing/stand_in_dialog.h).
inline constexpr ClassID kStandInDialogBoss{0x00FF04F0};
inline constexpr ImplementationID kStandInDialogControllerImpl{0x00FF04F0};
