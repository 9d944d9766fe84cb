// The numbers of the host's layout services: the selection, the clipboard and pasting,
// fonts, the links of placed content, the geometry preference and the document command that
// composes a document. Numbers the plug-in's code names are the host's own; the rest are
// this host's choice, from the band 0x00FF1000 to 0x00FF10FF.
#pragma once

#include <cstdint>

#include "host/base/ids.h"

// --- selection ---------------------------------------------------------------------------
// On a document that can be the front document: its selection manager.
inline constexpr InterfaceID IID_ISELECTIONMANAGER{386};
// Utility: the active context's selection manager.
inline constexpr InterfaceID IID_ISELECTIONUTILS{0x16103};
// On the selection manager's object: the concrete suites of the offered selection targets.
inline constexpr InterfaceID IID_IINTEGRATORTARGET{414};
// On the text and table targets' objects: the text target, and the text selection suite.
inline constexpr InterfaceID IID_ITEXTTARGET{638};
inline constexpr InterfaceID IID_ITEXTSELECTIONSUITE{0x1D30F};
// On the table target's object: the table target.
inline constexpr InterfaceID IID_ITABLETARGET{0xB617};
// On the layout target's object: the layout target.
inline constexpr InterfaceID IID_ILAYOUTTARGET{383};
// On a text target's object: the range it focuses on.
inline constexpr InterfaceID IID_ITEXTFOCUS{0x00FF1040};
// On the selection manager's object, given by the selection utilities: the table and the
// layout selection suites.
inline constexpr InterfaceID IID_ITABLESELECTIONSUITE{0x00FF1041};
inline constexpr InterfaceID IID_ILAYOUTSELECTIONSUITE{0x00FF1042};
// On a selection target's object: a selection extension, told of the selection's life.
inline constexpr InterfaceID IID_ISELECTIONEXTENSION{0x00FF1043};
// On the selection manager's object: its observer of the document's model notices.
inline constexpr InterfaceID IID_ISELECTIONOBSERVER{0x00FF1044};
// The changes the selection manager's subject tells: a selection change (on the manager's
// own protocol), and a change of the selection's data (on a suite's interface, with the
// broadcast list as data).
inline constexpr ClassID kSelectionChangedMessage{0x00FF1040};
inline constexpr ClassID kSelectionAttributeChangedMessage{0x00FF1041};
// The protocol the selection hands its extensions with a model notice.
inline constexpr PMIID IID_ISELECTIONMODELCHANGE{0x2C62};
// The selection targets' objects, one per kind, made by each selection manager.
inline constexpr ClassID kTextSelectionTargetBoss{0x00FF1042};
inline constexpr ClassID kTableSelectionTargetBoss{0x00FF1043};
inline constexpr ClassID kLayoutSelectionTargetBoss{0x00FF1044};

// --- clipboard ---------------------------------------------------------------------------
// On the session: the clipboard controller.
inline constexpr InterfaceID IID_ICLIPBOARDCONTROLLER{0x7514};
// On the clipboard's data: its flavour and whether it holds anything.
inline constexpr InterfaceID IID_IDATAEXCHANGEHANDLER{0x00FF1001};
// On the clipboard's data of the page-item flavour: the page items it holds.
inline constexpr InterfaceID IID_IPAGEITEMSCRAPDATA{0x0F03};
// The data of the paste command.
inline constexpr InterfaceID IID_IPASTECMDDATA{0x0F01};
// On the session: brackets a copy from one database into another.
inline constexpr InterfaceID IID_ICROSSDATABASECOPY{0x159};

// Clipboard flavours, which are the system clipboard's format numbers: the host's own page
// items, and a TIFF image.
using PMFlavor = std::uint32_t;
inline constexpr PMFlavor kPageItemFlavor = 0xC0A1;
inline constexpr PMFlavor kTIFFExternalFlavor = 6;

// Pastes the page items of its data's list into its data's target.
inline constexpr ClassID kPasteCmdBoss{0x0F07};
// The clipboard's data: a scrap database with page items, or nothing.
inline constexpr ClassID kPageItemScrapBoss{0x00FF1001};
// The root of a scrap database: the page items copied lie under it.
inline constexpr ClassID kScrapRootBoss{0x00FF1002};

// --- fonts ---------------------------------------------------------------------------------
// On the session: the font manager (the installed fonts).
inline constexpr InterfaceID IID_IFONTMGR{0x3E01};
// On a document's font family: its family name.
inline constexpr InterfaceID IID_IFONTFAMILY{0x3E03};
// On a document's workspace: the document's font families.
inline constexpr InterfaceID IID_IDOCFONTMGR{0x3E04};
// An installed font: its names and its metrics.
inline constexpr InterfaceID IID_IPMFONT{0x00FF1002};
// A font at a size: its advance widths, ascent and descent.
inline constexpr InterfaceID IID_IFONTINSTANCE{0x00FF1003};

// The text attributes of a font: its family, by the UID of the document's font family
// (class 0x1B2B, IID_ITEXTATTRUID of host/ids/text_ids.h), and its style name (class 0x1B02,
// IID_ITEXTATTRFONTSTYLE).
inline constexpr ClassID kTextAttrFontUIDBoss{0x1B2B};
inline constexpr ClassID kTextAttrFontStyleBoss{0x1B02};
inline constexpr InterfaceID IID_ITEXTATTRFONTSTYLE{0x1B0D};

inline constexpr ClassID kFontBoss{0x00FF1003};
inline constexpr ClassID kFontInstanceBoss{0x00FF1004};
// A font family of a document, persistent there.
inline constexpr ClassID kFontFamilyBoss{0x00FF1005};

// --- links of placed content ------------------------------------------------------------
// On a document: its link manager.
inline constexpr InterfaceID IID_ILINKMANAGER{0x8C41};
// On placed content: the object that links name.
inline constexpr InterfaceID IID_ILINKOBJECT{0x8C42};
// On a link: the linked file and its stored modification time.
inline constexpr InterfaceID IID_ILINK{0x8C3C};
// On a link: its file as a resource (changed, missing, its path).
inline constexpr InterfaceID IID_ILINKRESOURCE{0x8C3D};
// Utility: the link facade (update and relink).
inline constexpr InterfaceID IID_ILINKFACADE{0x8C57};

// A link of a document, persistent there.
inline constexpr ClassID kLinkBoss{0x00FF1006};

// --- placing files -----------------------------------------------------------------------
// On a document: its place gun, which holds the item last imported until it is placed.
inline constexpr InterfaceID IID_IPLACEGUN{0x7302};
// The data of the import command and of the place-into-frame command.
inline constexpr InterfaceID IID_IIMPORTFILECMDDATA{0x7307};
inline constexpr InterfaceID IID_IPLACEINTOFRAMECMDDATA{0x730A};
// On the session workspace: the page of a PDF or document that placing takes, and the crop
// option.
inline constexpr InterfaceID IID_IPDFPLACEPREFERENCES{0x250F};
// On placed content: the import options it was imported with.
inline constexpr InterfaceID IID_IIMPORTOPTIONS{0x8C1F};
// On placed content: what was placed (its kind, its file's natural size).
inline constexpr InterfaceID IID_IGRAPHICDATA{0x170A};
// On a placed image: its pixels, resolution and channels.
inline constexpr InterfaceID IID_IIMAGEDATA{0x171E};
// On a placed image: its properties by tag (kImageChannelCountTag, kImageBitsPerChannelTag).
inline constexpr InterfaceID IID_IIMAGEATTRIBUTES{0x1707};
inline constexpr std::uint32_t kImageChannelCountTag = 0x66;
inline constexpr std::uint32_t kImageBitsPerChannelTag = 0x67;
// On placed PDF and document pages: the page placed, the page count and the crop box.
inline constexpr InterfaceID IID_IPLACEDPDFDATA{0x2503};
// On placed EPS and PDF content: the fonts it names.
inline constexpr InterfaceID IID_IPLACEDFONTLIST{0x2502};
// Utility: a file's URI and back.
inline constexpr InterfaceID IID_IURIUTILS{0x16204};

// Imports its data's file into the document's place gun; its item list then holds the item.
inline constexpr ClassID kImportFileCmdBoss{0x7310};
// Places an imported item into a frame; its item list then holds the frame's new content.
inline constexpr ClassID kPlaceIntoFrameCmdBoss{0x7313};
// Empties the place gun of the document its IUIDData names.
inline constexpr ClassID kClearPlaceGunCmdBoss{0x7306};
// Empties the frames of its list: their graphics go, a text frame becomes an empty graphic
// frame (its story stays in the document).
inline constexpr ClassID kClearFrameContentCmdBoss{0x00FF1009};
// Makes the frames of its list text frames in place (each keeps its UID), showing a new
// empty story; their graphics go. Its item list then holds the new stories.
inline constexpr ClassID kConvertToTextFrameCmdBoss{0x00FF100A};
// Placed EPS and PDF content (every other placed graphic is a kContentItemBoss).
inline constexpr ClassID kPlacedPDFItemBoss{0x6601};

// --- fitting placed content ----------------------------------------------------------------
// Utility: the frame-content facade, which fits content and frames through the commands below.
inline constexpr InterfaceID IID_IFRAMECONTENTFACADE{0x2C56};
// The data of the align-content command: a corner and an offset.
inline constexpr InterfaceID IID_IALIGNCONTENTCMDDATA{0x2C18};
// Each works on placed content (a frame's graphic); its frame is the content's parent.
// Moves the content's corner to the frame's same corner plus the data's offset.
inline constexpr ClassID kAlignContentCmdBoss{0x2C2D};
// Centres the content in its frame, at its size.
inline constexpr ClassID kCenterContentInFrameCmdBoss{0x2C2C};
// Scales the content by one factor to the largest size the frame shows whole, at the
// frame's left top.
inline constexpr ClassID kFitContentPropCmdBoss{0x2C2B};
// The frame's box becomes the content's box.
inline constexpr ClassID kFitFrameToContentCmdBoss{0x2C2A};
// Scales the content to the frame's box, width and height apart.
inline constexpr ClassID kFitContentToFrameCmdBoss{0x2C29};
// Scales the content by one factor to the smallest size that covers the frame, at the
// frame's left top.
inline constexpr ClassID kFillFrameProportionallyCmdBoss{0x00FF1008};

// --- clipping paths ------------------------------------------------------------------------
// On placed content: its clipping path; on a frame: its outline. Also the clipping command's
// data, the path it gives the graphic.
inline constexpr InterfaceID IID_IPATHGEOMETRY{0x16CF};
// The data of the clip-settings command: the settings to store.
inline constexpr InterfaceID IID_ICLIPSETTINGSCMDDATA{0x8803};
// The clipping-path maker (on kClippingPathMakerBoss) and the path offset (on
// kPathOffsetBoss).
inline constexpr InterfaceID IID_ICLIPPINGPATHMAKER{0x1711};
inline constexpr InterfaceID IID_IPATHOFFSET{0x00FF1004};
// Stores its data's settings as the clipping-path settings of the graphics of its list.
inline constexpr ClassID kSetClipSettingsCmdBoss{0x2C70};
// Gives the graphics of its list the path of its IPathGeometry as their clipping path.
inline constexpr ClassID kSetClippingPathCmdBoss{0x621A};
inline constexpr ClassID kClippingPathMakerBoss{0x1717};
inline constexpr ClassID kPathOffsetBoss{0x7A01};

// --- adornments ---------------------------------------------------------------------------
// On page items: the adornments attached to them, by class.
inline constexpr InterfaceID IID_IPAGEITEMADORNMENTLIST{0x00FF1005};
// Command data: a class (interface 0x16C).
inline constexpr InterfaceID IID_ICLASSIDDATA{0x16C};
// Attach the adornment class of their IClassIDData to the items of the list, or take it off.
inline constexpr ClassID kAddPageItemAdornmentCmdBoss{0x2C3B};
inline constexpr ClassID kRemovePageItemAdornmentCmdBoss{0x2C3C};

// --- preferences --------------------------------------------------------------------------
// On the session workspace: which bounds the user prefers (IGeometryPreferences).
inline constexpr InterfaceID IID_IGEOMETRYPREFERENCES{0x529};

// --- the document command 1319 ---------------------------------------------------------
// Composes the document of its data (IID_ICOMPOSEDOCUMENTCMDDATA) now.
inline constexpr ClassID kComposeDocumentCmdBoss{1319};
inline constexpr InterfaceID IID_ICOMPOSEDOCUMENTCMDDATA{1339};

// --- snapshots ------------------------------------------------------------------------------
// The host's TIFF export filter, which SnapshotUtils::ExportImage takes by its class.
inline constexpr ClassID kTIFFExportFilterBoss{0x2A02};
// On an export filter: writes a snapshot's image into a stream.
inline constexpr InterfaceID IID_IIMAGEEXPORTFILTER{0x00FF1080};

// --- implementations ----------------------------------------------------------------------
inline constexpr ImplementationID kSelectionManagerImpl{0x00FF1001};
inline constexpr ImplementationID kSelectionUtilsImpl{0x00FF1002};
inline constexpr ImplementationID kClipboardControllerImpl{0x00FF1003};
inline constexpr ImplementationID kDataExchangeHandlerImpl{0x00FF1004};
inline constexpr ImplementationID kPageItemScrapDataImpl{0x00FF1005};
inline constexpr ImplementationID kPasteCmdImpl{0x00FF1006};
inline constexpr ImplementationID kPasteCmdDataImpl{0x00FF1007};
inline constexpr ImplementationID kCrossDatabaseCopyImpl{0x00FF1008};
inline constexpr ImplementationID kFontMgrImpl{0x00FF1009};
inline constexpr ImplementationID kPMFontImpl{0x00FF100A};
inline constexpr ImplementationID kFontInstanceImpl{0x00FF100B};
inline constexpr ImplementationID kFontFamilyImpl{0x00FF100C};
inline constexpr ImplementationID kDocFontMgrImpl{0x00FF100D};
inline constexpr ImplementationID kLinkManagerImpl{0x00FF100E};
inline constexpr ImplementationID kLinkObjectImpl{0x00FF100F};
inline constexpr ImplementationID kLinkImpl{0x00FF1010};
inline constexpr ImplementationID kLinkFacadeImpl{0x00FF1011};
inline constexpr ImplementationID kGeometryPreferencesImpl{0x00FF1012};
inline constexpr ImplementationID kComposeDocumentCmdImpl{0x00FF1013};
inline constexpr ImplementationID kComposeDocumentCmdDataImpl{0x00FF1014};
inline constexpr ImplementationID kTextAttrFontStyleImpl{0x00FF1016};
inline constexpr ImplementationID kTIFFExportFilterImpl{0x00FF1080};
inline constexpr ImplementationID kPlaceGunImpl{0x00FF1017};
inline constexpr ImplementationID kImportFileCmdImpl{0x00FF1018};
inline constexpr ImplementationID kImportFileCmdDataImpl{0x00FF1019};
inline constexpr ImplementationID kPlaceIntoFrameCmdImpl{0x00FF101A};
inline constexpr ImplementationID kPlaceIntoFrameCmdDataImpl{0x00FF101B};
inline constexpr ImplementationID kClearPlaceGunCmdImpl{0x00FF101C};
inline constexpr ImplementationID kPDFPlacePreferencesImpl{0x00FF101D};
inline constexpr ImplementationID kImportOptionsImpl{0x00FF101E};
inline constexpr ImplementationID kGraphicDataImpl{0x00FF101F};
inline constexpr ImplementationID kImageDataImpl{0x00FF1020};
inline constexpr ImplementationID kImageAttributesImpl{0x00FF1021};
inline constexpr ImplementationID kPlacedPDFDataImpl{0x00FF1022};
inline constexpr ImplementationID kPlacedFontListImpl{0x00FF1023};
inline constexpr ImplementationID kURIUtilsImpl{0x00FF1024};
inline constexpr ImplementationID kLinkResourceImpl{0x00FF1025};
inline constexpr ImplementationID kFrameContentFacadeImpl{0x00FF1026};
inline constexpr ImplementationID kAlignContentCmdDataImpl{0x00FF1027};
inline constexpr ImplementationID kAlignContentCmdImpl{0x00FF1028};
inline constexpr ImplementationID kCenterContentInFrameCmdImpl{0x00FF1029};
inline constexpr ImplementationID kFitContentPropCmdImpl{0x00FF102A};
inline constexpr ImplementationID kFitFrameToContentCmdImpl{0x00FF102B};
inline constexpr ImplementationID kFitContentToFrameCmdImpl{0x00FF102C};
inline constexpr ImplementationID kFillFrameProportionallyCmdImpl{0x00FF102D};
inline constexpr ImplementationID kClipPathGeometryImpl{0x00FF102E};
inline constexpr ImplementationID kFramePathGeometryImpl{0x00FF102F};
inline constexpr ImplementationID kPathGeometryDataImpl{0x00FF1030};
inline constexpr ImplementationID kClipSettingsCmdDataImpl{0x00FF1031};
inline constexpr ImplementationID kSetClipSettingsCmdImpl{0x00FF1032};
inline constexpr ImplementationID kSetClippingPathCmdImpl{0x00FF1033};
inline constexpr ImplementationID kClippingPathMakerImpl{0x00FF1034};
inline constexpr ImplementationID kPathOffsetImpl{0x00FF1035};
inline constexpr ImplementationID kPageItemAdornmentListImpl{0x00FF1036};
inline constexpr ImplementationID kClassIDDataImpl{0x00FF1037};
inline constexpr ImplementationID kAddPageItemAdornmentCmdImpl{0x00FF1038};
inline constexpr ImplementationID kRemovePageItemAdornmentCmdImpl{0x00FF1039};
inline constexpr ImplementationID kClearFrameContentCmdImpl{0x00FF103A};
inline constexpr ImplementationID kConvertToTextFrameCmdImpl{0x00FF103B};
inline constexpr ImplementationID kSetClippingPathUseCmdImpl{0x00FF103C};
inline constexpr ImplementationID kIntegratorTargetImpl{0x00FF1040};
inline constexpr ImplementationID kTextTargetImpl{0x00FF1041};
inline constexpr ImplementationID kTextFocusImpl{0x00FF1042};
inline constexpr ImplementationID kTextSelectionSuiteImpl{0x00FF1043};
inline constexpr ImplementationID kTableTargetImpl{0x00FF1044};
inline constexpr ImplementationID kLayoutTargetImpl{0x00FF1045};
inline constexpr ImplementationID kTableSelectionSuiteImpl{0x00FF1046};
inline constexpr ImplementationID kLayoutSelectionSuiteImpl{0x00FF1047};
inline constexpr ImplementationID kSelectionObserverImpl{0x00FF1048};

// --- EPS export --------------------------------------------------------------------------
// The application-wide EPS export preferences (on the session workspace): numbered
// settings and a page range.
inline constexpr InterfaceID IID_IEPSEXPORTPREFERENCES{0xA09};
// Sets the preferences to a copy its data (IID_IEPSEXPORTPREFSCMDDATA) holds.
inline constexpr ClassID kSetEPSExportPrefsCmdBoss{0xA10};
inline constexpr InterfaceID IID_IEPSEXPORTPREFSCMDDATA{0xA0B};
// A second export preference: one number (on the session workspace), set by its command
// with an IIntData.
inline constexpr InterfaceID IID_IEPSEXPORTLIMITPREFERENCE{0xA3C};
inline constexpr ClassID kSetEPSExportLimitCmdBoss{0xA71};
// Exports the pages of the preferences' range of a document as an EPS file: its data
// (IID_IEPSEXPORTCMDDATA) the file, the document and an option; its UI option (0xA12)
// whether it may show its dialog.
inline constexpr ClassID kEPSExportCmdBoss{0xA0F};
inline constexpr InterfaceID IID_IEPSEXPORTCMDDATA{0x00FF1060};
inline constexpr InterfaceID IID_IEPSEXPORTUIOPTION{0xA12};
// An application switch a silent export sets (on the session workspace).
inline constexpr InterfaceID IID_IEXPORTSWITCH{0x17D};
// The application's warning service: whether warnings are shown.
inline constexpr InterfaceID IID_IWARNINGSERVICE{0x16315};
inline constexpr ImplementationID kEPSExportPreferencesImpl{0x00FF1060};
inline constexpr ImplementationID kEPSExportPrefsCmdDataImpl{0x00FF1061};
inline constexpr ImplementationID kSetEPSExportPrefsCmdImpl{0x00FF1062};
inline constexpr ImplementationID kEPSExportLimitPreferenceImpl{0x00FF1063};
inline constexpr ImplementationID kSetEPSExportLimitCmdImpl{0x00FF1064};
inline constexpr ImplementationID kEPSExportCmdImpl{0x00FF1065};
inline constexpr ImplementationID kEPSExportCmdDataImpl{0x00FF1066};
inline constexpr ImplementationID kEPSExportUIOptionImpl{0x00FF1067};
inline constexpr ImplementationID kExportSwitchImpl{0x00FF1068};
inline constexpr ImplementationID kWarningServiceImpl{0x00FF1069};
