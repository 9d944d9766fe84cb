// The application object's view of the product: the host's product code, and the product
// names the host knows by code. This host is "Host", the name of its application folder.
#pragma once

#include <cstdint>

#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/ids/host_interface_ids.h"
#include "host/object/ipm_unknown.h"

// This host's product code, a four-character code of its own.
inline constexpr std::uint32_t kHostProductCode = FourCharCode("VtdH");

// On the session object.
class IApplication : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IAPPLICATION;
  virtual std::uint32_t GetProductCode() const = 0;
};

namespace ProductUtils {

// The name of the product with the code ("Host" for kHostProductCode, not translated);
// false, with the name left as it was, for a code the host does not know.
bool GetProductName(std::uint32_t productCode, PMString& name);

}  // namespace ProductUtils
