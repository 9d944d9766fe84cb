/*
 * Checks that the preferred-bounds kind resolves through the session's geometry preference, that
 * other kinds pass through unchanged, and that a session without the preference still gets an
 * answer.
 */
#include "host/layout/geometry_preferences.h"

#include <gtest/gtest.h>

#include "host/db/workspace.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/testing/test_session.h"

namespace {

TEST(GeometryPreferencesTest, ThePreferredKindResolvesToTheSessionsPreference) {
  host::testing::TestSession test;
  InterfacePtr<IGeometryPreferences> preferences(QuerySessionPreferences<IGeometryPreferences>());
  ASSERT_TRUE(preferences);
  EXPECT_EQ(preferences->GetPreferredBounds(), Geometry::kGeometricBounds);
  EXPECT_EQ(Geometry::ResolvePreferredBounds(Geometry::kPreferredBounds),
            Geometry::kGeometricBounds);
  preferences->SetPreferredBounds(Geometry::kVisibleBounds);
  EXPECT_EQ(Geometry::ResolvePreferredBounds(Geometry::kPreferredBounds), Geometry::kVisibleBounds);
  // Other kinds are answered as they are.
  for (std::int32_t kind : {0, 1, 3, -1})
    EXPECT_EQ(Geometry::ResolvePreferredBounds(kind), kind) << kind;

  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  // The workspace now answers as if it had no such interface, so the query gives null. The
  // resolver must then fall back to geometric bounds, although visible bounds were set a few steps
  // before.
  HostObject::Of(workspace.get())->SetInterfaceAbsent(IID_IGEOMETRYPREFERENCES, true);
  EXPECT_EQ(QuerySessionPreferences<IGeometryPreferences>(), nullptr);
  EXPECT_EQ(Geometry::ResolvePreferredBounds(Geometry::kPreferredBounds),
            Geometry::kGeometricBounds);
}

}  // namespace
