// The gateway to the sibling modules: separately installed plug-ins that register an
// interface on the host session under an ID fixed by their four-character module code.
// A sender fills a ModuleMessage, the gateway hands it to the sibling, and the sibling
// answers in the same block. Whether a sibling is installed shows only in `result`: an
// absent one leaves the value the sender preset there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/ids.h"
#include "host/object/ipm_unknown.h"

// The block exchanged with the siblings. Its widths and order are shared with them.
struct ModuleMessage {
  std::int32_t result;  // preset by the sender; the sibling's answer, 0 for success
  std::int32_t opcode;
  void* params;  // the operation's parameter record, or null
  void* extra;   // an argument block, reply record or caller record, or null
};
static_assert(sizeof(ModuleMessage) == 24);
static_assert(offsetof(ModuleMessage, result) == 0);
static_assert(offsetof(ModuleMessage, opcode) == 4);
static_assert(offsetof(ModuleMessage, params) == 8);
static_assert(offsetof(ModuleMessage, extra) == 16);

// The two values senders preset `result` to. Most senders read the low 16 bits of the
// answer as their error, so an absent module shows as 64518 or 65535.
inline constexpr std::int32_t kModuleResultAbsent = -1018;
inline constexpr std::int32_t kModuleResultUnanswered = -1;

// The interface every sibling registers on the session. HandleMessage is the first
// operation after the reference-counted base; the gateway ignores its return value.
class IVORAModule : public IPMUnknown {
 public:
  virtual std::int32_t HandleMessage(ModuleMessage* message) = 0;
};

struct ModuleRoute {
  std::uint32_t moduleCode;  // four characters, big-endian
  InterfaceID interfaceID;   // under which the sibling registers on the session
};

inline constexpr std::size_t kRoutedModuleCount = 21;
// The fixed routes. Every code not listed here is unrouted, and messages to it are never
// delivered.
extern const ModuleRoute ModuleCodeTable[kRoutedModuleCount];

// The interface ID a module code is routed to; kInvalidInterfaceID when it is unrouted.
InterfaceID ModuleInterfaceID(std::uint32_t moduleCode);

// Hands the message to the module: 0 when it was delivered, -1 when the code is unrouted,
// there is no session or the module is absent (the message is then untouched). The
// module's own answer is in `result`. The session is asked on every call, so a module
// that is loaded later is found on the next message.
std::int32_t VORACallModule(std::uint32_t moduleCode, ModuleMessage* message);

// Test routes, set only by the fake modules of host/testing: a code that the table does
// not route (the rules engine's, for one) goes to the interface given here, so that a
// fake can answer its messages. Production never sets one; the fixed table always wins.
// kInvalidInterfaceID removes the code's test route.
void SetModuleTestRoute(std::uint32_t moduleCode, InterfaceID interfaceID);

// A message as senders start it: zeroed, with the preset, opcode and blocks set.
ModuleMessage MakeModuleMessage(std::int32_t opcode, void* params, void* extra,
                                std::int32_t preset = kModuleResultAbsent);
// The low 16 bits of `result`: the error most senders answer.
std::uint16_t ModuleResultError(const ModuleMessage& message);
