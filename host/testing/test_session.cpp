/*
 * Sets up a host session on a fresh folder and a manual clock, having first noted the platform's
 * state so that the destructor can put it back.
 */
#include "host/testing/test_session.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace host::testing {
namespace {

std::string MakeTemporaryFolder() {
  std::string pattern = "/tmp/vtd-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  return buffer.data();
}

}  // namespace

TestSession::TestSession(SessionOptions options)
    : userFolder_(MakeTemporaryFolder()),
      previousUserFolder_(platform::UserFolder()),
      previousClockManual_(platform::IsManualClock()),
      previousClockTime_(platform::NowMilliseconds()) {
  platform::UseManualClock(kStartTime);
  platform::ResetTestValues();
  options.userFolder = userFolder_;
  session_ = std::make_unique<Session>(std::move(options));
}

TestSession::~TestSession() {
  // The session ends first, while its user folder and the manual clock are still in place; only
  // then is the platform put back.
  session_.reset();
  platform::ResetTestValues();
  if (previousClockManual_) {
    platform::UseManualClock(previousClockTime_);
  } else {
    platform::UseRealClock();
  }
  platform::SetUserFolder(previousUserFolder_);
  // Removed by its Z: path, so that it is not taken for drive C: even when the user
  // folder put back lies around it.
  std::error_code ec;
  platform::RemoveAll("Z:" + userFolder_, ec);
}

}  // namespace host::testing
