/*
 * Keeps one tracker pointer and one rules object as function-local statics that callers change by
 * reference.
 */
#include "walk/pull_pending.h"

namespace pull_pending {

FirstOnLinkTracker*& Tracker() {
  static FirstOnLinkTracker* tracker = nullptr;
  return tracker;
}

Rules& RulesClient() {
  static Rules rules;
  return rules;
}

void ResetForTesting() {
  Tracker() = nullptr;
  RulesClient() = Rules{};
}

}  // namespace pull_pending
