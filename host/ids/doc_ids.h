// The numbers of the host's documents: the document signals and the document list, the
// layout (spreads, pages, page items and their geometry, frames, graphic attributes and
// swatches), the layout utilities, the companion components' data stores and slug commands. Numbers
// the plug-in's code names are the host's own; the rest are this host's choice, from the band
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
inline constexpr InterfaceID IID_IDOCUMENT{0x0E02};
// On a document: its spreads, its pages in order, its master spreads.
inline constexpr InterfaceID IID_ISPREADLIST{0x0501};
inline constexpr InterfaceID IID_IPAGELIST{0x052C};
inline constexpr InterfaceID IID_IMASTERSPREADLIST{0x1401};
// An item's bounds: its path box, and the path box grown by half its stroke weight.
inline constexpr InterfaceID IID_IGEOMETRY{0x16C8};
// An item's inner-to-parent matrix and its rotation.
inline constexpr InterfaceID IID_ITRANSFORM{0x2C07};
// A spread: its pages and the items on each.
inline constexpr InterfaceID IID_ISPREAD{0x0502};
// A master spread: its name and the master it is based on.
inline constexpr InterfaceID IID_IMASTERSPREAD{0x1402};
// On a document: its layer list, the host's own entry first, then the document's layers.
inline constexpr InterfaceID IID_ILAYERLIST{0x0301};
// A document layer: its name and its lock.
inline constexpr InterfaceID IID_IDOCUMENTLAYER{0x0302};
// A frame's graphic-frame data: whether it is a graphic frame, its text content.
inline constexpr InterfaceID IID_IGRAPHICFRAMEDATA{0x16CD};
// A page item's lock.
inline constexpr InterfaceID IID_IITEMLOCKDATA{0x2C19};
// A graphic's clipping-path settings.
inline constexpr InterfaceID IID_ICLIPSETTINGS{0x8802};
// A frame's answer whether an item can be pasted into it.
inline constexpr InterfaceID IID_IPASTEINTOFRAME{0x2C4A};
// The container an item stands for (the frame that shows it).
inline constexpr InterfaceID IID_IFRAMECONTAINER{0xB30B};
// On a document: the fonts its stories and graphics use.
inline constexpr InterfaceID IID_IUSEDFONTLIST{0xAF04};
// On a document: its page sections (the section list of its page list). The data of the
// section command: the page and the settings.
inline constexpr InterfaceID IID_ISECTIONLIST{0x4C02};
inline constexpr InterfaceID IID_ISECTIONCMDDATA{0x4C03};
// A frame's graphic attributes: fill and stroke colours and tints, stroke weight and type,
// whether it prints.
inline constexpr InterfaceID IID_IGRAPHICATTRIBUTES{0x6E02};
// The attributes that the apply-attributes command (0x6E4D) applies.
inline constexpr InterfaceID IID_IGRAPHICATTRIBUTELIST{0x6E30};
// The signal manager a responder is handed: the signal being sent.
inline constexpr InterfaceID IID_ISIGNALMGR{0x00FF0E02};
// A responder: the object a service provider names, called for each signal it offers.
inline constexpr InterfaceID IID_IRESPONDER{0x00FF0E03};
// A page: its master spread.
inline constexpr InterfaceID IID_IMASTERPAGE{0x00FF0E07};
// A spread layer: the document layer it stands for, whether it is that layer's content or
// guide layer, whether it is visible.
inline constexpr InterfaceID IID_ISPREADLAYER{0x00FF0E09};
// A graphic attribute object: the value it sets (its class says which setting).
inline constexpr InterfaceID IID_IGRAPHICATTRIBUTE{0x00FF0E10};
// On a document's workspace: its swatches. A swatch: its name.
inline constexpr InterfaceID IID_ISWATCHLIST{0x00FF0E11};
inline constexpr InterfaceID IID_ISWATCHINFO{0x00FF0E12};
// A swatch: its colour (none, a process colour's CMYK values, registration).
inline constexpr InterfaceID IID_ISWATCHCOLOR{0x00FF0E30};
// The data of the duplicate command and of the transform command.
inline constexpr InterfaceID IID_IDUPLICATECMDDATA{0x00FF0E13};
inline constexpr InterfaceID IID_ITRANSFORMCMDDATA{0x00FF0E14};
// On page items: the master-item option (an item on a master spread with it set stays on the
// master: overriding master items passes it by).
inline constexpr InterfaceID IID_IMASTERITEMOPTION{0x1405};
// On a document: the document's refresh requests, recorded (document_refresh in masters.h).
inline constexpr InterfaceID IID_IDOCUMENTREFRESH{0x253};
// The data of the override-master-items command and of the apply-master command.
inline constexpr InterfaceID IID_IOVERRIDEMASTERITEMSCMDDATA{0x0533};
inline constexpr InterfaceID IID_IAPPLYMASTERCMDDATA{0x00FF0E15};

// --- utilities (interfaces of the utilities object, Utils<T>) ----------------------------
// Layout: the page an item lies on, master-page test.
inline constexpr InterfaceID IID_ILAYOUTUTILS{0x0832};
// An item's bounds in a coordinate space, under a matrix.
inline constexpr InterfaceID IID_IBOUNDSUTILS{0x2C5A};
// Transforming items: turning them about a point.
inline constexpr InterfaceID IID_ITRANSFORMUTILS{0x2C59};
// Page-item type tests.
inline constexpr InterfaceID IID_IPAGEITEMTYPEUTILS{0x2C38};
// Whether a frame's path can take content.
inline constexpr InterfaceID IID_IPATHUTILS{0x2C30};
// Locks of page items.
inline constexpr InterfaceID IID_ILOCKUTILS{0x3734};
// Master spreads: their bases, their order, how they relate, the pages that use them.
inline constexpr InterfaceID IID_IMASTERSPREADUTILS{0x1413};
// Duplicating page items: the command, its follow-up for linked content, the parent.
inline constexpr InterfaceID IID_IDUPLICATEUTILS{0x2C41};
inline constexpr InterfaceID IID_ILINKEDCONTENTUTILS{0x2C45};
inline constexpr InterfaceID IID_IDUPLICATEPARENTUTILS{0x030C};
// The session's lists of UIDs, one per database.
inline constexpr InterfaceID IID_ISESSIONUIDLISTUTILS{0x10817};
// Swatches by name.
inline constexpr InterfaceID IID_ISWATCHUTILS{0x16108};
// Graphic attribute objects.
inline constexpr InterfaceID IID_IGRAPHICATTRIBUTEUTILS{0x16D9};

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
// The layout: spreads, pages, spread layers and master spreads.
inline constexpr ClassID kSpreadBoss{0x0501};
inline constexpr ClassID kPageBoss{0x050F};
inline constexpr ClassID kSpreadLayerBoss{0x0301};
inline constexpr ClassID kMasterSpreadBoss{0x1401};
// A frame: a spline item. Holds the page-item data stores.
inline constexpr ClassID kSplineItemBoss{0x6201};
// A group of page items.
inline constexpr ClassID kGroupItemBoss{0x401};
// A graphic in a frame: the frame's content item.
inline constexpr ClassID kContentItemBoss{0x1702};
// Deletes the page items of the item list, with everything below them.
inline constexpr ClassID kDeletePageItemCmdBoss{0x0F02};
// Ungroups the groups of the item list; the list then holds their former members.
inline constexpr ClassID kUngroupCmdBoss{0x0404};
// Locks (IIntData 1) or unlocks (0) the items of the list.
inline constexpr ClassID kSetLockPositionCmdBoss{0x2C21};
// Applies the attributes of its IGraphicAttributeList to the items of the list.
inline constexpr ClassID kApplyGraphicAttributesCmdBoss{0x6E4D};
// The slug commands: store the data's name and blob in the frame-tag data (0xC3B03,
// "Rastelmo") or the page-item data store (0xC3803, "Tallivo") of each item of the list.
inline constexpr ClassID kFrameTagCmdBoss{0xC3B03};
inline constexpr ClassID kPageItemDataCmdBoss{0xC3803};
// Adds a layer named by its IStringData last in the layer list of the document of the item
// list, with its content and guide spread layers on every spread and master spread; the
// item list then holds the new layer.
inline constexpr ClassID kNewLayerCmdBoss{0x0304};
// Sets the text preference of each document workspace of the item list to the command's
// IBoolData.
inline constexpr ClassID kSetTextPreferenceCmdBoss{573};
// Starts a section at the page its ISectionCmdData names, with the settings it holds, in the
// document of the item list (the document); a page that starts one already takes the new
// settings.
inline constexpr ClassID kNewSectionCmdBoss{0x4C02};

inline constexpr ClassID kDocBoss{0x00FF0E01};
// A document's workspace: the companion components' document stores live on it.
inline constexpr ClassID kDocWorkspaceBoss{0x00FF0E02};
inline constexpr ClassID kDocumentLayerBoss{0x00FF0E06};
// The application's document list, with its subject.
inline constexpr ClassID kDocumentListBoss{0x00FF0E08};
// The signal manager handed to responders.
inline constexpr ClassID kDocSignalMgrBoss{0x00FF0E09};
// A swatch of a document.
inline constexpr ClassID kSwatchBoss{0x00FF0E10};
// Duplicates the items of the list (IDuplicateCmdData); the list then holds the copies.
inline constexpr ClassID kDuplicatePageItemCmdBoss{0x00FF0E11};
// Transforms the items of the list (ITransformCmdData).
inline constexpr ClassID kTransformPageItemCmdBoss{0x00FF0E12};
// The follow-up of a duplicated item whose content is linked (IID_ILINKEDCONTENTUTILS).
inline constexpr ClassID kDuplicateLinkedContentCmdBoss{0x00FF0E13};
// Graphic attribute objects, one class per setting.
inline constexpr ClassID kFillColorAttrBoss{0x00FF0E14};
inline constexpr ClassID kFillTintAttrBoss{0x00FF0E15};
inline constexpr ClassID kStrokeColorAttrBoss{0x00FF0E16};
inline constexpr ClassID kStrokeTintAttrBoss{0x00FF0E17};
inline constexpr ClassID kStrokeWeightAttrBoss{0x00FF0E18};
inline constexpr ClassID kStrokeTypeAttrBoss{0x00FF0E19};
// Sets whether the items of the list print (IBoolData 1: they do not); its IIntData keeps the
// utility's two further flags (NonPrintCmdFlags), which change nothing else.
inline constexpr ClassID kSetNonPrintCmdBoss{0x00FF0E1A};
// Turns the clipping path of the graphic of its list on (IIntData 1) or off (0): whether the
// graphic shows through its path (host/layout/clipping.h, where it is implemented).
inline constexpr ClassID kSetClippingPathUseCmdBoss{0x00FF0E1C};
// Copies the items of each listed page's master page onto the page (masters.h).
inline constexpr ClassID kOverrideMasterItemsCmdBoss{0x140D};
// Gives the listed pages a master spread (masters.h).
inline constexpr ClassID kApplyMasterSpreadCmdBoss{0x00FF0E1B};
// Duplicates the spread of its item list at the end of the document its IUIDData names (the
// item list then holds the copy).
inline constexpr ClassID kDuplicateSpreadCmdBoss{1323};
// Deletes the pages or the page items of its item list; its IBoolData option is recorded.
inline constexpr ClassID kDeleteCmdBoss{1289};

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
inline constexpr ImplementationID kSpreadListImpl{0x00FF0E11};
inline constexpr ImplementationID kMasterSpreadListImpl{0x00FF0E12};
inline constexpr ImplementationID kPageListImpl{0x00FF0E13};
inline constexpr ImplementationID kMasterSpreadImpl{0x00FF0E14};
inline constexpr ImplementationID kGraphicFrameDataImpl{0x00FF0E15};
inline constexpr ImplementationID kItemLockDataImpl{0x00FF0E16};
inline constexpr ImplementationID kClipSettingsImpl{0x00FF0E17};
inline constexpr ImplementationID kPasteIntoFrameImpl{0x00FF0E18};
inline constexpr ImplementationID kFrameContainerImpl{0x00FF0E19};
inline constexpr ImplementationID kUsedFontListImpl{0x00FF0E1A};
inline constexpr ImplementationID kGraphicAttributesImpl{0x00FF0E1B};
inline constexpr ImplementationID kGraphicAttributeImpl{0x00FF0E1C};
inline constexpr ImplementationID kGraphicAttributeListImpl{0x00FF0E1D};
inline constexpr ImplementationID kSwatchListImpl{0x00FF0E1E};
inline constexpr ImplementationID kSwatchInfoImpl{0x00FF0E1F};
inline constexpr ImplementationID kDeletePageItemCmdImpl{0x00FF0E20};
inline constexpr ImplementationID kUngroupCmdImpl{0x00FF0E21};
inline constexpr ImplementationID kSetLockPositionCmdImpl{0x00FF0E22};
inline constexpr ImplementationID kApplyGraphicAttributesCmdImpl{0x00FF0E23};
inline constexpr ImplementationID kDuplicatePageItemCmdImpl{0x00FF0E24};
inline constexpr ImplementationID kDuplicateCmdDataImpl{0x00FF0E25};
inline constexpr ImplementationID kTransformPageItemCmdImpl{0x00FF0E26};
inline constexpr ImplementationID kTransformCmdDataImpl{0x00FF0E27};
inline constexpr ImplementationID kDuplicateLinkedContentCmdImpl{0x00FF0E28};
inline constexpr ImplementationID kLayoutUtilsImpl{0x00FF0E29};
inline constexpr ImplementationID kBoundsUtilsImpl{0x00FF0E2A};
inline constexpr ImplementationID kTransformUtilsImpl{0x00FF0E2B};
inline constexpr ImplementationID kPageItemTypeUtilsImpl{0x00FF0E2C};
inline constexpr ImplementationID kPathUtilsImpl{0x00FF0E2D};
inline constexpr ImplementationID kLockUtilsImpl{0x00FF0E2E};
inline constexpr ImplementationID kMasterSpreadUtilsImpl{0x00FF0E2F};
inline constexpr ImplementationID kDuplicateUtilsImpl{0x00FF0E30};
inline constexpr ImplementationID kLinkedContentUtilsImpl{0x00FF0E31};
inline constexpr ImplementationID kDuplicateParentUtilsImpl{0x00FF0E32};
inline constexpr ImplementationID kSessionUIDListUtilsImpl{0x00FF0E33};
inline constexpr ImplementationID kSwatchUtilsImpl{0x00FF0E34};
inline constexpr ImplementationID kGraphicAttributeUtilsImpl{0x00FF0E35};
inline constexpr ImplementationID kSetNonPrintCmdImpl{0x00FF0E36};
inline constexpr ImplementationID kMasterItemOptionImpl{0x00FF0E37};
inline constexpr ImplementationID kDocumentRefreshImpl{0x00FF0E38};
inline constexpr ImplementationID kOverrideMasterItemsCmdImpl{0x00FF0E39};
inline constexpr ImplementationID kOverrideMasterItemsCmdDataImpl{0x00FF0E3A};
inline constexpr ImplementationID kApplyMasterSpreadCmdImpl{0x00FF0E3B};
inline constexpr ImplementationID kApplyMasterCmdDataImpl{0x00FF0E3C};
inline constexpr ImplementationID kTextPreferenceImpl{0x00FF0E40};
inline constexpr ImplementationID kSetTextPreferenceCmdImpl{0x00FF0E41};
inline constexpr ImplementationID kLayerListImpl{0x00FF0E42};
inline constexpr ImplementationID kNewLayerCmdImpl{0x00FF0E43};
inline constexpr ImplementationID kSectionListImpl{0x00FF0E44};
inline constexpr ImplementationID kNewSectionCmdImpl{0x00FF0E45};
inline constexpr ImplementationID kSectionCmdDataImpl{0x00FF0E46};
inline constexpr ImplementationID kSwatchColorImpl{0x00FF0E50};
inline constexpr ImplementationID kDuplicateSpreadCmdImpl{0x00FF0E51};
inline constexpr ImplementationID kDeleteCmdImpl{0x00FF0E52};

// The new-layer command's data (0x304): the layer's name and its seven options, recorded.
inline constexpr InterfaceID IID_INEWLAYERCMDDATA{0x0304};
// Adds a page after the last page of the spread its INewPageCmdData names, sized and
// mastered like that page; the item list then holds the new page.
inline constexpr ClassID kNewPageCmdBoss{0x0508};
inline constexpr InterfaceID IID_INEWPAGECMDDATA{0x0504};
inline constexpr ImplementationID kNewLayerCmdDataImpl{0x00FF0E60};
inline constexpr ImplementationID kNewPageCmdImpl{0x00FF0E61};
inline constexpr ImplementationID kNewPageCmdDataImpl{0x00FF0E62};
