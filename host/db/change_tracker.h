// The session's open undo step. Commands, command sequences and database transactions open
// it and close it again; opening it while it is open joins the open step. While it is open,
// every database that changes keeps its changes in a pending step of its own; the outermost
// close ends each of those: kept as one undo step under the given name, kept without undo,
// or rolled back.
#pragma once

#include <vector>

#include "host/base/pm_string.h"

namespace host {

class Database;

enum class StepEnd {
  kKeep,             // one undo step per database that changed
  kKeepNotUndoable,  // the changes stay; the databases' undo history is cleared
  kRollBack,         // every change of the step is undone and forgotten
};

class ChangeTracker {
 public:
  ChangeTracker() = default;
  ~ChangeTracker();
  ChangeTracker(const ChangeTracker&) = delete;
  ChangeTracker& operator=(const ChangeTracker&) = delete;

  void Open() { ++depth_; }
  // Closes one level; the outermost close ends the step as `end` says, under `name`. A close
  // with nothing open is ignored.
  void Close(StepEnd end, const PMString& name);
  bool IsOpen() const { return depth_ > 0; }
  int Depth() const { return depth_; }

 private:
  friend class Database;
  // A database that gained its first change of the open step.
  void Enlist(Database* database);
  // Every database of the session registers itself, so that none is left pointing at a
  // tracker that has gone.
  void Register(Database* database);
  void Unregister(Database* database);

  int depth_ = 0;
  std::vector<Database*> pending_;  // in the order they first changed
  std::vector<Database*> databases_;
};

}  // namespace host
