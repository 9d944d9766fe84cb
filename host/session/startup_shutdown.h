// The start-up and shut-down service: the host calls Startup once after the plug-ins are
// loaded and Shutdown once before they go.
#pragma once

#include "host/ids/host_interface_ids.h"
#include "host/object/ipm_unknown.h"

class IStartupShutdownService : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISTARTUPSHUTDOWN;
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
