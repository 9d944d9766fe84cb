/*
 * Registers the workspace class and builds its database: one object of that class, loaded directly
 * under UID 1 and then named the root, with no command involved.
 */
#include "host/db/workspace.h"

#include "host/object/host_registration.h"

namespace host {
namespace {

class WorkspaceImpl : public CPMUnknown<IWorkspace> {
 public:
  explicit WorkspaceImpl(IPMUnknown* boss) : CPMUnknown<IWorkspace>(boss) {}
};
HOST_REGISTER_IMPLEMENTATION(WorkspaceImpl, kWorkspaceImpl);

// The class starts with this one interface, which has no persistent side of its own.
void DefineWorkspaceClass(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kWorkspaceBoss, kInvalidClass, "kWorkspaceBoss", {{IID_IWORKSPACE, kWorkspaceImpl}}});
}
HOST_DEFINE_CLASSES(DefineWorkspaceClass);

}  // namespace

std::unique_ptr<Database> CreateWorkspaceDatabase(ChangeTracker& changes) {
  auto database = std::make_unique<Database>(&changes, "workspace");
  const UID root(1);
  database->LoadUID(root, kWorkspaceBoss);
  database->SetRootUID(root);
  return database;
}

}  // namespace host
