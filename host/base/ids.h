// Typed IDs. The host numbers many spaces alike (0x1B9B00 is a plug-in ID, an ActionID, a
// WidgetID and an ImplementationID), so each space is its own type and a look-up in the
// wrong space does not compile.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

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

inline constexpr ClassID kInvalidClass{0};
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr InterfaceID kInvalidInterfaceID{0};
inline constexpr PluginID kInvalidPlugin{0};
inline constexpr UID kInvalidUID{0};

template <typename Tag, typename Rep>
struct std::hash<TypedID<Tag, Rep>> {
  std::size_t operator()(const TypedID<Tag, Rep>& id) const noexcept {
    return std::hash<Rep>()(id.Get());
  }
};
