// What the text pull needs from pieces that are being built beside it: the rules client
// and the first-occurrence tracker.
// Each stands in here with the smallest behaviour the pull relies on; each goes when its
// piece lands, and the pull then calls the real one by the same name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"

class ITextModel;
struct dbLinkRec;
struct ExtractionRecord;
struct RecordDefinition;

namespace pull_pending {

// --- The first-occurrence tracker ---------------------------------------------------------

// Answers the key of the first link of the extraction-record name, on the page (text) or
// spread (frame) given, at the level and order given; false when there is none.
class FirstOnLinkTracker {
 public:
  virtual ~FirstOnLinkTracker() = default;
  virtual bool FindFirstTextOccurrence(std::uint32_t pageIndex, std::uint16_t level,
                                       std::uint16_t order, ConstStr255Param name,
                                       StringPtr key) = 0;
  virtual bool FindFirstFrameOccurrence(std::uint32_t spreadIndex, std::uint16_t level,
                                        std::uint16_t order, ConstStr255Param name,
                                        StringPtr key) = 0;
};
// The run's tracker, or null.
FirstOnLinkTracker*& Tracker();

// --- The rules client ---------------------------------------------------------------------

struct RuleCall {
  const void* value;
  std::uint32_t length;
  std::int32_t recordNumber;
  ConstStr255Param ruleName;
};
struct Rules {
  // Answers the rule's result; a new value goes into *value (a pointer block) and *length,
  // the actions into the block.
  std::function<std::int32_t(const RuleCall&, void** value, std::uint32_t* length, void* actions)>
      runLinkRules;
  // The translate messages of action types 10 and 11.
  std::function<std::int32_t(std::int16_t type, const void* actionData, std::int32_t start,
                             std::int32_t length)>
      translate;
  // The replaceable-parameter expansion of a value block.
  std::function<void(void** value, std::uint32_t* length, std::int32_t recordNumber)> expand;
};
Rules& RulesClient();

// Puts every stand-in back to its default.
void ResetForTesting();

}  // namespace pull_pending
