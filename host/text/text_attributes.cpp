/*
 * Implements the attribute objects that each hold a single value, and the helpers that make them
 * and read them back from a list. The four classes keep their value in the state_ of
 * AttributeModel, change it through Modify and store it as a small JSON object. A table ties
 * attribute classes to these implementations, and several classes may share one, so the class ID
 * and not the object tells what a value means. The helpers at the end create an object by class ID
 * and set it, or look a class up in a list and read it, through pointers to the interface's
 * methods.
 */
#include "host/text/text_attributes.h"

#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/text/attribute_boss_list.h"

namespace host {
namespace {

// Serves point size, leading, baseline shift and kerning alike. It knows no unit and checks no
// range: 12 is points on one class and thousandths of an em on another.
class TextAttrRealNumber : public AttributeModel<ITextAttrRealNumber, PMReal> {
 public:
  explicit TextAttrRealNumber(IPMUnknown* boss) : AttributeModel(boss) {}

  PMReal GetRealNumber() const override { return state_; }
  void SetRealNumber(PMReal value) override {
    // The setter hands Modify a function that edits the state instead of assigning state_ itself;
    // the other attribute classes follow the same pattern.
    Modify([value](PMReal& state) { state = value; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("value");
    WriteReal(writer, state_);
    writer.EndObject();
  }
  // The key has to match the one WriteJson writes, or stored attributes no longer read back. The
  // value goes straight into state_, not through Modify.
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadReal(value, "value", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrRealNumber, kTextAttrRealNumberImpl);

// Holds the bare UID and does not look at the object it names. That a fill colour names a swatch
// is tested elsewhere, by CheckTextObjects.
class TextAttrUID : public AttributeModel<ITextAttrUID, UID> {
 public:
  explicit TextAttrUID(IPMUnknown* boss) : AttributeModel(boss) {}

  UID GetUIDData() const override { return state_; }
  void SetUIDData(UID uid) override {
    Modify([uid](UID& state) { state = uid; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("uid");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "uid", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrUID, kTextAttrUIDImpl);

class TextAttrBoolean : public AttributeModel<ITextAttrBoolean, bool> {
 public:
  explicit TextAttrBoolean(IPMUnknown* boss) : AttributeModel(boss) {}

  bool GetBoolean() const override { return state_; }
  void SetBoolean(bool value) override {
    Modify([value](bool& state) { state = value; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("on");
    writer.Bool(state_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadBool(value, "on", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrBoolean, kTextAttrBooleanImpl);

class TextAttrPosition : public AttributeModel<ITextAttrPosition, ITextAttrPosition::Position> {
 public:
  explicit TextAttrPosition(IPMUnknown* boss) : AttributeModel(boss) {}

  Position GetPosition() const override { return state_; }
  void SetPosition(Position position) override {
    Modify([position](Position& state) { state = position; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("position");
    // The enum is unscoped, so it converts to an integer: normal is written as 0, superscript as
    // 1. Renumbering the enum would change the meaning of stored files.
    writer.Int(state_);
    writer.EndObject();
  }
  // Reads into a wide local first, with kNormal and kSuperscript as the bounds, so the cast below
  // only sees 0 or 1. On failure state_ keeps its old value.
  bool ReadJson(const JsonValue& value, std::string& error) override {
    std::int64_t position = 0;
    if (!ReadInt(value, "position", kNormal, kSuperscript, position, error)) return false;
    state_ = static_cast<Position>(position);
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrPosition, kTextAttrPositionImpl);

// Gives each attribute class one interface and its implementation. The two must belong together,
// because the helpers below ask an object for exactly this interface. A new attribute of an
// existing value type needs only a row here, not another implementation.
void DefineTextAttributeClasses(ClassTable& classes) {
  const struct {
    ClassID id;
    const char* name;
    InterfaceID interfaceID;
    ImplementationID implementation;
  } attributes[] = {
      {kTextAttrPointSizeBoss, "kTextAttrPointSizeBoss", IID_ITEXTATTRREALNUMBER,
       kTextAttrRealNumberImpl},
      {kTextAttrLeadingBoss, "kTextAttrLeadingBoss", IID_ITEXTATTRREALNUMBER,
       kTextAttrRealNumberImpl},
      {kTextAttrBaselineShiftBoss, "kTextAttrBaselineShiftBoss", IID_ITEXTATTRREALNUMBER,
       kTextAttrRealNumberImpl},
      {kTextAttrKerningBoss, "kTextAttrKerningBoss", IID_ITEXTATTRREALNUMBER,
       kTextAttrRealNumberImpl},
      {kTextAttrFillColorBoss, "kTextAttrFillColorBoss", IID_ITEXTATTRUID, kTextAttrUIDImpl},
      {kTextAttrUnderlineBoss, "kTextAttrUnderlineBoss", IID_ITEXTATTRBOOLEAN,
       kTextAttrBooleanImpl},
      {kTextAttrPositionBoss, "kTextAttrPositionBoss", IID_ITEXTATTRPOSITION,
       kTextAttrPositionImpl},
  };
  for (const auto& attribute : attributes) {
    classes.Define(ClassDefinition{attribute.id,
                                   kInvalidClass,
                                   attribute.name,
                                   {{attribute.interfaceID, attribute.implementation}}});
  }
}
HOST_DEFINE_CLASSES(DefineTextAttributeClasses);

}  // namespace
}  // namespace host

namespace TextAttributeUtils {
namespace {

// T and V are deduced from the setter: &ITextAttrRealNumber::SetRealNumber gives
// ITextAttrRealNumber and PMReal. The class ID is not part of that deduction, so the compiler
// cannot catch a class of another value type. A null object is returned as it is, without a call
// to the setter.
template <class T, class V>
InterfacePtr<T> NewAttr(ClassID attributeClass, void (T::*set)(V), V value) {
  InterfacePtr<T> attribute(CreateObject2<T>(attributeClass));
  if (attribute) (attribute.get()->*set)(value);
  return attribute;
}

// Answers false both when the list lacks the class and when its attribute does not offer T, and
// leaves the output untouched in either case. A null value pointer is allowed and turns the call
// into a test for presence.
template <class T, class V, class Out>
bool GetAttr(const AttributeBossList& list, ClassID attributeClass, V (T::*get)() const,
             Out* value) {
  if (!list.ContainsClass(attributeClass)) return false;
  // The cast relies on the interface ID being T's own, so type and ID must come from the same T.
  InterfacePtr<T> attribute(static_cast<T*>(list.QueryByClassID(attributeClass, T::kDefaultIID)));
  if (!attribute) return false;
  if (value) *value = (attribute.get()->*get)();
  return true;
}

}  // namespace

// The class must be one defined with the real number interface, such as kTextAttrLeadingBoss; the
// UID and boolean makers below have the same condition for theirs.
InterfacePtr<ITextAttrRealNumber> NewRealNumberAttr(ClassID attributeClass, PMReal value) {
  return NewAttr(attributeClass, &ITextAttrRealNumber::SetRealNumber, value);
}

InterfacePtr<ITextAttrUID> NewUIDAttr(ClassID attributeClass, UID uid) {
  return NewAttr(attributeClass, &ITextAttrUID::SetUIDData, uid);
}

InterfacePtr<ITextAttrBoolean> NewBooleanAttr(ClassID attributeClass, bool value) {
  return NewAttr(attributeClass, &ITextAttrBoolean::SetBoolean, value);
}

// Takes no class ID, since kTextAttrPositionBoss is the one class in the table with this
// interface.
InterfacePtr<ITextAttrPosition> NewPositionAttr(ITextAttrPosition::Position position) {
  return NewAttr(kTextAttrPositionBoss, &ITextAttrPosition::SetPosition, position);
}

bool GetRealNumber(const AttributeBossList& list, ClassID attributeClass, PMReal* value) {
  return GetAttr(list, attributeClass, &ITextAttrRealNumber::GetRealNumber, value);
}

bool GetUID(const AttributeBossList& list, ClassID attributeClass, UID* value) {
  return GetAttr(list, attributeClass, &ITextAttrUID::GetUIDData, value);
}

bool GetBoolean(const AttributeBossList& list, ClassID attributeClass, bool* value) {
  return GetAttr(list, attributeClass, &ITextAttrBoolean::GetBoolean, value);
}

bool GetPosition(const AttributeBossList& list, ITextAttrPosition::Position* value) {
  return GetAttr(list, kTextAttrPositionBoss, &ITextAttrPosition::GetPosition, value);
}

}  // namespace TextAttributeUtils
