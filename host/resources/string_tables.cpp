#include "host/resources/string_tables.h"

#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "host/base/file_utils.h"
#include "host/base/json_text.h"
#include "platform/text.h"

namespace host {
namespace {

// The host names its interface language; the tables are named by locale.
std::string LocaleOfLanguage(const std::string& language) {
  if (language == "English") return "en_US";
  return language;
}

void Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
}

}  // namespace

bool StringTables::Load(const std::string& windowsFolder, const std::string& language,
                        std::string* error) {
  std::string path = windowsFolder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += LocaleOfLanguage(language) + ".json";

  std::string bytes;
  if (!FileUtils::ReadWholeFile(path, bytes)) {
    Fail(error, path + ": cannot be read");
    return false;
  }
  rapidjson::Document document;
  std::string reason;
  if (!ParseJsonText(bytes, document, reason, {.validateEncoding = true})) {
    Fail(error, path + ": " + reason);
    return false;
  }
  if (!document.IsObject()) {
    Fail(error, path + ": not an object of string keys and texts");
    return false;
  }
  std::vector<std::pair<std::string, std::u16string>> loaded;
  for (const auto& member : document.GetObject()) {
    std::string key(member.name.GetString(), member.name.GetStringLength());
    if (!member.value.IsString()) {
      Fail(error, path + ": the text of \"" + key + "\" is not a string");
      return false;
    }
    loaded.emplace_back(std::move(key),
                        platform::Utf8ToUtf16(std::string_view(member.value.GetString(),
                                                               member.value.GetStringLength())));
  }
  for (auto& [key, text] : loaded) Add(std::move(key), std::move(text));
  return true;
}

void StringTables::Add(std::string key, std::u16string text) {
  texts_.insert_or_assign(std::move(key), std::move(text));
}

bool StringTables::Translate(std::string_view key, std::u16string& translation) const {
  auto it = texts_.find(key);
  if (it == texts_.end()) return false;
  translation = it->second;
  return true;
}

}  // namespace host
