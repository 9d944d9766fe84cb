/*
 * Holds the longer matrix and polygon calculations. A rectangle is transformed by way of its four
 * corners and boxed again, so a turned one can come back larger.
 */
#include "host/base/pm_geometry.h"

#include <algorithm>
#include <numbers>

PMMatrix& PMMatrix::Rotate(PMReal degrees) {
  const double radians = degrees.Value() * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // With y downward, turning counter-clockwise on the page takes +x towards -y.
  return *this = Concat(PMMatrix(c, -s, s, c, 0, 0));
}

PMRect PMMatrix::Transform(const PMRect& r) const {
  PMPolygon4 corners(r);
  corners.Transform(*this);
  return corners.BBox();
}

PMMatrix PMMatrix::Inverse() const {
  // A determinant within 1e-8 of zero counts as none: scaling both axes by 0.00005 gives 2.5e-9,
  // hence the identity.
  if (!IsInvertible()) return {};
  const PMReal det = Determinant();
  const PMReal ia = d_ / det;
  const PMReal ib = -b_ / det;
  const PMReal ic = -c_ / det;
  const PMReal id = a_ / det;
  return {ia, ib, ic, id, -(tx_ * ia + ty_ * ic), -(tx_ * ib + ty_ * id)};
}

PMRect PMPolygon4::BBox() const {
  // Plain doubles keep differences that PMReal's tolerant comparison would ignore.
  double left = points_[0].X().Value();
  double right = left;
  double top = points_[0].Y().Value();
  double bottom = top;
  for (const PMPoint& p : points_) {
    left = std::min(left, p.X().Value());
    right = std::max(right, p.X().Value());
    top = std::min(top, p.Y().Value());
    bottom = std::max(bottom, p.Y().Value());
  }
  return {left, top, right, bottom};
}
