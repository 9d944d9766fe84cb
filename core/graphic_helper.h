// Graphic attributes applied to a page item, and the page-item questions many parts of the
// engine ask: which children of a group are collected, which graphic frame holds an item,
// which frame comes before or after in a thread, what text and what bounds a range of a
// story has, and a few jobs of the run (deleting with a refresh, clearing the selection).
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"

class IDFile;
class IGraphicAttributeList;
struct ExtractionRecord;
class IPMUnknown;
class ITextModel;
class SnpGraphicHelper;

// Collects fill and stroke attributes for one page item and applies them with host
// commands. Nothing changes in the document until ApplyAttributes; destroying the helper
// before drops what it collected. Lives on its caller's stack for one operation.
class QVLGraphicHelper {
 public:
  explicit QVLGraphicHelper(const UIDRef& item);
  virtual ~QVLGraphicHelper();
  QVLGraphicHelper(const QVLGraphicHelper&) = delete;
  QVLGraphicHelper& operator=(const QVLGraphicHelper&) = delete;

  // The swatch of the name in the database's document; kInvalidUID for a null database.
  virtual UID GetNamedSwatch(const PMString& name, IDataBase* database);

  void AddFillColor(UID swatch);
  void AddFillTint(PMReal percent);
  void AddStrokeColor(UID swatch);
  void AddStrokeTint(PMReal percent);
  void AddStrokeWeight(PMReal points);
  void AddStrokeType(ClassID type);
  // Processes the collected attributes on the item: the tints first, then the others.
  // Answers the first error, 0 when both succeeded.
  ErrorCode ApplyAttributes();

 private:
  // An attribute that cannot be made (null) is skipped.
  void AddAttribute(IPMUnknown* attribute);

  UIDList items_;
  InterfacePtr<IGraphicAttributeList> pending_;
  SnpGraphicHelper* helper_;
};

// --- collection and hierarchy ------------------------------------------------------------

// Appends the owner's frames (spline items) in child order; a group is descended into when
// recurse is set, else appended itself; other children are skipped.
void CollectChildPageItems(const UIDRef& owner, UIDList* items, std::int16_t recurse);
// Rewrites the list, last entry first: groups stay when keepGroups is set, graphic frames
// stay, a text column becomes its frame, anything else its nearest graphic-frame ancestor or
// is removed when there is none. An item without a hierarchy stays.
void ResolveToGraphicFrames(UIDList* items, std::int16_t keepGroups);
// The first ancestor (the item itself not counted) that is a graphic frame; null when none.
// Unless mode is 1, a frame held by a container is answered as the container.
UIDRef FindEnclosingGraphicFrame(const UIDRef& item, std::int16_t mode);
// The graphic frame of the next (previous) text frame of the frame's thread; the invalid
// reference at the thread's end (start), for a frame without text content.
UIDRef GetNextThreadedFrame(const UIDRef& frame);
UIDRef GetPreviousThreadedFrame(const UIDRef& frame);
// Non-zero when the clipboard lists exactly one page item and the frame is an empty graphic
// frame whose path the path utility accepts: then the frame's paste-into answer, or 1 when
// it has none.
std::int16_t CanPasteIntoFrame(const UIDRef& frame, const UIDList& clipboardItems);
// The same for the items of the clipboard's page-item data; 0 for other data.
std::int16_t CanPasteIntoFrame(const UIDRef& frame, const IPMUnknown* clipboardData);
// Deletes the items with the host's delete command and, when that succeeded, refreshes the
// owner's font list. Nothing is reported.
void DeleteItemsAndNotify(const UIDRef& owner, const UIDList& items);
// The index of the first item whose thread-key mark holds (first, second); -1 when none.
std::int32_t FindItemByThreadKey(UIDList items, std::int32_t first, std::int32_t second);

// --- text and geometry ---------------------------------------------------------------------

// The text frame's story text over the range (see GetTextRangeTextAndBounds); empty for
// what is no text frame.
void GetFrameStoryText(const UIDRef& frame, PMString* text, std::int32_t start,
                       std::int32_t length);
// The text of [start, start + length) of the model: a start outside the text counts from 0,
// the end is capped before the final character, and a length of 0 or less runs to it. With
// bounds given, also GetTextRangeBounds over the same range.
void GetTextRangeTextAndBounds(const ITextModel* model, PMString* text, std::int32_t start,
                               std::int32_t length, PMRect* bounds);
// The union of the composed glyph areas from start to end, in the inner coordinates of the
// frames showing them. 0 when the composed lines cover the range; non-zero when they end
// before it or the model is null. The rectangle is written in both cases.
std::int32_t GetTextRangeBounds(const ITextModel* model, std::int32_t start, std::int32_t end,
                                PMRect* bounds);

// --- run helpers ---------------------------------------------------------------------------

// The group-picture modes: a path places from its text (message 57), another mode from the
// file (message 56).
inline constexpr std::int16_t kGroupPicturePathMode = 2;
// Has the group-picture module place a picture into the frame; the placed item's link keys
// change to keyChange when the preferences ask for it, and it joins the run's created items
// (count then 1). Answers the module's result; 0 with nothing done for a frame whose document
// cannot be reached. placedUID may be null.
std::int16_t VORAPlaceGroupPicture(const UIDRef& frame, std::int16_t mode, const IDFile* file,
                                   const char* path, void* passThrough1, void* passThrough2,
                                   ConstStr255Param keyChange, std::int32_t* count,
                                   const ExtractionRecord* record, UID* placedUID);
// Deselects everything in the active context.
void ClearActiveSelection();
// Updates the link of the frame's placed content when the host says it can: the update's
// error; 1 when the frame has no hierarchy, 0 when there is nothing to update.
std::int32_t UpdateFrameContentLink(const UIDRef& frame);
// The first of the document's links for the frame's placed content (its first child);
// invalid when there is none.
UIDRef GetFrameContentLink(const UIDRef& frame);
