// A host session for one test: a fresh user folder (drive C:) under /tmp, the platform on
// a manual clock standing at kStartTime with its test values reset. Destroying it ends the
// session, removes the folder and puts the platform back as it was found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/object/cpm_unknown.h"
#include "host/object/implementation_registry.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"

namespace host::testing {

class TestSession {
 public:
  // 2021-03-04 05:06:07 UTC, a Thursday, in milliseconds since 1970.
  static constexpr std::uint64_t kStartTime = 1614834367000;

  // The options' user folder is replaced by the fresh one.
  explicit TestSession(SessionOptions options = {});
  ~TestSession();
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;

  Session& session() { return *session_; }
  // The native folder that stands for drive C:.
  const std::string& userFolder() const { return userFolder_; }
  MemoryService& memory() { return session_->Memory(); }

 private:
  std::string userFolder_;
  std::string previousUserFolder_;
  bool previousClockManual_ = false;
  std::uint64_t previousClockTime_ = 0;
  std::unique_ptr<Session> session_;
};

// Registers a test's own implementation class in the session under its ID, for the test
// plug-in.
template <class Impl>
void RegisterTestImplementation(Session& session, ImplementationID id) {
  constexpr PluginID kTestPluginID{0x7E5000};
  session.Registry().Register(kTestPluginID, id, &CreateImplementationOf<Impl>,
                              &DestroyImplementationOf<Impl>, &SizeOfImplementation<Impl>);
}

}  // namespace host::testing
