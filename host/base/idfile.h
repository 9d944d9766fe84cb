// IDFile: the host's file reference, a Windows path.
#pragma once

#include <string>
#include <string_view>

#include "host/base/pm_string.h"

// Wraps one Windows path as wide text, converting from and to UTF-8 on request. Paths are stored
// as given and compared as text, without asking the file system whether they name the same file.
class IDFile {
 public:
  IDFile() = default;
  explicit IDFile(const WideString& path) : path_(path) {}
  static IDFile FromUtf8(std::string_view path) { return IDFile(WideString::FromUtf8(path)); }

  const WideString& GetPath() const { return path_; }
  std::string GetUtf8Path() const { return path_.GetUtf8(); }
  void SetPath(const WideString& path) { path_ = path; }
  bool IsEmpty() const { return path_.empty(); }
  void Clear() { path_.clear(); }

  friend bool operator==(const IDFile&, const IDFile&) = default;

 private:
  WideString path_;
};
