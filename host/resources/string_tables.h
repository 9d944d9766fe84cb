// The string tables of the loaded plug-ins: the host translates a string key through them
// when it shows a translatable string. A plug-in keeps one table per language in its
// resources, a JSON object of key and text ("strings\en_US.json").
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace host {

class StringTables {
 public:
  // Adds the table of the language from the folder: "<folder>\<locale>.json", where the
  // language is a locale ("en_US") or the host's name of its interface language
  // ("English"). Several plug-ins add tables; a key loaded again takes the later text.
  // False with a reason when the file cannot be read or is not an object of texts; a
  // table that is refused adds nothing.
  bool Load(const std::string& windowsFolder, const std::string& language,
            std::string* error = nullptr);
  void Add(std::string key, std::u16string text);

  // False when the key has no translation.
  bool Translate(std::string_view key, std::u16string& translation) const;
  std::size_t Count() const { return texts_.size(); }

 private:
  std::map<std::string, std::u16string, std::less<>> texts_;
};

}  // namespace host
