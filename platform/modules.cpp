#include "platform/modules.h"

#include <dlfcn.h>

#include "platform/paths.h"

namespace platform {

void* LoadLibraryW(std::string_view windowsPath, std::string& error) {
  std::string native;
  if (!ToNativePath(windowsPath, native)) {
    error = "the module's volume does not exist: " + std::string(windowsPath);
    return nullptr;
  }
  // dlopen searches the library path for a name without a slash; a module path always
  // means the file itself.
  if (native.find('/') == std::string::npos) native = "./" + native;
  // The plug-in's symbols stay its own: it reaches the host through the host library only.
  void* module = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* reason = dlerror();
    error = reason ? reason : "the module cannot be loaded";
  }
  return module;
}

void* GetProcAddress(void* module, const char* name) {
  return module ? dlsym(module, name) : nullptr;
}

void FreeLibrary(void* module) {
  if (module) dlclose(module);
}

}  // namespace platform
