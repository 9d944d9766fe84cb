#include "host/text/text_attributes.h"

#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/text/attribute_boss_list.h"

namespace host {
namespace {

class TextAttrRealNumber : public AttributeModel<ITextAttrRealNumber, PMReal> {
 public:
  explicit TextAttrRealNumber(IPMUnknown* boss) : AttributeModel(boss) {}

  PMReal GetRealNumber() const override { return state_; }
  void SetRealNumber(PMReal value) override {
    Modify([value](PMReal& state) { state = value; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("value");
    WriteReal(writer, state_);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadReal(value, "value", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(TextAttrRealNumber, kTextAttrRealNumberImpl);

void DefineTextAttributeClasses(ClassTable& classes) {
  const struct {
    ClassID id;
    const char* name;
  } attributes[] = {
      {kTextAttrPointSizeBoss, "kTextAttrPointSizeBoss"},
      {kTextAttrLeadingBoss, "kTextAttrLeadingBoss"},
  };
  for (const auto& attribute : attributes) {
    classes.Define(ClassDefinition{attribute.id,
                                   kInvalidClass,
                                   attribute.name,
                                   {{IID_ITEXTATTRREALNUMBER, kTextAttrRealNumberImpl}}});
  }
}
HOST_DEFINE_CLASSES(DefineTextAttributeClasses);

}  // namespace
}  // namespace host

namespace TextAttributeUtils {

InterfacePtr<ITextAttrRealNumber> NewRealNumberAttr(ClassID attributeClass, PMReal value) {
  InterfacePtr<ITextAttrRealNumber> attribute(
      CreateObject2<ITextAttrRealNumber>(attributeClass, IID_ITEXTATTRREALNUMBER));
  if (attribute) attribute->SetRealNumber(value);
  return attribute;
}

bool GetRealNumber(const AttributeBossList& list, ClassID attributeClass, PMReal* value) {
  if (!list.ContainsClass(attributeClass)) return false;
  InterfacePtr<ITextAttrRealNumber> attribute(static_cast<ITextAttrRealNumber*>(
      list.QueryByClassID(attributeClass, IID_ITEXTATTRREALNUMBER)));
  if (!attribute) return false;
  if (value) *value = attribute->GetRealNumber();
  return true;
}

}  // namespace TextAttributeUtils
