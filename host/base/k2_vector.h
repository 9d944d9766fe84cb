// K2Vector: the host's growable array, the list type of the host's interfaces (suite lists,
// protocol lists, the name lists that suites fill). It is a std::vector with the host's
// few names beside the standard ones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
class K2Vector : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  std::int32_t Length() const { return static_cast<std::int32_t>(this->size()); }
  // The index of the first element equal to value, or -1.
  std::int32_t Location(const T& value) const {
    auto it = std::find(this->begin(), this->end(), value);
    return it == this->end() ? -1 : static_cast<std::int32_t>(it - this->begin());
  }
};
