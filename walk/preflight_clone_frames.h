// The clone frames of the preflight object list, as the document walker reads them: the
// walker passes over a group that is one of them outside the clone pass.
//
// Until the preflight object list is kept, its clone frames are the UIDs of this list,
// which preflight fills and a run clears.
#pragma once

#include <vector>

#include "host/base/ids.h"

std::vector<UID>& PreflightCloneFrames();
bool IsPreflightCloneFrame(UID uid);
