#include "host/resources/plugin_resources.h"

#include <cerrno>
#include <cstdlib>

#include <rapidjson/document.h>

#include "host/base/file_utils.h"
#include "host/base/json_text.h"

namespace host {
namespace {

bool ReadNumber(const rapidjson::Value& object, const char* member, std::uint32_t& value) {
  auto it = object.FindMember(member);
  if (it == object.MemberEnd()) return false;
  if (it->value.IsUint()) {
    value = it->value.GetUint();
    return true;
  }
  return it->value.IsString() && ParseResourceNumber(it->value.GetString(), value);
}

std::string ReadText(const rapidjson::Value& object, const char* member) {
  auto it = object.FindMember(member);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Four printable ASCII characters.
bool ReadScriptID(const rapidjson::Value& object, const char* member, ScriptID& id) {
  const std::string text = ReadText(object, member);
  if (text.size() != 4) return false;
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  id = ScriptID{FourCharCode(text)};
  return true;
}

bool ReadEntries(const rapidjson::Value& object, std::vector<ClassEntry>& entries,
                 std::string& error, const std::string& where) {
  auto it = object.FindMember("interfaces");
  if (it == object.MemberEnd()) return true;
  if (!it->value.IsArray()) {
    error = where + ": \"interfaces\" is not a list";
    return false;
  }
  for (const auto& item : it->value.GetArray()) {
    std::uint32_t iid = 0, impl = 0;
    if (!item.IsObject() || !ReadNumber(item, "iid", iid) || !ReadNumber(item, "impl", impl)) {
      error = where + ": an interface needs \"iid\" and \"impl\"";
      return false;
    }
    entries.push_back(ClassEntry{InterfaceID{iid}, ImplementationID{impl}});
  }
  return true;
}

}  // namespace

bool ParseResourceNumber(const std::string& text, std::uint32_t& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long parsed = std::strtoul(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFUL) return false;
  value = static_cast<std::uint32_t>(parsed);
  return true;
}

bool ReadPlugInResources(const std::string& windowsFolder, PlugInResources& resources,
                         std::string& error) {
  std::string path = windowsFolder + "\\plugin.json";
  std::string text;
  if (!FileUtils::ReadWholeFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  rapidjson::Document doc;
  std::string reason;
  if (!ParseJsonText(text, doc, reason) || !doc.IsObject()) {
    error = path + ": " + (reason.empty() ? "not an object" : reason);
    return false;
  }
  std::uint32_t id = 0;
  resources.name = ReadText(doc, "name");
  if (resources.name.empty() || !ReadNumber(doc, "pluginID", id) || id == 0) {
    error = path + ": needs \"name\" and \"pluginID\"";
    return false;
  }
  resources.id = PluginID{id};

  if (auto it = doc.FindMember("classes"); it != doc.MemberEnd() && it->value.IsArray()) {
    for (const auto& item : it->value.GetArray()) {
      ClassDefinition definition;
      std::uint32_t classID = 0, parent = 0;
      definition.name = ReadText(item, "name");
      if (!item.IsObject() || !ReadNumber(item, "id", classID) || classID == 0) {
        error = path + ": class " + definition.name + " needs an \"id\"";
        return false;
      }
      definition.id = ClassID{classID};
      if (ReadNumber(item, "parent", parent)) definition.parent = ClassID{parent};
      if (!ReadEntries(item, definition.entries, error, path + ": class " + definition.name)) {
        return false;
      }
      resources.classes.push_back(std::move(definition));
    }
  }
  if (auto it = doc.FindMember("addIns"); it != doc.MemberEnd() && it->value.IsArray()) {
    for (const auto& item : it->value.GetArray()) {
      std::uint32_t classID = 0;
      if (!item.IsObject() || !ReadNumber(item, "class", classID)) {
        error = path + ": an add-in needs a \"class\"";
        return false;
      }
      std::vector<ClassEntry> entries;
      if (!ReadEntries(item, entries, error, path + ": add-in")) return false;
      for (const auto& entry : entries) resources.addIns.emplace_back(ClassID{classID}, entry);
    }
  }
  if (auto it = doc.FindMember("scriptProviders"); it != doc.MemberEnd() && it->value.IsArray()) {
    for (const auto& item : it->value.GetArray()) {
      ScriptProviderEntry entry;
      std::uint32_t classID = 0;
      if (!item.IsObject() || !ReadNumber(item, "class", classID) || classID == 0 ||
          !ReadScriptID(item, "object", entry.objectType) ||
          !ReadScriptID(item, "property", entry.property)) {
        error = path +
                ": a script provider needs a \"class\", and an \"object\" and a "
                "\"property\" of four characters each";
        return false;
      }
      entry.providerClass = ClassID{classID};
      resources.scriptProviders.push_back(entry);
    }
  }
  return true;
}

}  // namespace host
