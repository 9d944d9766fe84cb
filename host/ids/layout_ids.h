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
// Utility: the link facade (update and relink).
inline constexpr InterfaceID IID_ILINKFACADE{0x8C57};

// A link of a document, persistent there.
inline constexpr ClassID kLinkBoss{0x00FF1006};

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
// On a content item made from an image (a TIFF taken from the clipboard): its pixel size,
// resolution and description.
inline constexpr InterfaceID IID_IIMAGEINFO{0x00FF1081};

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
inline constexpr ImplementationID kImageInfoImpl{0x00FF1081};
