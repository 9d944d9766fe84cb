// The data-tag manager: the one place through which data tags are put on text, found
// again and removed, story and frame callbacks run inside named command sequences, and the
// tag data of page items ('ZRKp' link blobs, 'ZRKq' chart tags, 'zrkP' action-frame rules)
// and of tables (the table data-tag attribute) is read, written and cleared. It is an
// add-in of the host session and keeps no state of its own.
//
// A data tag in text is a stretch of character runs that carry the data-tag text attribute
// of the current product mode with the current module's owner name and one stamp, inside
// one story thread. The host keeps attributes per run, so one tag may lie in several runs;
// two tags that touch keep apart by their stamps. A thread's closing character carries no
// tag, so a tag that reaches the end of its thread is reported one character shorter than
// its runs. Runs that hold an anchored object are no tag. Tags of the other product mode,
// or with another owner, are invisible here and are never removed.
//
// Pointer blocks handed in (link blobs, chunk data, tag data) are taken over; blocks handed
// out are new, from the memory layer, and the caller frees them.
#pragma once

#include <cstdint>

#include "core/plugin_ids.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"
#include "walk/tag_descriptor.h"

class IFrameCallback;
class IStoryCallback;
class ITableModel;
class ITextModel;

class IVORADataTagManager : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORADATATAGMANAGER;

  // --- Text -----------------------------------------------------------------------------

  // Removes every tag that overlaps the range, each whole; a failed removal shows
  // "0x1B9B00kVORAErrorRemoveSequenceFailed" and answers its error. With null data that is
  // all (0). Otherwise applies a new tag with the descriptor's strings and the data over
  // the range (a range that reaches the story's end stops before its final CR) and answers
  // the attribute command's error; 1 when the tag's attribute cannot be made.
  virtual std::int32_t ApplyTag(ITextModel* model, const tagDataRec& tag, void* data,
                                std::int32_t start, std::int32_t length) = 0;
  // The queries answer 0 always. Each first sets *outData to null and *outStart and
  // *outLength to -1; for a tag found it fills the descriptor's strings, hands out a copy of
  // the tag's data (outData may be null) and sets both the in-out and the out start and
  // length to the tag's. A null pointer among the others is left alone.
  //
  // The tag at the position, or for a non-empty range the first that begins inside it.
  // Nothing for an empty range at the last index of its thread.
  virtual std::int32_t GetTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                              std::int32_t* length, void** outData, std::int32_t* outStart,
                              std::int32_t* outLength) = 0;
  // The tag after the one at the position. For a caret at a tag's start, that tag.
  virtual std::int32_t GetNextTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                                  std::int32_t* length, void** outData, std::int32_t* outStart,
                                  std::int32_t* outLength) = 0;
  // The tag before the one at the position: the tag that holds the index before it, or
  // the nearest that ends before that.
  virtual std::int32_t GetPreviousTag(ITextModel* model, tagDataRec* tag, std::int32_t* start,
                                      std::int32_t* length, void** outData, std::int32_t* outStart,
                                      std::int32_t* outLength) = 0;
  // Removes every tag that overlaps the range, each whole; an empty range means the tag at
  // the position (none there: 0, nothing changed). On success the range removed is written
  // back; a failure shows "0x1B9B00kVORAErrorRemoveSequenceFailed" and answers its error.
  // The descriptor is not used.
  virtual std::int32_t RemoveTags(ITextModel* model, const tagDataRec& tag, std::int32_t* start,
                                  std::int32_t* length) = 0;
  // Widens the range to whole tags (an empty range to the tag at the position), runs the
  // callback's ProcessStory over it in one command sequence of the name (a string key; may
  // be null), then writes back the tag found at the start within the range, or the range,
  // less the thread's closing character. Answers the callback's result; when no sequence
  // can be begun, shows "0x1B9B00kVORAErrorMergeSequenceFailed" and answers 0 without
  // running the callback. The descriptor is not used.
  virtual std::int32_t ProcessRange(ITextModel* model, const tagDataRec& tag,
                                    IStoryCallback* callback, const char* sequenceName,
                                    std::int32_t* start, std::int32_t* length) = 0;

  // --- Page items -----------------------------------------------------------------------
  // A write or a delete answers 0 only when the chunk was stored or deleted: the slug store
  // changed the blob and its command left the host's error code clear; else 1. The
  // descriptors are not used.

  // The item's 'ZRKp' link blob, in the store of the current product mode.
  virtual std::int32_t SetFrameLinkData(const UIDRef& pageItem, const tagDataRec& tag,
                                        void* blob) = 0;
  // *outBlob is null first, then a copy of the chunk: 0 when there was one, else 1.
  virtual std::int32_t GetFrameLinkData(const UIDRef& pageItem, const tagDataRec& tag,
                                        void** outBlob) = 0;
  // Slots kept for operations this manager does not offer: each sets *outData to null and
  // answers 1.
  virtual std::int32_t Unsupported1(const UIDRef& pageItem, const tagDataRec& tag,
                                    std::int32_t selector, void** outData) = 0;
  virtual std::int32_t Unsupported2(const UIDRef& pageItem, const tagDataRec& tag,
                                    std::int32_t selector, void** outData) = 0;
  virtual std::int32_t ClearFrameLinkData(const UIDRef& pageItem) = 0;
  // Runs the callback's ProcessFrame with the item in one command sequence of the name (a
  // string key) and answers its result; when no sequence can be begun, shows
  // "0x1B9B00kVORAErrorMergeSequenceFailed" and answers 0 without running the callback.
  virtual std::int32_t RunInSequence(const UIDRef& pageItem, const tagDataRec& tag,
                                     IFrameCallback* callback, const char* sequenceName) = 0;
  // The item's 'ZRKq' chart-tag record, in the store of the current product mode.
  virtual std::int32_t SetChartTagData(const UIDRef& pageItem, const tagDataRec& tag,
                                       void* data) = 0;
  virtual std::int32_t GetChartTagData(const UIDRef& pageItem, const tagDataRec& tag,
                                       void** outData) = 0;
  virtual std::int32_t Unsupported3(const UIDRef& pageItem, const tagDataRec& tag,
                                    std::int32_t selector, void** outData) = 0;
  virtual std::int32_t Unsupported4(const UIDRef& pageItem, const tagDataRec& tag,
                                    std::int32_t selector, void** outData) = 0;
  virtual std::int32_t ClearChartTagData(const UIDRef& pageItem) = 0;

  // --- Tables ---------------------------------------------------------------------------

  // Applies a new table data-tag attribute with the descriptor's strings and the data to
  // the table's overrides and answers that result; null data does nothing and answers 0;
  // 1 when the attribute or the table's override interface is missing.
  virtual std::int32_t SetTableTag(ITableModel* table, const tagDataRec& tag, void* data) = 0;
  // *outData (may be null) is null first. For a table with the attribute: its strings in
  // the descriptor, a copy of its data, 0. Without the attribute: 0, the descriptor as it
  // was. 1 when the table cannot be asked for its overrides or the attribute is not ours.
  virtual std::int32_t GetTableTag(ITableModel* table, tagDataRec* tag, void** outData) = 0;
  // Applies a table data-tag attribute with the strings and no data to any object that
  // takes table overrides, when it says it accepts attributes: 0; 1 when the attribute
  // cannot be made or the object takes no overrides.
  virtual std::int32_t ApplyTagToTarget(IPMUnknown* target, const tagDataRec& tag) = 0;
  // Removes the table's data-tag attribute through the undoable clear-overrides command and
  // answers its result; 1 when the command, its data or the attribute cannot be had.
  virtual std::int32_t ClearTableTag(const UIDRef& table, const tagDataRec& tag) = 0;

  // --- Action-frame rules -----------------------------------------------------------------

  // The item's 'zrkP' chunk, always in the variable-data store whatever the mode.
  virtual std::int32_t SetActionFrameData(const UIDRef& pageItem, const tagDataRec& tag,
                                          void* data) = 0;
  // 0 whether or not there is a chunk; *outData stays null without one.
  virtual std::int32_t GetActionFrameData(const UIDRef& pageItem, const tagDataRec& tag,
                                          void** outData) = 0;
  virtual std::int32_t ClearActionFrameData(const UIDRef& pageItem) = 0;

 protected:
  ~IVORADataTagManager() override = default;
};

// The session's manager with one reference; null when the session lacks it.
InterfacePtr<IVORADataTagManager> QueryDataTagManager();
