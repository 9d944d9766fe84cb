// Whether a frame's box rule or a page's page rule holds actions of certain kinds, asked of
// the rules module, and the page-rule pass of a page build: the master items brought onto
// the built pages whose page rule does not ask for kinds 23 or 24.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"

class IDocument;

// The list the rules module fills with the kinds of a rule's actions: a count, then the
// values, inside the list while they fit, else in a block of the module's own (which the
// asker frees). Its count comes first: the module is given the list's address.
inline constexpr std::int32_t kRuleActionInlineCount = 8;
struct RuleActionList {
  std::uint32_t count = 0;
  std::uint32_t capacity = kRuleActionInlineCount;
  std::int32_t* values = inlineValues;
  std::int32_t inlineValues[kRuleActionInlineCount] = {};
};

// True when the rules module answers 0 and one of the rule's action kinds is wanted; false
// when it answers otherwise (-1018 while it is absent), the rule has no actions, or none is
// wanted.
bool FrameRuleHasAction29(const UIDRef& item);
bool FrameRuleHasActions14To18(const UIDRef& item);
// The page index counts from 0; the rule asked for is that of page index + 1.
bool PageRuleHasActions23To24(IDocument* document, std::int32_t pageIndex);
bool PageRuleHasActions25To28(IDocument* document, std::int32_t pageIndex);

// Nothing in a preview, a line-length or preflight test, or a merge into the current
// document. Otherwise the master items' option is cleared, and each page whose page rule
// does not ask for kinds 23 or 24 (every page while the rules module is absent) gets its
// master applied again and its master items brought over, with the document's locked layers
// unlocked for the span; the document is then asked to refresh its master items.
void VORAApplyPageRuleActions(IDocument* document);
// Clears the master-item option of every item on the pages of the master spreads.
void ClearMasterItemOption(IDocument* document);
