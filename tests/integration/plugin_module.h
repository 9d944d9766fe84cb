// Where the plug-in module lies for the tests that load it into a session of their own.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/pm_string.h"
#include "platform/modules.h"
#include "platform/system.h"

namespace vtd_test {

inline const std::string kModuleName = "Voltrane Tag Display.pln";

// The plug-in module lies beside this test program.
inline std::string ModuleFolder() {
  char16_t buffer[4096];
  std::uint32_t n =
      platform::GetModuleFileNameW(reinterpret_cast<const void*>(&ModuleFolder), buffer, 4096);
  std::u16string path(buffer, n);
  return WideString(path.substr(0, path.find_last_of(u'\\'))).GetUtf8();
}

}  // namespace vtd_test
