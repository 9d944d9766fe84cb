// The host's geometry: PMReal, PMPoint, PMRect and PMMatrix. Coordinates are points with y
// growing downward; angles are degrees, positive counter-clockwise as seen on the page. Two
// reals are equal when they differ by at most kPMRealTolerance, and every comparison of
// reals, points, rectangles and matrices goes through that rule.
#pragma once

#include <cmath>

inline constexpr double kPMRealTolerance = 1e-8;

// A real that compares with the tolerance. It converts from double implicitly and to double
// only explicitly, so that mixed arithmetic stays PMReal and never drops the tolerance.
class PMReal {
 public:
  constexpr PMReal() = default;
  constexpr PMReal(double value) : value_(value) {}  // NOLINT: implicit by design

  constexpr double Value() const { return value_; }
  constexpr explicit operator double() const { return value_; }

  friend constexpr PMReal operator+(PMReal a, PMReal b) { return a.value_ + b.value_; }
  friend constexpr PMReal operator-(PMReal a, PMReal b) { return a.value_ - b.value_; }
  friend constexpr PMReal operator*(PMReal a, PMReal b) { return a.value_ * b.value_; }
  friend constexpr PMReal operator/(PMReal a, PMReal b) { return a.value_ / b.value_; }
  constexpr PMReal operator-() const { return -value_; }
  constexpr PMReal& operator+=(PMReal b) { return *this = *this + b; }
  constexpr PMReal& operator-=(PMReal b) { return *this = *this - b; }
  constexpr PMReal& operator*=(PMReal b) { return *this = *this * b; }
  constexpr PMReal& operator/=(PMReal b) { return *this = *this / b; }

  friend constexpr bool operator==(PMReal a, PMReal b) {
    const double d = a.value_ - b.value_;
    return d <= kPMRealTolerance && d >= -kPMRealTolerance;
  }
  friend constexpr bool operator<(PMReal a, PMReal b) {
    return a.value_ < b.value_ - kPMRealTolerance;
  }
  friend constexpr bool operator>(PMReal a, PMReal b) { return b < a; }
  friend constexpr bool operator<=(PMReal a, PMReal b) { return !(b < a); }
  friend constexpr bool operator>=(PMReal a, PMReal b) { return !(a < b); }

 private:
  double value_ = 0.0;
};

inline constexpr double ToDouble(PMReal r) {
  return r.Value();
}
inline PMReal Abs(PMReal r) {
  return std::fabs(r.Value());
}

class PMPoint {
 public:
  constexpr PMPoint() = default;
  constexpr PMPoint(PMReal x, PMReal y) : x_(x), y_(y) {}

  constexpr PMReal X() const { return x_; }
  constexpr PMReal Y() const { return y_; }
  void X(PMReal x) { x_ = x; }
  void Y(PMReal y) { y_ = y; }

  friend constexpr PMPoint operator+(PMPoint a, PMPoint b) { return {a.x_ + b.x_, a.y_ + b.y_}; }
  friend constexpr PMPoint operator-(PMPoint a, PMPoint b) { return {a.x_ - b.x_, a.y_ - b.y_}; }
  friend constexpr bool operator==(PMPoint a, PMPoint b) { return a.x_ == b.x_ && a.y_ == b.y_; }

 private:
  PMReal x_;
  PMReal y_;
};

// A rectangle by its edges; left <= right and top <= bottom for a proper one.
class PMRect {
 public:
  constexpr PMRect() = default;
  constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}
  constexpr PMRect(PMPoint leftTop, PMPoint rightBottom)
      : PMRect(leftTop.X(), leftTop.Y(), rightBottom.X(), rightBottom.Y()) {}

  constexpr PMReal Left() const { return left_; }
  constexpr PMReal Top() const { return top_; }
  constexpr PMReal Right() const { return right_; }
  constexpr PMReal Bottom() const { return bottom_; }
  constexpr PMReal Width() const { return right_ - left_; }
  constexpr PMReal Height() const { return bottom_ - top_; }
  constexpr PMPoint LeftTop() const { return {left_, top_}; }
  constexpr PMPoint RightBottom() const { return {right_, bottom_}; }
  constexpr bool IsEmpty() const { return right_ <= left_ || bottom_ <= top_; }
  constexpr bool Contains(PMPoint p) const {
    return p.X() >= left_ && p.X() <= right_ && p.Y() >= top_ && p.Y() <= bottom_;
  }
  // Whether the two share a point, edges included.
  constexpr bool Touches(const PMRect& r) const {
    return r.left_ <= right_ && left_ <= r.right_ && r.top_ <= bottom_ && top_ <= r.bottom_;
  }
  constexpr PMPoint Centre() const { return {(left_ + right_) / 2, (top_ + bottom_) / 2}; }

  // Resizing keeps the left top corner where it is.
  constexpr void SetWidth(PMReal width) { right_ = left_ + width; }
  constexpr void SetHeight(PMReal height) { bottom_ = top_ + height; }
  // Moves each edge inwards: the left and right by dx, the top and bottom by dy (a negative
  // amount moves them outwards).
  constexpr void Inset(PMReal dx, PMReal dy) {
    left_ += dx;
    right_ -= dx;
    top_ += dy;
    bottom_ -= dy;
  }

  friend constexpr bool operator==(const PMRect& a, const PMRect& b) {
    return a.left_ == b.left_ && a.top_ == b.top_ && a.right_ == b.right_ && a.bottom_ == b.bottom_;
  }

 private:
  PMReal left_;
  PMReal top_;
  PMReal right_;
  PMReal bottom_;
};

// An affine transformation: (x, y) becomes (a x + c y + tx, b x + d y + ty). A.Concat(B)
// is "first A, then B", which is how inner-to-parent matrices compose towards the spread.
class PMMatrix {
 public:
  constexpr PMMatrix() = default;
  constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
      : a_(a), b_(b), c_(c), d_(d), tx_(tx), ty_(ty) {}

  static constexpr PMMatrix Identity() { return {}; }
  static constexpr PMMatrix Translation(PMReal dx, PMReal dy) { return {1, 0, 0, 1, dx, dy}; }
  static constexpr PMMatrix Scaling(PMReal sx, PMReal sy) { return {sx, 0, 0, sy, 0, 0}; }

  // Turns about the origin after what the matrix does, counter-clockwise as seen on the
  // page, where y grows downward: 90 degrees takes the point (1, 0) to (0, -1). Answers the
  // matrix itself, so that PMMatrix().Rotate(30) is a rotation.
  PMMatrix& Rotate(PMReal degrees);

  constexpr PMReal A() const { return a_; }
  constexpr PMReal B() const { return b_; }
  constexpr PMReal C() const { return c_; }
  constexpr PMReal D() const { return d_; }
  constexpr PMReal Tx() const { return tx_; }
  constexpr PMReal Ty() const { return ty_; }

  constexpr PMPoint Transform(PMPoint p) const {
    return {a_ * p.X() + c_ * p.Y() + tx_, b_ * p.X() + d_ * p.Y() + ty_};
  }
  // The bounding box of the transformed corners.
  PMRect Transform(const PMRect& r) const;
  // First this, then next.
  constexpr PMMatrix Concat(const PMMatrix& next) const {
    return {a_ * next.a_ + b_ * next.c_,
            a_ * next.b_ + b_ * next.d_,
            c_ * next.a_ + d_ * next.c_,
            c_ * next.b_ + d_ * next.d_,
            tx_ * next.a_ + ty_ * next.c_ + next.tx_,
            tx_ * next.b_ + ty_ * next.d_ + next.ty_};
  }
  constexpr PMReal Determinant() const { return a_ * d_ - b_ * c_; }
  constexpr bool IsInvertible() const { return !(Determinant() == 0); }
  // The inverse; the identity for a matrix that has none (check IsInvertible first).
  PMMatrix Inverse() const;
  constexpr bool IsIdentity() const { return *this == PMMatrix(); }

  friend constexpr bool operator==(const PMMatrix& m, const PMMatrix& n) {
    return m.a_ == n.a_ && m.b_ == n.b_ && m.c_ == n.c_ && m.d_ == n.d_ && m.tx_ == n.tx_ &&
           m.ty_ == n.ty_;
  }

 private:
  PMReal a_ = 1;
  PMReal b_ = 0;
  PMReal c_ = 0;
  PMReal d_ = 1;
  PMReal tx_ = 0;
  PMReal ty_ = 0;
};

// Four points: a rectangle's corners in the order left top, right top, right bottom, left
// bottom, which keep their order under a matrix however it turns them.
class PMPolygon4 {
 public:
  constexpr PMPolygon4() = default;
  constexpr explicit PMPolygon4(const PMRect& r)
      : points_{r.LeftTop(), PMPoint(r.Right(), r.Top()), r.RightBottom(),
                PMPoint(r.Left(), r.Bottom())} {}

  constexpr const PMPoint& operator[](int index) const { return points_[index]; }
  constexpr PMPoint& operator[](int index) { return points_[index]; }
  void Transform(const PMMatrix& matrix) {
    for (PMPoint& p : points_) p = matrix.Transform(p);
  }
  // The box around the four points.
  PMRect BBox() const;

 private:
  PMPoint points_[4];
};
