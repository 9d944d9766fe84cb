#include "host/layout/geometry_preferences.h"

#include "host/doc/model_persist.h"
#include "host/ids/db_ids.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/utils.h"

namespace host {
namespace {

struct GeometryPreferencesState {
  std::int32_t preferred = Geometry::kGeometricBounds;
};

class GeometryPreferencesImpl
    : public ModelPersist<IGeometryPreferences, GeometryPreferencesState> {
 public:
  explicit GeometryPreferencesImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  std::int32_t GetPreferredBounds() const override { return state_.preferred; }
  void SetPreferredBounds(std::int32_t kind) override {
    Modify([kind](GeometryPreferencesState& state) { state.preferred = kind; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("preferredBounds");
    writer.Int(state_.preferred);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    std::int64_t kind = 0;
    if (!ReadInt(value, "preferredBounds", INT32_MIN, INT32_MAX, kind, error)) return false;
    state_.preferred = static_cast<std::int32_t>(kind);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(GeometryPreferencesImpl, kGeometryPreferencesImpl);

void DefineGeometryPreferences(ClassTable& classes) {
  classes.AddIn(kWorkspaceBoss, {IID_IGEOMETRYPREFERENCES, kGeometryPreferencesImpl});
}
HOST_DEFINE_CLASSES(DefineGeometryPreferences);

}  // namespace
}  // namespace host

std::int32_t Geometry::ResolvePreferredBounds(std::int32_t kind) {
  if (kind != kPreferredBounds) return kind;
  InterfacePtr<IGeometryPreferences> preferences(QuerySessionPreferences<IGeometryPreferences>());
  return preferences ? preferences->GetPreferredBounds() : kGeometricBounds;
}
