// The reader of a plug-in's resource description: its name and plug-in ID, its classes and
// its add-ins to host classes ("plugin.json" in its resource folder).
#pragma once

#include <string>
#include <vector>

#include "host/base/ids.h"
#include "host/object/class_table.h"

namespace host {

struct PlugInResources {
  std::string name;
  PluginID id;
  std::vector<ClassDefinition> classes;
  std::vector<std::pair<ClassID, ClassEntry>> addIns;
};

// Reads "plugin.json" of the folder (a Windows path). False with a reason when the file is
// missing or malformed.
bool ReadPlugInResources(const std::string& windowsFolder, PlugInResources& resources,
                         std::string& error);

// Numbers in resources are written as hexadecimal ("0x1B9B00") or decimal text, or as JSON
// numbers.
bool ParseResourceNumber(const std::string& text, std::uint32_t& value);

}  // namespace host
