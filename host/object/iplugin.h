// The plug-in object that a module's GetPlugIn answers. The host gives it its plug-in ID,
// asks it for the file that holds its resources, and has it register its implementations.
#pragma once

#include "host/base/idfile.h"
#include "host/base/ids.h"

class IPlugIn {
 public:
  // The host asks these before it uses the plug-in; this host only records the answers.
  virtual bool CanLoad() = 0;
  virtual bool IsCompatible() = 0;
  virtual bool CanUnload() = 0;
  virtual bool HasResources() = 0;
  virtual void Terminate() = 0;

  virtual PluginID GetPluginID() const = 0;
  virtual void SetPluginID(PluginID id) = 0;
  virtual const IDFile& GetResourceFile() const = 0;
  virtual void RegisterFactories(PluginID id) = 0;
  virtual ~IPlugIn() = default;
};

// The export every plug-in module has.
using GetPlugInProc = IPlugIn* (*)();
inline constexpr const char* kGetPlugInSymbol = "GetPlugIn";
