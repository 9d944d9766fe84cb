/*
 * Lets scripts read and write a table's data tag as a list of stamp and hexadecimal data.
 * AccessProperty finds the table behind the script object, and WorkingTag builds a separate
 * attribute object from the table's present tag or from the default strings. A read turns that
 * object into text; a write puts the parsed values into it and applies it to the table as the last
 * step, so input that fails to parse leaves the table unchanged. The two hexadecimal functions at
 * the end convert in opposite directions.
 */
#include "links/table_tag_script_provider.h"

#include <vector>

#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/db/database.h"
#include "host/object/interface_ptr.h"
#include "host/script/scripting.h"
#include "host/text/tables.h"
#include "links/data_tag_table_attr.h"
#include "walk/tag_descriptor.h"

namespace {

// The digit's value; -1 for what is no hexadecimal digit.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsSkipped(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The attribute an access works on: the variable-data descriptor's strings and a new stamp,
// or the table's tag's stamp and a copy of its data. Null when it cannot be made, or when
// the table's tag cannot be read.
InterfacePtr<IQVLDataTagTableAttr> WorkingTag(const ITableAttrAccessor* table) {
  tagDataRec descriptor;
  InitTagDescriptor(&descriptor, 0);
  InterfacePtr<IQVLDataTagTableAttr> working(CreateFrameTagObject(
      descriptor.owner, descriptor.highlight, descriptor.colour, descriptor.spare, nullptr));
  DestroyTagDescriptor(&descriptor);
  // A table without the attribute is no error: the object goes back with the null data it was
  // created with.
  if (!working || !table->HasTableAttribute(kQVLDataTagTableAttrBoss)) return working;
  InterfacePtr<IPMUnknown> attribute(table->QueryTableAttribute(kQVLDataTagTableAttrBoss));
  InterfacePtr<IQVLDataTagTableAttr> current(attribute, IID_IQVLDATATAGTABLEATTR);
  // An attribute that is present but lacks the interface answers null, which AccessProperty
  // reports as a failure, unlike the case of no attribute.
  if (!current) return InterfacePtr<IQVLDataTagTableAttr>();
  working->SetStamp(current->GetStamp());
  working->SetData(current->CopyData());
  return working;
}

ErrorCode GetTableTag(IQVLDataTagTableAttr* working, ScriptID property,
                      IScriptRequestData* request) {
  // Success without return data is how a script learns that there is no tag; the stamp is not
  // reported by itself.
  if (working->GetDataSize() <= 0) return kSuccess;
  PMString stamp;
  // The stamp is unsigned but written as signed: 4294967295 becomes "-1", and the cast in
  // PutTableTag turns -1 back into 4294967295.
  stamp.AppendNumber(static_cast<std::int32_t>(working->GetStamp()));
  stamp.SetTranslatable(false);
  request->AppendReturnData(
      property, ScriptData(ScriptListData{
                    ScriptData(stamp),
                    ScriptData(BlockToHexText(working->GetData(), working->GetDataSize()))}));
  return kSuccess;
}

ErrorCode PutTableTag(IQVLDataTagTableAttr* working, ScriptID property, IScriptRequestData* request,
                      ITableAttrModifier* table) {
  ScriptData value;
  const ErrorCode extracted = request->ExtractRequestData(property, value);
  if (extracted != kSuccess) return extracted;
  // A value of nothing counts as success and changes nothing; it does not remove the tag.
  if (ScriptUtils::IsNothing(value)) return kSuccess;
  ScriptListData list;
  if (value.GetList(list) != kSuccess)
    return ScriptErrorUtils::SetWrongValueTypeError(request, property);
  if (list.empty()) return ScriptErrorUtils::SetMissingValueError(request, property);
  std::vector<PMString> texts(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].GetPMString(texts[i]) != kSuccess)
      return ScriptErrorUtils::SetWrongValueTypeError(request, property);
  }
  // The types are checked before the count, so three strings fail here with the plain code, while
  // a list holding something that is no string has already set a wrong-type error.
  if (texts.size() != 2) return kFailure;

  working->SetStamp(static_cast<std::uint32_t>(texts[0].GetAsNumber()));
  void* data = nullptr;
  if (HexTextToBlock(texts[1], &data) != 0) return kFailure;
  working->SetData(data);
  // Data without bytes ends here as a success, before the table is touched; only the working
  // object has changed.
  if (working->GetDataSize() <= 0) return kSuccess;
  AttributeBossList attributes;
  if (!attributes.ApplyAttribute(working)) return kFailure;
  return table->ApplyOverrides(attributes);
}

class QVLTableTagScriptProvider : public CScriptProvider {
 public:
  explicit QVLTableTagScriptProvider(IPMUnknown* boss) : CScriptProvider(boss) {}

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request,
                           IScript* object) override {
    if (property != kQVLTableTagScriptProperty)
      return CScriptProvider::AccessProperty(property, request, object);
    const UIDRef ref = object ? object->GetObjectRef() : UIDRef();
    InterfacePtr<ITableModel> table = InstantiateUID<ITableModel>(ref);
    InterfacePtr<ITableAttrAccessor> accessor(table, IID_ITABLEATTRACCESSOR);
    InterfacePtr<ITableAttrModifier> modifier(table, IID_ITABLEATTRMODIFIER);
    // The request is tested here, ahead of its first use below; a null object ends here as well,
    // through the default reference.
    if (!request || !accessor || !modifier) return kFailure;
    InterfacePtr<IQVLDataTagTableAttr> working = WorkingTag(accessor);
    if (!working) return kFailure;
    if (request->IsPropertyPut()) return PutTableTag(working, property, request, modifier);
    return GetTableTag(working, property, request);
  }
};

}  // namespace

std::int32_t HexTextToBlock(const PMString& text, void** block) {
  *block = nullptr;
  // The whole text is checked before memory is taken, so a bad character leaves no block to free.
  // For example, "4a F0" gives the digits 4, 10, 15, 0 and then the bytes 0x4A and 0xF0.
  std::vector<std::uint8_t> digits;
  for (char16_t c : text.Text()) {
    if (IsSkipped(c)) continue;
    const int digit = HexDigit(c);
    if (digit < 0) return 1;
    digits.push_back(static_cast<std::uint8_t>(digit));
  }
  // A bad character wins over an odd count: "4G1" has already answered 1, while "4A1" answers 0
  // here with a null block.
  if (digits.size() % 2 != 0) return 0;
  auto* bytes = static_cast<std::uint8_t*>(NewPtr(static_cast<std::int32_t>(digits.size() / 2)));
  if (!bytes) return 1;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    bytes[i / 2] = static_cast<std::uint8_t>(digits[i] << 4 | digits[i + 1]);
  *block = bytes;
  return 0;
}

// The high half of a byte comes first, so 0x4A gives "4A". Null data or a size of 0 or less gives
// an empty text.
PMString BlockToHexText(const void* data, std::int32_t size) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::int32_t i = 0; bytes && i < size; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  PMString hex(std::move(text));
  hex.SetTranslatable(false);
  return hex;
}

CREATE_PMINTERFACE(QVLTableTagScriptProvider, kQVLTableTagScriptProviderImpl)
