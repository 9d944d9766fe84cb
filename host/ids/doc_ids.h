// The numbers of the host's documents: the document signals and the document list, the
// page-item classes, the companion components' data stores and slug commands. Numbers the
// plug-in's code names are the host's own; the rest are this host's choice, from the band
// 0x00FF0E00 to 0x00FF0EFF.
#pragma once

#include "host/base/ids.h"

// --- document signals (the services a document responder offers) -----------------------
// Sent around each document operation to every responder whose service provider offers the
// signal, with the document and its file in the signal data. A failed or cancelled operation
// sends no "after" signal.
inline constexpr ServiceID kBeforeNewDocSignalResponderService{3594};
inline constexpr ServiceID kDuringNewDocSignalResponderService{3595};
inline constexpr ServiceID kAfterNewDocSignalResponderService{3596};
inline constexpr ServiceID kBeforeOpenDocSignalResponderService{3597};
inline constexpr ServiceID kDuringOpenDocSignalResponderService{3598};
inline constexpr ServiceID kAfterOpenDocSignalResponderService{3599};
// A responder that sets the global error code during this signal cancels the save.
inline constexpr ServiceID kBeforeSaveDocSignalResponderService{3600};
inline constexpr ServiceID kAfterSaveDocSignalResponderService{3601};
// A responder that sets the global error code during this signal cancels the save as.
inline constexpr ServiceID kBeforeSaveAsDocSignalResponderService{3602};
inline constexpr ServiceID kAfterSaveAsDocSignalResponderService{3603};
inline constexpr ServiceID kBeforeSaveACopyDocSignalResponderService{3604};
inline constexpr ServiceID kAfterSaveACopyDocSignalResponderService{3605};
inline constexpr ServiceID kDuringRevertDocSignalResponderService{3606};
// A responder that sets the global error code during this signal cancels the revert.
inline constexpr ServiceID kBeforeRevertDocSignalResponderService{3607};
inline constexpr ServiceID kAfterRevertDocSignalResponderService{3608};
inline constexpr ServiceID kBeforeCloseDocSignalResponderService{3609};
inline constexpr ServiceID kAfterCloseDocSignalResponderService{3610};
inline constexpr ServiceID kFirstDocSignalResponderService = kBeforeNewDocSignalResponderService;
inline constexpr ServiceID kLastDocSignalResponderService = kAfterCloseDocSignalResponderService;

// --- interfaces ------------------------------------------------------------------------
// The application's document list: its documents and the front document. It is also the
// protocol of its subject's front-document broadcast.
inline constexpr InterfaceID IID_IDOCUMENTLIST{3585};
// The data of a document signal on the signal manager: the service, the document, the file.
inline constexpr InterfaceID IID_IDOCUMENTSIGNALDATA{0xE1E};
// The item hierarchy of spreads, spread layers, pages and page items: parent and children.
inline constexpr InterfaceID IID_IHIERARCHY{0x2C04};
// A document: the root of its database.
inline constexpr InterfaceID IID_IDOCUMENT{0x00FF0E01};
// The signal manager a responder is handed: the signal being sent.
inline constexpr InterfaceID IID_ISIGNALMGR{0x00FF0E02};
// A responder: the object a service provider names, called for each signal it offers.
inline constexpr InterfaceID IID_IRESPONDER{0x00FF0E03};
// An item's bounds in its inner coordinates.
inline constexpr InterfaceID IID_IGEOMETRY{0x00FF0E04};
// An item's inner-to-parent matrix.
inline constexpr InterfaceID IID_ITRANSFORM{0x00FF0E05};
// A spread: its pages.
inline constexpr InterfaceID IID_ISPREAD{0x00FF0E06};
// A page: its master spread.
inline constexpr InterfaceID IID_IMASTERPAGE{0x00FF0E07};
// A document layer: its name.
inline constexpr InterfaceID IID_IDOCUMENTLAYER{0x00FF0E08};
// A spread layer: the document layer it stands for.
inline constexpr InterfaceID IID_ISPREADLAYER{0x00FF0E09};

// Companion components' data stores (each holds one opaque slug blob).
// On a document's workspace: the current store, which also holds the three tag-display
// switches (the document-display interface).
inline constexpr InterfaceID IID_IDOCUMENTDISPLAYDATA{0xC3902};
// On a document's workspace: the earlier stores, read only as a fallback (variable-data
// mode, pricing mode).
inline constexpr InterfaceID IID_IEARLIERDOCSLUGDATA{0xC3900};
inline constexpr InterfaceID IID_IEARLIERPRICINGDOCSLUGDATA{0xACE00};
// On a page item: the variable-data mode's store (the frame-tag data, with its name), and
// the pricing mode's page-item data store. Both slug commands take their data on
// IID_IFRAMETAGDATA.
inline constexpr InterfaceID IID_IFRAMETAGDATA{0xC3B00};
inline constexpr InterfaceID IID_IPAGEITEMDATASTORE{0xC3800};
// On a document's workspace: its text preference, a stored yes/no (on in a new document)
// that changes no text.
inline constexpr InterfaceID IID_ITEXTPREFERENCE{580};

// --- classes ---------------------------------------------------------------------------
// A frame: a spline item. Holds the page-item data stores.
inline constexpr ClassID kSplineItemBoss{0x6201};
// A group of page items.
inline constexpr ClassID kGroupItemBoss{0x401};
// The slug commands: store the data's name and blob in the frame-tag data (0xC3B03,
// "Rastelmo") or the page-item data store (0xC3803, "Tallivo") of each item of the list.
inline constexpr ClassID kFrameTagCmdBoss{0xC3B03};
inline constexpr ClassID kPageItemDataCmdBoss{0xC3803};
// Sets the text preference of each document workspace of the item list to the command's
// IBoolData.
inline constexpr ClassID kSetTextPreferenceCmdBoss{573};

inline constexpr ClassID kDocBoss{0x00FF0E01};
// A document's workspace: the companion components' document stores live on it.
inline constexpr ClassID kDocWorkspaceBoss{0x00FF0E02};
inline constexpr ClassID kSpreadBoss{0x00FF0E03};
inline constexpr ClassID kMasterSpreadBoss{0x00FF0E04};
inline constexpr ClassID kSpreadLayerBoss{0x00FF0E05};
inline constexpr ClassID kDocumentLayerBoss{0x00FF0E06};
inline constexpr ClassID kPageBoss{0x00FF0E07};
// The application's document list, with its subject.
inline constexpr ClassID kDocumentListBoss{0x00FF0E08};
// The signal manager handed to responders.
inline constexpr ClassID kDocSignalMgrBoss{0x00FF0E09};

// --- change messages -------------------------------------------------------------------
// The front document changed: broadcast by the document list's subject on protocol
// IID_IDOCUMENTLIST, with the new front IDocument (or null) as the changed-by data.
inline constexpr ClassID kFrontDocumentChangedMessage{3594};

// --- implementations -------------------------------------------------------------------
inline constexpr ImplementationID kDocumentImpl{0x00FF0E01};
inline constexpr ImplementationID kDocumentListImpl{0x00FF0E02};
inline constexpr ImplementationID kSignalMgrImpl{0x00FF0E03};
inline constexpr ImplementationID kDocumentSignalDataImpl{0x00FF0E04};
inline constexpr ImplementationID kHierarchyImpl{0x00FF0E05};
inline constexpr ImplementationID kGeometryImpl{0x00FF0E06};
inline constexpr ImplementationID kTransformImpl{0x00FF0E07};
inline constexpr ImplementationID kSpreadImpl{0x00FF0E08};
inline constexpr ImplementationID kMasterPageImpl{0x00FF0E09};
inline constexpr ImplementationID kDocumentLayerImpl{0x00FF0E0A};
inline constexpr ImplementationID kSpreadLayerImpl{0x00FF0E0B};
inline constexpr ImplementationID kDocumentDisplayDataImpl{0x00FF0E0C};
inline constexpr ImplementationID kDocSlugDataImpl{0x00FF0E0D};
inline constexpr ImplementationID kItemSlugDataImpl{0x00FF0E0E};
inline constexpr ImplementationID kFrameTagCmdImpl{0x00FF0E0F};
inline constexpr ImplementationID kPageItemDataCmdImpl{0x00FF0E10};
inline constexpr ImplementationID kTextPreferenceImpl{0x00FF0E40};
inline constexpr ImplementationID kSetTextPreferenceCmdImpl{0x00FF0E41};
