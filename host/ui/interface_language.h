// The host's interface language, as the host names it ("English").
#pragma once

#include "host/base/pm_string.h"

namespace host {

// False when no session runs or the session names no language.
bool GetInterfaceLanguageName(PMString& name);

}  // namespace host
