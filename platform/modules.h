// LoadLibraryW, GetProcAddress and FreeLibrary over this machine's shared objects.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Opens the module at a Windows path; null with a reason when it cannot be loaded.
void* LoadLibraryW(std::string_view windowsPath, std::string& error);
void* GetProcAddress(void* module, const char* name);
void FreeLibrary(void* module);

}  // namespace platform
