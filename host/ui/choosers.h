// The host's file and folder choosers, answered by the user agent.
#pragma once

#include "host/base/idfile.h"
#include "host/base/pm_string.h"

namespace host {

// Shows the folder chooser with the title as given (it is not translated). True with the
// chosen folder's Windows path; false, leaving `chosen` as it was, when the user cancels or
// no user agent is installed.
bool ChooseFolder(const PMString& title, IDFile& chosen);

}  // namespace host
