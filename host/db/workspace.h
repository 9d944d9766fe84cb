// The session workspace: the root object of a database that the session keeps in memory
// for its whole length and never saves. Plug-ins add their session-wide persistent
// interfaces to its class (kWorkspaceBoss) and reach them through
// GetExecutionContextSession()->QueryWorkspace().
#pragma once

#include <memory>

#include "host/db/database.h"
#include "host/ids/db_ids.h"
#include "host/object/ipm_unknown.h"

class IWorkspace : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IWORKSPACE;
};

namespace host {

// A new workspace database with its root object (UID 1), outside undo.
std::unique_ptr<Database> CreateWorkspaceDatabase(ChangeTracker& changes);

}  // namespace host
