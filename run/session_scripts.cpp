#include "run/session_scripts.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "core/messages.h"
#include "host/base/file_utils.h"
#include "platform/files.h"
#include "run/sibling_module_clients.h"

namespace {

constexpr const char* kScriptLaunchFailedKey = "0x1B9E00kVORARuleErrorLaunchingExternalScript";

IDFile ScriptsFolderUnder(std::initializer_list<const char*> components) {
  IDFile folder;
  FileUtils::GetAppFolder(&folder);
  for (const char* component : components) FileUtils::AppendPath(&folder, PMString(component));
  return folder;
}

bool IsSessionScript(const platform::FolderEntry& entry) {
  return !entry.isFolder && !entry.name.empty() && entry.name[0] != '.' &&
         entry.name.find(".jsx") != std::string::npos;
}

// Character by character through lower case; a name that is a prefix of another comes first.
bool NameLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::int32_t FindSessionScriptsFolder(IDFile* folder) {
  for (const IDFile& candidate :
       {ScriptsFolderUnder({"Scripts", "Scripts Panel", "Quorvel", "Session"}),
        ScriptsFolderUnder({"Scripts", "Quorvel", "Session"})}) {
    if (FileUtils::IsDirectory(candidate)) {
      if (folder) *folder = candidate;
      return 0;
    }
  }
  return 1;
}

std::int32_t ListSessionScripts(const IDFile& folder, std::uint32_t index, PMString* name) {
  std::error_code ec;
  const std::vector<platform::FolderEntry> entries = platform::ListFolder(folder.GetUtf8Path(), ec);
  if (ec) return 1;
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : entries) {
    if (IsSessionScript(entry)) names.push_back(entry.name);
  }
  if (index >= names.size()) return 1;
  std::sort(names.begin(), names.end(), NameLess);
  if (name) *name = PMString(names[index]);
  return 0;
}

std::int32_t VORARunPrescripts() {
  IDFile folder;
  if (const std::int32_t missing = FindSessionScriptsFolder(&folder); missing != 0) return missing;
  PMString name;
  for (std::uint32_t index = 0; ListSessionScripts(folder, index, &name) == 0; ++index) {
    if (VORAScriptRunFile(folder, name) == 0) continue;
    PMString message(TranslateKey(kScriptLaunchFailedKey));
    message.Append(" [^0]");
    message.SetTranslatable(false);
    VORAErrorAlertPMArgs(message, &name, nullptr, nullptr);
  }
  return 0;
}
