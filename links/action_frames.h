// Action frames: page items that hold a text frame and carry an action-frame rule. The text
// pull collects them story by story (CollectActionFrames) after a record's values went in;
// the record passes then evaluate them (RunActionFrames): each frame's text is tested
// against its rule's criteria, and the pages whose frames met them are marked in the run's
// page index with flag 1.
#pragma once

#include <cstdint>
#include <vector>

#include "host/db/uid_ref.h"
#include "links/rule_records.h"

class ITextModel;

// Criteria codes of action frames.
inline constexpr std::int32_t kActionCritNone = 0;
inline constexpr std::int32_t kActionCritBlank = 1;
inline constexpr std::int32_t kActionCritContains = 2;
inline constexpr std::int32_t kActionCritBlankToo = 3;  // tested as blank text
// Action codes: only the first action is read, and only this one does something; 2, 3 and
// 4 are kept in the rule and do nothing here.
inline constexpr std::int32_t kActionMarkPage = 1;

// The flag that marks a page of a frame that met its criteria.
inline constexpr std::uint16_t kActionFramePageFlag = 1;

// One collected frame: the page item and its own copy of the item's rule.
struct ActionFrameEntry {
  UIDRef item;
  ActionFrameAttrRec rule;
};

// The frames collected since the last RunActionFrames, in collection order. The same item
// may stand in it more than once.
std::vector<ActionFrameEntry>& ActionFrameList();

// One page that holds an evaluated frame, in order of first appearance.
struct PageRuleEntry {
  std::uint32_t pageIndex;
  std::uint16_t anyMet;
};
// Lives inside one RunActionFrames: empty before and after it.
std::vector<PageRuleEntry>& PageRuleTable();

// The page items whose text frames show the story, in frame-list order, each text frame's
// columns giving its item once. 1 when a column, its text frame or the hierarchy cannot be
// reached (the list is then empty); 0 otherwise.
std::int32_t CollectActionFrameItems(ITextModel* model, std::vector<UID>* items);
// Reads the item's rule and appends a valid one to the list; an item without a rule adds
// nothing. The read's result (1 with an alert for a rule that does not parse).
std::int32_t CollectActionFrame(const UIDRef& item);
// Adds the action frames that show the story's text to the list. Answers 0, 1 when the
// story's frames could not all be listed (nothing is read then), or the first failure of
// reading a frame's rule, which ends the story's collection.
std::int32_t CollectActionFrames(ITextModel* model);

// Tests the text the item's frame shows (without the story's end-of-story mark) against
// the criteria, range by range of the frame's story threads: *anyMet is 1 when a criterion
// was met in any range. 1 when the item has no text frame, story or span.
std::int32_t EvaluateFrameCriteria(const UIDRef& item, const RuleItemList& critList,
                                   std::uint16_t* anyMet);
// Ors the frame's result into the entry of the page that holds the item, appending the
// entry when the page has none; a frame on no page adds nothing. Answers 0.
std::int32_t MergePageRuleResult(const UIDRef& item, std::uint16_t anyMet);

// Evaluates every collected frame of the document, then marks the pages whose frames met
// their criteria. Frames of another document, or whose item the document no longer holds,
// are dropped unevaluated. A frame without text frame, story or span ends the evaluation
// with no page marked; a page outside the run's page index ends the marking. The list and
// the page table are empty afterwards whatever happened. Answers 0 or the first failure.
std::int32_t RunActionFrames(const UIDRef& document);

// Drops the collected frames of documents that are no longer open (after a close).
void DropActionFramesOfClosedDocuments();
