// The numbers of the host's text and tables: stories and their strands, anchored objects,
// styles, tables and their overrides, the text commands, and the companion components'
// data-tag text attributes. Numbers the plug-in's code names are the host's own; the rest
// are this host's choice, from the band 0x00FF0F00 to 0x00FF0FFF.
#pragma once

#include "host/base/ids.h"

// --- interfaces --------------------------------------------------------------------------
// A story's text model: its UTF-16 text, ended by the end-of-story CR, its story threads
// and its strands.
inline constexpr InterfaceID IID_ITEXTMODEL{0x202};
// The document's story list: its stories in order.
inline constexpr InterfaceID IID_ISTORYLIST{0x238};
// An attribute strand (the character strand 0x235, the paragraph strand 0x236): the run at
// an index, with its style and local overrides.
inline constexpr InterfaceID IID_IATTRIBUTESTRAND{0x20A};
// The owned-item strand (0x208): the anchored objects at U+FFFC characters.
inline constexpr InterfaceID IID_IOWNEDITEMSTRAND{0x215};
// On an owned-item strand's entry: the anchored object, whose first hierarchy child is the
// anchored page item.
inline constexpr InterfaceID IID_IANCHOREDOBJECT{0x254};
// A table: its rows and columns, its cells' GridIDs and its anchor.
inline constexpr InterfaceID IID_ITABLEMODEL{0xB606};
// A table's overrides: the attribute of a class.
inline constexpr InterfaceID IID_ITABLEATTRACCESSOR{0xB615};
// A table's overrides: apply a list in place of the same classes, clear a list's classes.
inline constexpr InterfaceID IID_ITABLEATTRMODIFIER{0xB63B};
// A table's story threads, one per cell (GridID).
inline constexpr InterfaceID IID_ITEXTSTORYTHREADDICT{620};
// A table's text container: the story that holds its text.
inline constexpr InterfaceID IID_ITABLETEXTCONTAINER{0xB64F};
// Utility: the table whose cell holds a text position.
inline constexpr InterfaceID IID_ITABLEUTILS{0xB624};
// The data-tag text attribute of the companion components.
inline constexpr InterfaceID IID_IVORADATATAGATTR{0xC3901};
// A story's text commands: the commands that insert, delete, replace and format its text.
inline constexpr InterfaceID IID_ITEXTMODELCMDS{0x00FF0F01};
// The data of the text commands.
inline constexpr InterfaceID IID_ITEXTCMDDATA{0x00FF0F02};
// One story thread: its text model, start and span.
inline constexpr InterfaceID IID_ITEXTSTORYTHREAD{0x00FF0F03};
// A paragraph or character style: its name.
inline constexpr InterfaceID IID_ISTYLEINFO{0x00FF0F04};
// On a document's workspace: its paragraph and its character style group.
inline constexpr InterfaceID IID_IPARASTYLEGROUPMANAGER{0x00FF0F05};
inline constexpr InterfaceID IID_ICHARSTYLEGROUPMANAGER{0x00FF0F06};
// A table attribute's report, which the host asks of a table attribute class.
inline constexpr InterfaceID IID_ITABLEATTRREPORT{0x00FF0F07};
// On a story: its frame list, the text columns that show it in thread order, with what
// the composer laid into each.
inline constexpr InterfaceID IID_IFRAMELIST{0x00FF0F08};
// On a multi-column item (0x263): the text frame's column container: its story, where its
// text begins and ends, its column count, gutter, insets and the text proof's option.
inline constexpr InterfaceID IID_IMULTICOLUMNTEXTFRAME{0xCA12};
// On the text item of a path: the same, for text on a path (one column).
inline constexpr InterfaceID IID_IPATHTEXTCOLUMN{0xCA13};
// On a text column (a multi-column item, one of its columns, a path's text item): the
// spline that holds it.
inline constexpr InterfaceID IID_ITEXTCOLUMNOWNER{0xB302};
// On a spline: its text on a path, the UID of the path's text item (0 for none).
inline constexpr InterfaceID IID_ITEXTONPATHDATA{0xB301};
// The text utilities: story merge and recompose commands, overset, the frame that shows an
// index, the frame that owns a column, a span split by story thread.
inline constexpr InterfaceID IID_ITEXTUTILS{0x028A};
// The owners of inline items: the text frame that shows an anchored item's anchor.
inline constexpr InterfaceID IID_IINLINEITEMUTILS{0x028B};
// The text frame whose story holds an item that lies in text.
inline constexpr InterfaceID IID_ITEXTFRAMEUTILS{0x2C2F};
// A text attribute's real number (point size, leading, baseline shift, kerning).
inline constexpr InterfaceID IID_ITEXTATTRREALNUMBER{0x1B06};
// A text attribute's UID (a font family, a fill colour's swatch).
inline constexpr InterfaceID IID_ITEXTATTRUID{0x1B01};
// A text attribute's yes or no (underline).
inline constexpr InterfaceID IID_ITEXTATTRBOOLEAN{0x00FF0F09};
// The character position text attribute's value: normal or superscript.
inline constexpr InterfaceID IID_ITEXTATTRPOSITION{0x00FF0F0A};
// On a table: its commands that delete rows and delete the whole table, each processed at
// once.
inline constexpr InterfaceID IID_ITABLECOMMANDS{0x00FF0F0B};
// The data of the delete-rows command: the rows (first row, count).
inline constexpr InterfaceID IID_ITABLEROWSDATA{0x00FF0F0C};
// On a story and on its tables: the walk over the story's thread dictionaries, the story
// first, then its tables in text order.
inline constexpr InterfaceID IID_ITEXTSTORYTHREADDICTHIER{0x00FF0F0D};

// --- classes -----------------------------------------------------------------------------
// The strands, made on demand from a text model (QueryStrand).
inline constexpr ClassID kOwnedItemStrandBoss{0x208};
inline constexpr ClassID kCharAttrStrandBoss{0x235};
inline constexpr ClassID kParaAttrStrandBoss{0x236};
// The data-tag text attributes: variable-data mode and pricing mode.
inline constexpr ClassID kDataTagTextAttrBoss{0xC3906};
inline constexpr ClassID kPricingDataTagTextAttrBoss{0xACE06};
// A story: its text model and text commands.
inline constexpr ClassID kTextStoryBoss{0x00FF0F01};
// An anchored object: the owned item at a U+FFFC, parent of the anchored page item.
inline constexpr ClassID kAnchoredObjectBoss{0x00FF0F02};
// A table, anchored in its story.
inline constexpr ClassID kTableModelBoss{0x00FF0F03};
// One story thread, made on demand from a table's thread dictionary.
inline constexpr ClassID kTextStoryThreadBoss{0x00FF0F04};
// A paragraph or character style.
inline constexpr ClassID kStyleBoss{0x00FF0F05};
// The text commands (ITextModelCmds makes them). Item list: the story.
inline constexpr ClassID kInsertTextCmdBoss{0x00FF0F06};
inline constexpr ClassID kDeleteTextCmdBoss{0x00FF0F07};
inline constexpr ClassID kReplaceTextCmdBoss{0x00FF0F08};
inline constexpr ClassID kApplyTextAttrCmdBoss{0x00FF0F09};
inline constexpr ClassID kClearTextAttrCmdBoss{0x00FF0F0A};
inline constexpr ClassID kApplyTextStyleCmdBoss{0x00FF0F0B};
// The child of a spline that makes it a text frame: its column container, whose children
// are its columns (kFrameItemBoss), the entries of the story's frame list.
inline constexpr ClassID kMultiColumnItemBoss{0x263};
inline constexpr ClassID kFrameItemBoss{0x00FF0F0C};
// The text item of a spline's text on a path, the spline's child: one column, named by the
// spline's 0xB301.
inline constexpr ClassID kTextOnPathItemBoss{0x00FF0F0D};
// Text attributes of a real number (IID_ITEXTATTRREALNUMBER): point size (12 when absent)
// and leading (auto when absent: 1.2 x the point size).
inline constexpr ClassID kTextAttrPointSizeBoss{0x1B03};
inline constexpr ClassID kTextAttrLeadingBoss{0x1B1B};
// More text attributes of a real number: the baseline shift in points (0 when absent) and
// the kerning after the character in thousandths of an em (0 when absent).
inline constexpr ClassID kTextAttrBaselineShiftBoss{0x1B10};
inline constexpr ClassID kTextAttrKerningBoss{0x1B13};
// The character position (IID_ITEXTATTRPOSITION): normal when absent.
inline constexpr ClassID kTextAttrPositionBoss{0x1B3C};
// Underline (IID_ITEXTATTRBOOLEAN): off when absent.
inline constexpr ClassID kTextAttrUnderlineBoss{0x1B2A};
// The fill colour of the characters (IID_ITEXTATTRUID): a swatch of the story's document;
// the host's default colour when absent.
inline constexpr ClassID kTextAttrFillColorBoss{0x00FF0F10};
// Threads two text frames. Item list: the source's multi-column item, then the
// destination's, whose story must be empty: the destination's columns follow the source's
// in the source story's frame list, and the destination's story is deleted.
inline constexpr ClassID kThreadTextFramesCmdBoss{0x0213};
// Anchors a page item in text. Item list: the story; ITextCmdData: the range index..index
// (a U+FFFC); IUIDData: the page item.
inline constexpr ClassID kAnchorItemCmdBoss{522};
// Moves the text of one story, with its attributes, tables and anchored items, to the end of
// another, before its final CR. Item list: the story that gives the text, then the story that
// takes it.
inline constexpr ClassID kMergeStoriesCmdBoss{0x00FF0F0E};
// Composes a story through an index. Item list: the story; ITextCmdData: the index.
inline constexpr ClassID kRecomposeCmdBoss{0x00FF0F0F};
// Deletes rows of a table, their cells' text with them; not every row (that is the table's
// deletion). Item list: the table; ITableRowsData: the rows.
inline constexpr ClassID kDeleteTableRowsCmdBoss{0x00FF0F11};
// Deletes a table: its anchor and its cells' text leave the story. Item list: the table.
inline constexpr ClassID kDeleteTableCmdBoss{0x00FF0F12};

// --- implementations ---------------------------------------------------------------------
inline constexpr ImplementationID kTextModelImpl{0x00FF0F01};
inline constexpr ImplementationID kStoryListImpl{0x00FF0F02};
inline constexpr ImplementationID kAttributeStrandImpl{0x00FF0F03};
inline constexpr ImplementationID kOwnedItemStrandImpl{0x00FF0F04};
inline constexpr ImplementationID kAnchoredObjectImpl{0x00FF0F05};
inline constexpr ImplementationID kTextModelCmdsImpl{0x00FF0F06};
inline constexpr ImplementationID kTextCmdDataImpl{0x00FF0F07};
inline constexpr ImplementationID kInsertTextCmdImpl{0x00FF0F08};
inline constexpr ImplementationID kDeleteTextCmdImpl{0x00FF0F09};
inline constexpr ImplementationID kReplaceTextCmdImpl{0x00FF0F0A};
inline constexpr ImplementationID kApplyTextAttrCmdImpl{0x00FF0F0B};
inline constexpr ImplementationID kClearTextAttrCmdImpl{0x00FF0F0C};
inline constexpr ImplementationID kApplyTextStyleCmdImpl{0x00FF0F0D};
inline constexpr ImplementationID kDataTagTextAttrImpl{0x00FF0F0E};
inline constexpr ImplementationID kStyleInfoImpl{0x00FF0F0F};
inline constexpr ImplementationID kStyleGroupManagerImpl{0x00FF0F10};
inline constexpr ImplementationID kTableModelImpl{0x00FF0F11};
inline constexpr ImplementationID kTableAttrAccessorImpl{0x00FF0F12};
inline constexpr ImplementationID kTableAttrModifierImpl{0x00FF0F13};
inline constexpr ImplementationID kTextStoryThreadDictImpl{0x00FF0F14};
inline constexpr ImplementationID kTableTextContainerImpl{0x00FF0F15};
inline constexpr ImplementationID kTextStoryThreadImpl{0x00FF0F16};
inline constexpr ImplementationID kFrameListImpl{0x00FF0F17};
inline constexpr ImplementationID kMultiColumnTextFrameImpl{0x00FF0F18};
inline constexpr ImplementationID kPathTextColumnImpl{0x00FF0F19};
inline constexpr ImplementationID kColumnOwnerImpl{0x00FF0F1A};
inline constexpr ImplementationID kTextColumnGeometryImpl{0x00FF0F1B};
inline constexpr ImplementationID kTextOnPathDataImpl{0x00FF0F1C};
inline constexpr ImplementationID kTextAttrRealNumberImpl{0x00FF0F1D};
inline constexpr ImplementationID kThreadTextFramesCmdImpl{0x00FF0F1E};
inline constexpr ImplementationID kAnchorItemCmdImpl{0x00FF0F1F};
inline constexpr ImplementationID kMergeStoriesCmdImpl{0x00FF0F20};
inline constexpr ImplementationID kRecomposeCmdImpl{0x00FF0F21};
inline constexpr ImplementationID kTextUtilsImpl{0x00FF0F22};
inline constexpr ImplementationID kInlineItemUtilsImpl{0x00FF0F23};
inline constexpr ImplementationID kTextFrameUtilsImpl{0x00FF0F24};
inline constexpr ImplementationID kTextAttrUIDImpl{0x00FF0F25};
inline constexpr ImplementationID kTextAttrBooleanImpl{0x00FF0F26};
inline constexpr ImplementationID kTextAttrPositionImpl{0x00FF0F27};
inline constexpr ImplementationID kTableCommandsImpl{0x00FF0F28};
inline constexpr ImplementationID kTableRowsDataImpl{0x00FF0F29};
inline constexpr ImplementationID kDeleteTableRowsCmdImpl{0x00FF0F2A};
inline constexpr ImplementationID kDeleteTableCmdImpl{0x00FF0F2B};
inline constexpr ImplementationID kStoryThreadDictHierImpl{0x00FF0F2C};
inline constexpr ImplementationID kTableThreadDictHierImpl{0x00FF0F2D};
inline constexpr ImplementationID kTableUtilsImpl{0x00FF0F40};
