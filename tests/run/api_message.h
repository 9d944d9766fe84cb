// The sender's side of one engine-API message in tests: its arguments in the slots A1, A2,
// ..., sent to the dispatcher with a preset result that the dispatcher must replace.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "core/sibling_modules.h"
#include "run/engine_api.h"

namespace api_test {

struct Message {
  ModuleCallerRecord caller{};
  ModuleArgumentBlock args{};
  Message& Arg(std::size_t n, const void* value) {
    args.slots[n - 1].pointer = const_cast<void*>(value);
    return *this;
  }
  std::int32_t Send(std::int32_t opcode) {
    SetCallerStatus(&caller, static_cast<std::int16_t>(0x5A5A));
    ModuleMessage message{0x5A5A5A5A, opcode, &caller, &args};
    ModuleApiDispatch(&message);
    EXPECT_EQ(message.result, 0) << opcode;
    return CallerStatus(&caller);
  }
};

}  // namespace api_test
