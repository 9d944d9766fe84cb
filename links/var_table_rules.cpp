#include "links/var_table_rules.h"

#include <utility>

namespace {
RunVarTableRulesFn& Override() {
  static RunVarTableRulesFn fn;
  return fn;
}
}  // namespace

std::int32_t RunVarTableRules(ITextModel* model) {
  return Override() ? Override()(model) : 0;
}

void SetRunVarTableRulesForTesting(RunVarTableRulesFn fn) {
  Override() = std::move(fn);
}
