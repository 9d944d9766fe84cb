#include "core/current_definition.h"

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/messages.h"
#include "data/ddf_model.h"
#include "host/base/pm_string.h"
#include "links/rules_client.h"

namespace {

constexpr std::int16_t kRulesAnswerMemory = -108;
constexpr std::int16_t kRulesAnswerVersion = -1024;
constexpr std::int16_t kRulesAnswerAbsent = -1018;

void ShowRulesAnswer(std::int16_t answer) {
  switch (answer) {
    case 0:
    case kRulesAnswerAbsent:
      return;
    case kRulesAnswerMemory:
      VORAErrorAlertKey("0x1B9E00kVORARulesModuleMemoryError");
      return;
    case kRulesAnswerVersion:
      VORAErrorAlertKey("0x1B9E00kVORARulesModuleVersionError");
      return;
    default: {
      Str255 digits;
      NumToPString(answer, digits);
      PMString number;
      PStrToPMString(number, digits, false);
      VORAErrorAlertKeyArgs("0x1B9E00kVORARulesModuleError", &number, nullptr, nullptr);
    }
  }
}

}  // namespace

void SelectCurrentDbDef(ConstStr255Param name) {
  EngineGlobals& globals = Globals();
  SetCurrentRecordDefinition(nullptr);

  Str255 chosen;
  PStrCopy(chosen, name);
  if (chosen[0] == 0) {
    SetCurrentDbDefName(chosen);
    RecordDefinition* first = nullptr;
    globals.errorWord = GetRecordDefinitionAt(0, &first, globals.errorWord);
    if (globals.errorWord != 0 || first == nullptr) return;
    PStrCopy(chosen, first->body.name);
  }

  SetCurrentDbDefName(chosen);
  globals.errorWord =
      FindRecordDefinition(GetCurrentDbDefName(), CurrentRecordDefinitionSlot(), globals.errorWord);
  RecordDefinition* definition = CurrentRecordDefinition();
  if (globals.errorWord != 0 || definition == nullptr) return;

  void* ruleSet = definition->body.ruleSetData2;
  ShowRulesAnswer(RulesMsg2015Init(definition->body.name, ruleSet, GetPtrSize(ruleSet)));
}
