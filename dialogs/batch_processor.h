// The batch processor: it opens, processes and closes a list of documents one small step
// per idle tick for its registered owner. It is reached as IID_IQVLBATCHPROCESSOR of the
// host session; every operation takes the caller's plug-in ID first.
#pragma once

#include <cstdint>

#include "core/plugin_ids.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/object/ipm_unknown.h"

class IQVLBatchProcessor : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IQVLBATCHPROCESSOR;

  // Makes the caller the registered owner under the name; any previous owner is replaced.
  virtual std::int32_t Begin(PluginID owner, PMString name) = 0;
  // Forgets the registered owner, whoever calls.
  virtual std::int32_t End(PluginID owner) = 0;
};
