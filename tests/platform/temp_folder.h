// A fresh native folder for one test, removed with everything in it afterwards. It does not
// use the platform's own removal, so that a fault there cannot leave folders behind.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform_testing {

class TempFolder {
 public:
  TempFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vtd-platform-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~TempFolder() {
    if (!path_.empty()) nftw(path_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }

 private:
  static int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
  }

  std::string path_;
};

// Makes a folder the current folder for one scope.
class CurrentFolderScope {
 public:
  explicit CurrentFolderScope(const std::string& folder) {
    char saved[4096];
    if (getcwd(saved, sizeof saved) != nullptr) saved_ = saved;
    entered_ = chdir(folder.c_str()) == 0;
  }
  ~CurrentFolderScope() {
    if (entered_ && !saved_.empty()) entered_ = chdir(saved_.c_str()) != 0;
  }
  CurrentFolderScope(const CurrentFolderScope&) = delete;
  CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

  bool entered() const { return entered_; }

 private:
  std::string saved_;
  bool entered_ = false;
};

}  // namespace platform_testing
