/*
 * Keeps a yes/no as persistent state and changes it through a command. The command reads the new
 * value from its own object's IBoolData and calls Set on the preference of each listed item, which
 * edits the state through Modify. JSON writing and reading use that same state.
 */
#include "host/doc/text_preference.h"

#include <vector>

#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/model_persist.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

struct TextPreferenceState {
  bool on = true;
};

class TextPreferenceImpl : public ModelPersist<ITextPreference, TextPreferenceState> {
 public:
  explicit TextPreferenceImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  std::int16_t Get() const override { return state_.on ? 1 : 0; }
  void Set(std::int16_t on) override {
    // Any nonzero value collapses to true: after Set(5), Get answers 1.
    Modify([on](TextPreferenceState& state) { state.on = on != 0; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("on");
    writer.Bool(state_.on);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    // Fills state_ directly, not through Modify as Set does; the key must match WriteJson's.
    return ReadBool(value, "on", state_.on, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextPreferenceImpl, kTextPreferenceImpl);

// An empty item list, an item without the preference or a command without its data fails
// and changes nothing.
class SetTextPreferenceCmd : public Command {
 public:
  explicit SetTextPreferenceCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
    std::vector<InterfacePtr<ITextPreference>> preferences;
    // Every preference is gathered before the first Set, so a bad last item can't leave earlier
    // ones changed.
    if (!data || GetItemList().IsEmpty() || !InstantiateEach(GetItemList(), preferences)) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    for (const auto& preference : preferences) preference->Set(data->Get());
  }
};
HOST_REGISTER_IMPLEMENTATION(SetTextPreferenceCmd, kSetTextPreferenceCmdImpl);

void DefineTextPreferenceCommand(ClassTable& classes) {
  // Do queries the IBoolData listed here; without it the command would end in kFailure.
  classes.Define(
      ClassDefinition{kSetTextPreferenceCmdBoss,
                      kInvalidClass,
                      "kSetTextPreferenceCmdBoss",
                      {{IID_ICOMMAND, kSetTextPreferenceCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineTextPreferenceCommand);

}  // namespace
}  // namespace host
