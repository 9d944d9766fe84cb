/*
 * Holds the JSON building blocks that model implementations use in their WriteJson and ReadJson,
 * together with hexadecimal text for bytes and IDs. The typed readers find their value through
 * ReadMember, check its kind before fetching it, and report a refusal through Fail, which names
 * the key. A reader's result is good only when it answers true.
 */
#include "host/doc/model_persist.h"

#include <cmath>
#include <cstdio>

namespace host {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Always answers false, so a reader can set the reason and leave in one return statement; a
// missing parent gives: "parent" is missing.
bool Fail(std::string& error, const char* key, const char* what) {
  error = std::string("\"") + key + "\" " + what;
  return false;
}

}  // namespace

std::string HexEncode(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high half comes first, as HexDecode expects: 0x2F gives 2 and then 15, written as 2F.
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

bool HexDecode(std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  // Decoding goes into a local vector, so a bad digit halfway leaves the caller's bytes as they
  // were.
  std::vector<std::uint8_t> result;
  result.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    // Both digits are known to be 0 to 15 here, so the result fits a byte: 2F gives 2 * 16 + 15 =
    // 47.
    result.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  bytes = std::move(result);
  return true;
}

std::string HexId(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

bool ParseHexId(std::string_view text, std::uint32_t& value) {
  // Ten characters are the prefix and eight digits, so the shifts below cannot push a digit out of
  // 32 bits. 0x1F passes with four characters and yields 1, then 1 * 16 + 15 = 31.
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
    return false;
  std::uint32_t result = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    result = result << 4 | static_cast<std::uint32_t>(digit);
  }
  value = result;
  return true;
}

void WriteUIDArray(JsonWriter& writer, const std::vector<UID>& uids) {
  writer.StartArray();
  for (UID uid : uids) writer.Uint(uid.Get());
  writer.EndArray();
}

void WriteString(JsonWriter& writer, const PMString& text) {
  const std::string utf8 = text.GetUtf8String();
  writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void WriteReal(JsonWriter& writer, PMReal value) {
  const double number = value.Value();
  writer.Double(std::isfinite(number) ? number : 0.0);
}

// The member found still belongs to the parsed document, so the pointer is good only while that
// document lives unchanged. The object test must come first, because RapidJSON's FindMember
// requires an object.
bool ReadMember(const JsonValue& object, const char* key, const JsonValue*& member,
                std::string& error) {
  if (!object.IsObject()) return Fail(error, key, "is read from something that is no object");
  const auto it = object.FindMember(key);
  if (it == object.MemberEnd()) return Fail(error, key, "is missing");
  member = &it->value;
  return true;
}

bool ReadUID(const JsonValue& object, const char* key, UID& uid, std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  // Negative and fractional numbers are refused, but 0 passes here, unlike in ReadUIDArray, so a
  // reference to nothing can be read back.
  if (!member->IsUint()) return Fail(error, key, "is not a UID");
  uid = UID(member->GetUint());
  return true;
}

bool ReadUIDArray(const JsonValue& object, const char* key, std::vector<UID>& uids,
                  std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsArray()) return Fail(error, key, "is not a list of UIDs");
  // Collected apart and moved over at the end, so one invalid entry leaves the caller's list
  // whole.
  std::vector<UID> result;
  for (const JsonValue& item : member->GetArray()) {
    if (!item.IsUint() || item.GetUint() == 0) return Fail(error, key, "holds an invalid UID");
    result.push_back(UID(item.GetUint()));
  }
  uids = std::move(result);
  return true;
}

bool ReadReal(const JsonValue& object, const char* key, PMReal& value, std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsNumber() || !std::isfinite(member->GetDouble()))
    return Fail(error, key, "is not a number");
  value = member->GetDouble();
  return true;
}

bool ReadReals(const JsonValue& object, const char* key, std::size_t count, PMReal* values,
               std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsArray() || member->Size() != count)
    return Fail(error, key, "is not a list of the right count of numbers");
  // Values are stored as they are checked, so a bad third item leaves the first two already
  // replaced. Callers should pass a scratch array and use it only on true.
  for (rapidjson::SizeType i = 0; i < member->Size(); ++i) {
    const JsonValue& item = (*member)[i];
    if (!item.IsNumber() || !std::isfinite(item.GetDouble()))
      return Fail(error, key, "holds something that is not a number");
    values[i] = item.GetDouble();
  }
  return true;
}

bool ReadInt(const JsonValue& object, const char* key, std::int64_t minimum, std::int64_t maximum,
             std::int64_t& value, std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  // Both limits are allowed values. A number written as 3.0 is refused, since RapidJSON holds it
  // as a double.
  if (!member->IsInt64() || member->GetInt64() < minimum || member->GetInt64() > maximum)
    return Fail(error, key, "is not a whole number in range");
  value = member->GetInt64();
  return true;
}

bool ReadBool(const JsonValue& object, const char* key, bool& value, std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsBool()) return Fail(error, key, "is not true or false");
  value = member->GetBool();
  return true;
}

bool ReadString(const JsonValue& object, const char* key, PMString& text, std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (!member->IsString()) return Fail(error, key, "is not a text");
  text.SetUtf8(std::string_view(member->GetString(), member->GetStringLength()));
  return true;
}

bool ReadBlob(const JsonValue& object, const char* key, bool& has, std::vector<std::uint8_t>& bytes,
              std::string& error) {
  const JsonValue* member = nullptr;
  if (!ReadMember(object, key, member, error)) return false;
  if (member->IsNull()) {
    has = false;
    bytes.clear();
    return true;
  }
  // A failed HexDecode does not touch bytes, and has is set only after success, so the two stay in
  // step.
  if (!member->IsString() ||
      !HexDecode(std::string_view(member->GetString(), member->GetStringLength()), bytes))
    return Fail(error, key, "is neither null nor hexadecimal bytes");
  has = true;
  return true;
}

}  // namespace host
