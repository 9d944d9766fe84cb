// Every string key the plug-in's code names has its English text: a key without one would
// reach the user as the key itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <rapidjson/document.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> TranslatedKeys() {
  rapidjson::Document table;
  table.Parse(ReadFile(fs::path(VTD_SOURCE_DIR) / "resources/strings/en_US.json").c_str());
  std::set<std::string> keys;
  if (!table.IsObject()) return keys;
  for (const auto& member : table.GetObject()) keys.insert(member.name.GetString());
  return keys;
}

// A key the code completes with a number (a table of numbered texts) is the start of keys
// in the table, not one itself.
bool IsPrefixOfAKey(const std::string& key, const std::set<std::string>& keys) {
  const auto next = keys.lower_bound(key);
  return next != keys.end() && next->compare(0, key.size(), key) == 0;
}

TEST(StringTableTest, EveryKeyTheCodeNamesHasItsText) {
  const std::set<std::string> keys = TranslatedKeys();
  ASSERT_FALSE(keys.empty());
  const std::regex literal("\"(0x[0-9A-F]{6}k[A-Za-z0-9_]+)\"");
  std::ostringstream missing;
  for (const char* folder : {"core", "data", "dialogs", "links", "reports", "run", "ui", "walk"}) {
    const fs::path root = fs::path(VTD_SOURCE_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = ReadFile(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        const std::string key = (*it)[1];
        if (!keys.count(key) && !IsPrefixOfAKey(key, keys))
          missing << key << " (" << entry.path().filename().string() << ")\n";
      }
    }
  }
  EXPECT_EQ(missing.str(), "");
}

}  // namespace
