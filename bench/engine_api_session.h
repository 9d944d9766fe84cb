// A session with the plug-in started and the example's DDF loaded, whose data file is the
// example's records repeated, and the engine API messages a sibling module sends it: what
// the benchmarks of the engine API share.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/module_gateway.h"
#include "core/plugin_entry.h"
#include "host/db/uid_ref.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "platform/paths.h"
#include "run/engine_api.h"

namespace engine_api_bench {

// Answers the caller record's status.
inline std::int32_t Send(std::int32_t opcode, std::vector<void*> arguments = {},
                         const std::string& name = {}) {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  for (std::size_t i = 0; i < arguments.size(); ++i) args.slots[i].pointer = arguments[i];
  std::memcpy(BlockBytes(&caller, kCallerName), name.data(), name.size());
  ModuleMessage message{-1, opcode, &caller, &args};
  ModuleApiDispatch(&message);
  return CallerStatus(&caller);
}

// A session with the example's DDF and a data file of `records` records of the example's
// fields on drive C:.
class MergeSession {
 public:
  // With uniqueKeys each record's first field is "K" and its number, so that a search for
  // one key meets one record.
  explicit MergeSession(std::int64_t records, bool uniqueKeys = false) {
    std::string error;
    session_.session().PlugIns().Attach(GetPlugIn(), error);
    session_.session().PlugIns().Startup();
    std::ifstream sample(std::string(VTD_EXAMPLES_DIR) + "/Sample.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(sample, line);) lines.push_back(line);
    std::string data;
    for (std::int64_t n = 0; n < records; ++n) {
      const std::string& line = lines[n % lines.size()];
      data += uniqueKeys ? "K" + std::to_string(n + 1) + line.substr(line.find('\t')) : line;
      data += "\n";
    }
    std::ofstream(session_.userFolder() + "/Bench.txt", std::ios::binary) << data;
    std::string ddf = platform::FromNativePath(std::string(VTD_EXAMPLES_DIR) + "/Sample.ddf");
    ok_ = Send(kApiOpLoadDdf, {ddf.data()}) == kApiDone;
  }
  ~MergeSession() { session_.session().PlugIns().Shutdown(); }
  host::testing::TestSession& session() { return session_; }

  bool SelectAndOpen() {
    UIDRef front = kInvalidUIDRef;
    unsigned char definition[256] = {6, 'S', 'a', 'm', 'p', 'l', 'e'};
    return ok_ && Send(kApiOpSelectDefinition, {&front, definition}) == kApiDone &&
           Send(kApiOpOpenDataFile, {}, "C:\\Bench.txt") == kApiDone;
  }

  // Builds records 1 to `records` into the template; true when the build came back to idle.
  bool Build(std::int32_t records) {
    std::uint8_t allowed = 1, header = 0;
    std::int32_t directCode = 0, first = 1, last = records;
    UIDRef front = kInvalidUIDRef;
    if (Send(kApiOpShowAlerts, {&allowed}) != kApiDone ||
        Send(kApiOpSetRecordRangeText, {nullptr, &header, nullptr, &directCode}) != kApiDone ||
        Send(kApiOpArmBuild, {&front}) != kApiDone ||
        Send(kApiOpSetRecordRange, {&first, &last}) != kApiDone ||
        Send(kApiOpBuildDocumentFile) != kApiDone)
      return false;
    std::int32_t state = -1;
    for (std::int64_t tick = 0; tick < 100 * static_cast<std::int64_t>(records) && state != 0;
         ++tick) {
      session_.session().IdleTasks().RunOnce();
      std::vector<void*> outputs(16, nullptr);
      outputs[2] = &state;
      Send(kApiOpGetBuildStatus, outputs);
    }
    return state == 0;
  }

 private:
  host::testing::TestSession session_;
  host::testing::DefaultButtonUser user_;
  host::ScopedUserAgent install_{&user_};
  bool ok_ = false;
};

}  // namespace engine_api_bench
