// How an abstract selection suite reaches the concrete suites of the selection: it asks the
// integrator target of its own object (the selection manager's) for the suites of its
// interface and calls one operation on each, from the last to the first. The caller's
// arguments are bound by reference, so an out-argument that one concrete suite writes is
// what the next one reads and what the caller finally gets; arguments taken by value are
// copied afresh from the caller's for each call.
//
// Three forms, by the operation's result:
// - Query (bool16): stops at the first non-zero answer; no command sequence, no error code.
// - Each (no result): every suite, without a sequence, without stopping.
// - Command (int16 or int32): nothing at all when the selection offers no suite (answer 0).
//   Otherwise one unnamed command sequence around the walk, one undo step: before each call
//   the sequence's state is read (not acted on), after each call the global error code
//   becomes its result, sign-widened; the first non-zero result ends the walk and is the
//   answer, which leaves the sequence to roll the step back.
//   CommandKeepingError is the command form for an answer that reports no failure: before
//   the sequence closes the global error code is set back to what it was when the walk
//   began, so the step stands.
#pragma once

#include <cstdint>

#include "host/command/cmd_utils.h"
#include "host/command/error_utils.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

template <class Suite>
class SuiteForwarder {
 public:
  // The suites the selection of the abstract suite's object offers; none without an
  // integrator target.
  explicit SuiteForwarder(const IPMUnknown* abstractSuite) {
    InterfacePtr<IIntegratorTarget> integrator(abstractSuite, IID_IINTEGRATORTARGET);
    if (integrator) suites_ = integrator->GetTarget(Suite::kDefaultIID);
  }

  std::int32_t Count() const { return suites_.Length(); }

  template <class Result, class... Params, class... Args>
  Result Query(Result (Suite::*operation)(Params...) const, Args&... args) const {
    for (auto it = suites_.rbegin(); it != suites_.rend(); ++it) {
      if (const Result answer = (SuiteOf(*it)->*operation)(args...)) return answer;
    }
    return 0;
  }

  template <class... Params, class... Args>
  void Each(void (Suite::*operation)(Params...), Args&... args) const {
    for (auto it = suites_.rbegin(); it != suites_.rend(); ++it)
      (SuiteOf(*it)->*operation)(args...);
  }

  template <class Result, class... Params, class... Args>
  Result Command(Result (Suite::*operation)(Params...), Args&... args) const {
    return Walk(false, operation, args...);
  }

  template <class Result, class... Params, class... Args>
  Result CommandKeepingError(Result (Suite::*operation)(Params...), Args&... args) const {
    return Walk(true, operation, args...);
  }

 private:
  static Suite* SuiteOf(const InterfacePtr<IPMUnknown>& suite) {
    return static_cast<Suite*>(suite.get());
  }

  template <class Result, class... Params, class... Args>
  Result Walk(bool keepError, Result (Suite::*operation)(Params...), Args&... args) const {
    if (suites_.empty()) return 0;
    CmdUtils::SequenceContext sequence;
    const ErrorCode atStart = ErrorUtils::PMGetGlobalErrorCode();
    Result result = 0;
    for (auto it = suites_.rbegin(); it != suites_.rend(); ++it) {
      static_cast<void>(sequence.State());
      result = (SuiteOf(*it)->*operation)(args...);
      ErrorUtils::PMSetGlobalErrorCode(static_cast<ErrorCode>(result));
      if (result != 0) break;
    }
    if (keepError) ErrorUtils::PMSetGlobalErrorCode(atStart);
    return result;
  }

  IIntegratorTarget::SuiteList suites_;
};
