// The reader of a plug-in's resource description: its name and plug-in ID, its classes, its
// add-ins to host classes and its script providers ("plugin.json" in its resource folder).
//
// A script provider names the class that answers one property of one kind of script
// object, both as four characters:
//   "scriptProviders": [{"name": "kMyProviderBoss", "class": "0x1B9B99",
//                        "object": "tabl", "property": "QVta"}]
#pragma once

#include <string>
#include <vector>

#include "host/base/ids.h"
#include "host/object/class_table.h"

namespace host {

struct ScriptProviderEntry {
  ScriptID objectType;  // the kind of script object
  ScriptID property;
  ClassID providerClass;
};

struct PlugInResources {
  std::string name;
  PluginID id;
  std::vector<ClassDefinition> classes;
  std::vector<std::pair<ClassID, ClassEntry>> addIns;
  std::vector<ScriptProviderEntry> scriptProviders;
};

// Reads "plugin.json" of the folder (a Windows path). False with a reason when the file is
// missing or malformed.
bool ReadPlugInResources(const std::string& windowsFolder, PlugInResources& resources,
                         std::string& error);

// Numbers in resources are written as hexadecimal ("0x1B9B00") or decimal text, or as JSON
// numbers.
bool ParseResourceNumber(const std::string& text, std::uint32_t& value);

}  // namespace host
