// A fake ODBC module that probes, connects, hands out handles and lets go with reply 0; the
// execute request, which each test answers in its own way, is left to the caller.
#pragma once

#include <cstdint>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"
#include "data/module_clients.h"
#include "host/testing/fake_modules.h"

namespace source_test {

inline host::testing::FakeModule& InstallOdbcModule(host::testing::FakeModules& modules) {
  host::testing::FakeModule& odbc = modules.Install(ModuleInterfaceID(kModuleOdbcData));
  auto ok = [](ModuleMessage& m) {
    static_cast<OdbcArgumentBlock*>(m.params)->reply = 0;
    return 0;
  };
  for (std::int32_t op : {kOdbcOpProbe, kOdbcOpConnect, kOdbcOpDisconnect, kOdbcOpFreeHandles}) {
    odbc.On(op, ok);
  }
  odbc.On(kOdbcOpAllocateHandles, [](ModuleMessage& m) {
    auto* block = static_cast<OdbcArgumentBlock*>(m.params);
    *static_cast<std::uint64_t*>(block->slots[0].pointer) = 11;
    *static_cast<std::uint64_t*>(block->slots[1].pointer) = 22;
    block->reply = 0;
    return 0;
  });
  return odbc;
}

}  // namespace source_test
