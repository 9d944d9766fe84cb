// Which bounds the user prefers (session preference 0x529, on the session workspace): the
// visible bounds, the path box grown by half the stroke weight (the geometry's first kind of
// box), or the geometric bounds, the path box (its second kind). Geometric in a new session;
// the session keeps it until it ends, outside undo.
#pragma once

#include <cstdint>

#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

namespace Geometry {

enum BoundsKind : std::int32_t {
  kVisibleBounds = 0,
  kGeometricBounds = 1,
  // Whichever the session's preference names.
  kPreferredBounds = 2,
};

// kPreferredBounds becomes the session's preference (geometric without one); any other
// kind is answered as it is.
std::int32_t ResolvePreferredBounds(std::int32_t kind);

}  // namespace Geometry

class IGeometryPreferences : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IGEOMETRYPREFERENCES;
  virtual std::int32_t GetPreferredBounds() const = 0;
  // Kept as given.
  virtual void SetPreferredBounds(std::int32_t kind) = 0;
};
