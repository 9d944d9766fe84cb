// A persistent test object for the database and command tests: an item class whose one
// interface holds an int32, kept the way a plug-in keeps its data (streamed, PreDirty before
// each change), and the registration that puts it in a fresh session.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/base/ids.h"
#include "host/base/pm_stream.h"
#include "host/db/persist.h"
#include "host/object/class_table.h"
#include "host/object/cpm_unknown.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace value_test {

inline constexpr PluginID kTestPlugin{0x7E5A00};
inline constexpr InterfaceID kIIDValue{0x7E5A01};
inline constexpr ImplementationID kValueImpl{0x7E5A01};
inline constexpr ClassID kItemBoss{0x7E5A00};

class IValue : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDValue;
  virtual std::int32_t Get() const = 0;
  virtual void Set(std::int32_t value) = 0;
};

// Persists through its stream, as a plug-in's implementation does.
class Value : public CPMPersist<IValue> {
 public:
  explicit Value(IPMUnknown* boss) : CPMPersist<IValue>(boss) {}
  std::int32_t Get() const override { return value_; }
  void Set(std::int32_t value) override {
    PreDirty();
    value_ = value;
  }
  void ReadWrite(IPMStream* stream) override {
    stream->XferByte(reinterpret_cast<std::uint8_t*>(&value_), sizeof value_);
  }

 private:
  std::int32_t value_ = 0;
};

// Registers an implementation of the test plug-in.
template <class Impl>
void Register(host::Session& session, ImplementationID id) {
  session.Registry().Register(kTestPlugin, id, &CreateImplementationOf<Impl>,
                              &DestroyImplementationOf<Impl>, &SizeOfImplementation<Impl>);
}

// Registers Impl (Value, or a test's own kind of it) as kValueImpl and defines kItemBoss
// with it as its first interface, then the others given (their implementations are the
// caller's to register).
template <class Impl = Value>
void DefineItemClass(host::testing::TestSession& test, std::vector<ClassEntry> others = {}) {
  Register<Impl>(test.session(), kValueImpl);
  std::vector<ClassEntry> entries{{kIIDValue, kValueImpl}};
  entries.insert(entries.end(), others.begin(), others.end());
  test.session().Classes().Define({kItemBoss, kInvalidClass, "kItemBoss", std::move(entries)});
}

}  // namespace value_test
