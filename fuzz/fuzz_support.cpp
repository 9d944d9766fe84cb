/*
 * Holds one host session for the process and runs each fuzz input between two counts of that
 * session's memory blocks. RunInput calls the target's proc, resets the engine state, empties the
 * host logs and compares the counts with those taken before; a difference aborts the process,
 * which is how the failure shows. Session, AttachPlugIn and RunInput reach the same function-local
 * static, so whichever is called first builds it. A target that needs the plug-in attaches it
 * inside its proc, so the warm-up run takes the blocks this costs before the first count.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "data/data_source.h"
#include "data/ddf_reader.h"
#include "host/command/command_processor.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/resources/string_tables.h"
#include "host/session/memory_service.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/ui/alerts.h"
#include "host/ui/user_agent.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/data/engine_state.h"

namespace fuzz {
namespace {

void SetUpEngineState() {
  InitGlobals();
  SetDefaultPrefs(0);
  AllocIndexHeaderBuffer(0);
  SetSkipDatabasePath(false);
}

struct ProcessSession {
  ProcessSession() {
    auto& strings = test.session().Strings();
    strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
    strings.Add(MessageKey(kDefaultSearchCriteriaNameMsg), u"Default Search");
    strings.Add(MessageKey(kDefaultExtractionRecordNameMsg), u"Default Extract");
    strings.Add(MessageKey(kDefaultStyleRecordNameMsg), u"Default Price");
    SetUpEngineState();
  }
  ~ProcessSession() {
    // The destructor body runs before the members go, so the engine state and the plug-in are let
    // go while the session still exists.
    engine_state::ReleaseEngineState();
    if (attached) test.session().PlugIns().Shutdown();
  }

  // Members are destroyed in reverse order: the agent first, then the user it points to, the
  // session last.
  host::testing::TestSession test;
  host::testing::DefaultButtonUser user;
  host::ScopedUserAgent agent{&user};
  bool attached = false;
};

ProcessSession& TheSession() {
  static ProcessSession session;
  return session;
}

// The logs the host keeps for tests grow with every alert, command and signal.
void ClearHostLogs(host::Session& session) {
  session.Alerts().ClearLog();
  session.Commands().ClearCommandLog();
  session.Commands().ClearSequenceLog();
  session.Commands().ClearCommandFailures();
  session.Documents().Responders().ClearLog();
  session.WorkspaceDatabase().ClearUndoHistory();
}

}  // namespace

host::testing::TestSession& Session() {
  return TheSession().test;
}

void AttachPlugIn() {
  ProcessSession& session = TheSession();
  if (session.attached) return;
  std::string error;
  if (!session.test.session().PlugIns().Attach(GetPlugIn(), error)) {
    std::fprintf(stderr, "fuzz: the plug-in does not attach: %s\n", error.c_str());
    std::abort();
  }
  session.test.session().PlugIns().Startup();
  session.attached = true;
}

int RunInput(const std::uint8_t* data, std::size_t size, InputProc proc) {
  host::Session& session = Session().session();
  static bool warmedUp = false;
  if (!warmedUp) {
    warmedUp = true;
    // Only the size is 0; the pointer is still the real input's, so a proc must go by the size.
    proc(data, 0);
    ResetEngineState();
    ClearHostLogs(session);
  }
  host::MemoryService& memory = session.Memory();
  const std::size_t blocks = memory.LiveBlocks();
  const std::uint64_t foreignFrees = memory.ForeignFrees();

  proc(data, size);
  // Must precede the comparison: blocks the engine state still holds from the input would
  // otherwise count as left behind.
  ResetEngineState();
  ClearHostLogs(session);

  // Fewer blocks than before fail too: 120 before and 118 after print as -2 through the signed
  // cast.
  if (memory.LiveBlocks() != blocks || memory.ForeignFrees() != foreignFrees) {
    std::fprintf(stderr,
                 "fuzz: the input left %zd memory blocks behind and freed %llu blocks it did "
                 "not hold\n",
                 static_cast<std::ptrdiff_t>(memory.LiveBlocks() - blocks),
                 static_cast<unsigned long long>(memory.ForeignFrees() - foreignFrees));
    std::abort();
  }
  return 0;
}

std::string WriteFile(const std::string& windowsPath, const void* data, std::size_t size) {
  std::error_code ec;
  // Cuts at the last backslash, so "C:\fuzz\Input.ddf" gives "C:\fuzz"; the path needs a folder
  // part.
  const std::string folder = windowsPath.substr(0, windowsPath.find_last_of('\\'));
  platform::CreateFolders(folder, ec);
  std::string native;
  if (!platform::ToNativePath(windowsPath, native)) {
    std::fprintf(stderr, "fuzz: no native path for %s\n", windowsPath.c_str());
    std::abort();
  }
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return windowsPath;
}

void ResetEngineState() {
  engine_state::ReleaseEngineState();
  SetUpEngineState();
}

}  // namespace fuzz
