// The small value types of text and tables: text indexes, a story thread's span, the cells
// of a table (GridAddress, GridArea, GridID) and its rows.
#pragma once

#include <compare>
#include <cstdint>

#include "host/base/ids.h"

using TextIndex = std::int32_t;

// A row and a column of a table, counted from 0.
struct GridAddress {
  std::int32_t row = 0;
  std::int32_t col = 0;
  constexpr GridAddress() = default;
  constexpr GridAddress(std::int32_t r, std::int32_t c) : row(r), col(c) {}
  friend constexpr bool operator==(const GridAddress&, const GridAddress&) = default;
};

// A rectangle of cells: rows top to bottom and columns left to right, bottom and right
// exclusive.
struct GridArea {
  std::int32_t topRow = 0;
  std::int32_t leftCol = 0;
  std::int32_t bottomRow = 0;
  std::int32_t rightCol = 0;
  constexpr GridArea() = default;
  constexpr GridArea(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
      : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}
  constexpr bool IsEmpty() const { return bottomRow <= topRow || rightCol <= leftCol; }
  constexpr bool Contains(const GridAddress& cell) const {
    return cell.row >= topRow && cell.row < bottomRow && cell.col >= leftCol && cell.col < rightCol;
  }
  friend constexpr bool operator==(const GridArea&, const GridArea&) = default;
};

// A cell's identity in its table, which stays the cell's while rows come and go. 0 is no
// cell.
class GridID {
 public:
  constexpr GridID() = default;
  constexpr explicit GridID(std::uint32_t value) : value_(value) {}
  constexpr std::uint32_t Get() const { return value_; }
  constexpr bool IsValid() const { return value_ != 0; }
  constexpr auto operator<=>(const GridID&) const = default;

 private:
  std::uint32_t value_ = 0;
};
inline constexpr GridID kInvalidGridID{};

// Rows (or columns) from start, count of them.
struct RowRange {
  std::int32_t start = 0;
  std::int32_t count = 0;
  friend constexpr bool operator==(const RowRange&, const RowRange&) = default;
};

// The story thread that holds an index: the span [start, start + span), which ends with
// its closing character (a cell's CR, a table's anchor or the end-of-story CR). A cell's
// thread names its table and cell; the primary text names none.
struct TextStoryThreadSpan {
  TextIndex start = 0;
  std::int32_t span = 0;
  UID table = kInvalidUID;
  GridID cell = kInvalidGridID;
  TextIndex End() const { return start + span; }
  friend bool operator==(const TextStoryThreadSpan&, const TextStoryThreadSpan&) = default;
};
