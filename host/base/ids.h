// Typed IDs. The host numbers many spaces alike (0x1B9B00 is a plug-in ID, an ActionID, a
// WidgetID and an ImplementationID), so each space is its own type and a look-up in the
// wrong space does not compile.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

template <typename Tag, typename Rep = std::uint32_t>
class TypedID {
 public:
  using ValueType = Rep;
  constexpr TypedID() = default;
  constexpr explicit TypedID(Rep value) : value_(value) {}
  constexpr Rep Get() const { return value_; }
  constexpr auto operator<=>(const TypedID&) const = default;

 private:
  Rep value_ = 0;
};

using ClassID = TypedID<struct ClassIDTag>;
using ImplementationID = TypedID<struct ImplementationIDTag>;
using InterfaceID = TypedID<struct InterfaceIDTag>;
using PMIID = InterfaceID;
using PluginID = TypedID<struct PluginIDTag>;
using ActionID = TypedID<struct ActionIDTag>;
using WidgetID = TypedID<struct WidgetIDTag>;
using ServiceID = TypedID<struct ServiceIDTag>;
using RsrcID = TypedID<struct RsrcIDTag, std::int32_t>;
using MessageID = TypedID<struct MessageIDTag>;
using ProtocolID = MessageID;
using UID = TypedID<struct UIDTag>;
// A script object's kind, a property or a method, named by a four-character code.
using ScriptID = TypedID<struct ScriptIDTag>;

inline constexpr ClassID kInvalidClass{0};
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr InterfaceID kInvalidInterfaceID{0};
inline constexpr PluginID kInvalidPlugin{0};
inline constexpr UID kInvalidUID{0};

// A four-character code ("QVta") as one number, its first character in the high byte; 0
// for a text of another length.
constexpr std::uint32_t FourCharCode(std::string_view code) {
  if (code.size() != 4) return 0;
  std::uint32_t value = 0;
  for (char c : code) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}
// The four characters of a code, as they are written.
inline std::string FourCharText(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>(code >> shift));
  return text;
}

template <typename Tag, typename Rep>
struct std::hash<TypedID<Tag, Rep>> {
  std::size_t operator()(const TypedID<Tag, Rep>& id) const noexcept {
    return std::hash<Rep>()(id.Get());
  }
};
