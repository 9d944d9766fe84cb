// The host's global error code. A failed command sets it; code may set it to report a
// failure to the host. A command sequence that ends while it is non-zero is rolled back.
//
// The host clears it when a top-level command sequence begins, and again when each
// top-level document operation, action dispatch or idle task has ended
// (host::EndTopLevelOperation); at that end a code still set is recorded once in the alert
// log as the host's failure alert. A nested sequence neither clears nor reports it.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"

using ErrorCode = std::int32_t;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;

namespace ErrorUtils {

void PMSetGlobalErrorCode(ErrorCode code);
ErrorCode PMGetGlobalErrorCode();

}  // namespace ErrorUtils

namespace host {

// Called by the host when a top-level document operation, action dispatch or idle task
// has ended: a non-zero global error code is logged as the failure alert and cleared. Does
// nothing while a command sequence is still open, since a nested end must not clear it.
void EndTopLevelOperation();

// The text of the host's failure alert for a code, as the alert log holds it.
PMString FailureAlertText(ErrorCode code);

}  // namespace host
