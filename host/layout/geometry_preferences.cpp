/*
 * Keeps the preferred kind of bounds on the session workspace and turns the "preferred" kind into
 * the one stored there.
 */
#include "host/layout/geometry_preferences.h"

#include "host/ids/db_ids.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session_preferences.h"

namespace host {
namespace {

class GeometryPreferencesImpl : public CPMUnknown<IGeometryPreferences> {
 public:
  explicit GeometryPreferencesImpl(IPMUnknown* boss) : CPMUnknown<IGeometryPreferences>(boss) {}

  std::int32_t GetPreferredBounds() const override { return preferred_; }
  void SetPreferredBounds(std::int32_t kind) override { preferred_ = kind; }

 private:
  // A plain member with no database state behind it, so a change opens no transaction.
  std::int32_t preferred_ = Geometry::kGeometricBounds;
};
HOST_REGISTER_IMPLEMENTATION(GeometryPreferencesImpl, kGeometryPreferencesImpl);

void DefineGeometryPreferences(ClassTable& classes) {
  classes.AddIn(kWorkspaceBoss, {IID_IGEOMETRYPREFERENCES, kGeometryPreferencesImpl});
}
HOST_DEFINE_CLASSES(DefineGeometryPreferences);

}  // namespace
}  // namespace host

std::int32_t Geometry::ResolvePreferredBounds(std::int32_t kind) {
  // Tested first, so a definite kind needs no session. With a stored preference of 0, asking for 2
  // gives 0; with no preferences to query it gives 1.
  if (kind != kPreferredBounds) return kind;
  InterfacePtr<IGeometryPreferences> preferences(QuerySessionPreferences<IGeometryPreferences>());
  return preferences ? preferences->GetPreferredBounds() : kGeometricBounds;
}
