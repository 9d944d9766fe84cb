/*
 * Tests how objects are put together from classes, interfaces and registered implementations. A
 * class maps interface IDs to implementation IDs and may have a parent; the registry maps
 * implementation IDs to the functions that create, destroy and measure them. A query on an object
 * looks up its class, creates the implementation when it is first needed and keeps it with the
 * object. The fixture must therefore register implementations and define classes before a test
 * creates anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace {

// Some numbers repeat, such as 0x7E5701 for an interface, an implementation and a class. The ID
// types differ, so they do not clash.
constexpr PluginID kTestPlugin{0x7E5700};
constexpr InterfaceID kIIDCounter{0x7E5701};
constexpr InterfaceID kIIDName{0x7E5702};
constexpr ImplementationID kCounterImpl{0x7E5701};
constexpr ImplementationID kNameImpl{0x7E5702};
constexpr ImplementationID kOtherNameImpl{0x7E5703};
constexpr ClassID kBaseBoss{0x7E5700};
constexpr ClassID kDerivedBoss{0x7E5701};

// Records the construction and destruction of Counter. It is global because objects are made
// through registered functions that have no way to reach the fixture; SetUp empties it for each
// test.
std::vector<const char*> gEvents;

class ICounter : public IPMUnknown {
 public:
  // Lets CreateObject2 and InterfacePtr find the interface ID from the type alone.
  static constexpr InterfaceID kDefaultIID = kIIDCounter;
  virtual int Next() = 0;
};

class IName : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kIIDName;
  virtual const char* Label() const = 0;
};

// Holds state on purpose: a later Next that continues the count proves that the query reached the
// same instance.
class Counter : public CPMUnknown<ICounter> {
 public:
  explicit Counter(IPMUnknown* boss) : CPMUnknown<ICounter>(boss) { gEvents.push_back("counter+"); }
  ~Counter() override { gEvents.push_back("counter-"); }
  int Next() override { return ++value_; }

 private:
  int value_ = 0;
};

template <const char* kName>
class NameImpl : public CPMUnknown<IName> {
 public:
  explicit NameImpl(IPMUnknown* boss) : CPMUnknown<IName>(boss) {}
  const char* Label() const override { return kName; }
};
// Named arrays with static storage, because a string literal cannot be a template argument. Each
// array makes NameImpl a separate type with its own registration.
constexpr char kFirst[] = "first";
constexpr char kSecond[] = "second";

class ObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    auto& registry = session_.session().Registry();
    registry.Register(kTestPlugin, kCounterImpl, &CreateImplementationOf<Counter>,
                      &DestroyImplementationOf<Counter>, &SizeOfImplementation<Counter>);
    registry.Register(kTestPlugin, kNameImpl, &CreateImplementationOf<NameImpl<kFirst>>,
                      &DestroyImplementationOf<NameImpl<kFirst>>,
                      &SizeOfImplementation<NameImpl<kFirst>>);
    registry.Register(kTestPlugin, kOtherNameImpl, &CreateImplementationOf<NameImpl<kSecond>>,
                      &DestroyImplementationOf<NameImpl<kSecond>>,
                      &SizeOfImplementation<NameImpl<kSecond>>);
    auto& classes = session_.session().Classes();
    classes.Define({kBaseBoss, kInvalidClass, "kBaseBoss", {{kIIDCounter, kCounterImpl}}});
    // Lists the name interface alone and inherits the counter from kBaseBoss. The base class has
    // no name interface, which the tests of failing queries depend on.
    classes.Define({kDerivedBoss, kBaseBoss, "kDerivedBoss", {{kIIDName, kNameImpl}}});
  }

  // A new session for each test, so classes, add-ins and registrations changed by one test do not
  // reach the next.
  host::testing::TestSession session_;
};

TEST_F(ObjectModelTest, ImplementationsAreMadeOnFirstQueryAndGoWithTheObject) {
  {
    InterfacePtr<ICounter> counter(CreateObject2<ICounter>(kDerivedBoss));
    ASSERT_TRUE(counter);
    EXPECT_EQ(gEvents, std::vector<const char*>{"counter+"});
    EXPECT_EQ(counter->Next(), 1);

    // Another interface of the same object reaches the same implementation state.
    InterfacePtr<IName> name(counter);
    ASSERT_TRUE(name);
    EXPECT_STREQ(name->Label(), "first");
    InterfacePtr<ICounter> again(name);
    // 2 and not 1: going from counter to name and back arrives at the same Counter.
    EXPECT_EQ(again->Next(), 2);
    // References are counted for the object as a whole. The three pointers counter, name and again
    // hold one each.
    EXPECT_EQ(HostObject::Of(counter)->RefCount(), 3);
  }
  // The destructor is recorded once, after the last of the three pointers left the block.
  EXPECT_EQ(gEvents, (std::vector<const char*>{"counter+", "counter-"}));
}

TEST_F(ObjectModelTest, ClassLacksInterfaceOrIsUnknown) {
  InterfacePtr<IName> name(CreateObject2<IName>(kBaseBoss));
  EXPECT_FALSE(name);
  // No class with this ID was defined, so creation gives null.
  EXPECT_EQ(CreateObject(ClassID{0x7E57FF}, kIIDCounter), nullptr);
  EXPECT_TRUE(gEvents.empty()) << "a failed query must not leave an object behind";
}

TEST_F(ObjectModelTest, TestsCanMakeAnInterfaceAbsent) {
  InterfacePtr<ICounter> counter(CreateObject2<ICounter>(kDerivedBoss));
  // Applies to this one object and can be reversed. The class definition stays as it was.
  HostObject::Of(counter)->SetInterfaceAbsent(kIIDName, true);
  EXPECT_FALSE(InterfacePtr<IName>(counter));
  HostObject::Of(counter)->SetInterfaceAbsent(kIIDName, false);
  EXPECT_TRUE(InterfacePtr<IName>(counter));
}

TEST_F(ObjectModelTest, TestsCanMakeCreatingAClassFail) {
  InterfacePtr<ICounter> before(CreateObject2<ICounter>(kDerivedBoss));
  session_.session().SetCreateObjectFails(kDerivedBoss, true);
  EXPECT_EQ(CreateObject2<ICounter>(kDerivedBoss), nullptr);
  EXPECT_EQ(CreateObject(kDerivedBoss, kIIDName), nullptr);
  // The single event comes from the object made before the switch was set. The refused calls
  // constructed no Counter.
  EXPECT_EQ(gEvents, std::vector<const char*>{"counter+"}) << "nothing made for the failure";
  // Other classes, and objects made before, go on as they were.
  EXPECT_TRUE(InterfacePtr<ICounter>(CreateObject2<ICounter>(kBaseBoss)));
  EXPECT_TRUE(InterfacePtr<IName>(before));
  session_.session().SetCreateObjectFails(kDerivedBoss, false);
  EXPECT_TRUE(InterfacePtr<ICounter>(CreateObject2<ICounter>(kDerivedBoss)));
}

TEST_F(ObjectModelTest, AddInsAndOverridesReachObjectsMadeBefore) {
  InterfacePtr<ICounter> counter(CreateObject2<ICounter>(kBaseBoss));
  // This failed query must not be remembered. The same object is asked again after the add-in and
  // then has to answer.
  EXPECT_FALSE(InterfacePtr<IName>(counter));
  session_.session().Classes().AddIn(kBaseBoss, {kIIDName, kOtherNameImpl});
  InterfacePtr<IName> name(counter);
  ASSERT_TRUE(name);
  EXPECT_STREQ(name->Label(), "second");

  // The derived class's own entry wins over the add-in to its parent.
  InterfacePtr<IName> derived(CreateObject2<IName>(kDerivedBoss));
  // For the derived class the lookup finds its own entry, "first", before it comes to the parent's
  // added "second".
  EXPECT_STREQ(derived->Label(), "first");
}

TEST_F(ObjectModelTest, RepeatedRegistrationReplacesTheEarlierOne) {
  auto& registry = session_.session().Registry();
  registry.Register(kTestPlugin, kNameImpl, &CreateImplementationOf<NameImpl<kSecond>>,
                    &DestroyImplementationOf<NameImpl<kSecond>>,
                    &SizeOfImplementation<NameImpl<kSecond>>);
  // The object is created after the second registration, so it gets the replacement under the
  // unchanged implementation ID.
  InterfacePtr<IName> name(CreateObject2<IName>(kDerivedBoss));
  EXPECT_STREQ(name->Label(), "second");
  // Three distinct implementations are registered, but there were four calls: three in SetUp and
  // one here.
  EXPECT_EQ(registry.CountRegistered(kTestPlugin), 3);
  EXPECT_EQ(registry.CountRegistrationCalls(kTestPlugin), 4);
}

TEST_F(ObjectModelTest, ValidationNamesUnregisteredImplementationsAndMissingParents) {
  auto& classes = session_.session().Classes();
  EXPECT_TRUE(classes.Validate(session_.session().Registry()).empty());
  // One class with two defects: a parent that was never defined and an implementation that was
  // never registered. Each gives a problem of its own, hence two.
  classes.Define({ClassID{0x7E5702},
                  ClassID{0x7E57FE},
                  "kBrokenBoss",
                  {{kIIDName, ImplementationID{0x7E57FF}}}});
  auto problems = classes.Validate(session_.session().Registry());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("kBrokenBoss"), std::string::npos);
}

TEST_F(ObjectModelTest, TheRegistryIsInterface260OfTheSession) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(),
                                                 IID_IIMPLEMENTATIONREGISTRY);
  ASSERT_TRUE(registry);
  EXPECT_TRUE(registry->IsRegistered(kCounterImpl));
  EXPECT_EQ(registry->OwnerOf(kCounterImpl), kTestPlugin);
  // An unregistered implementation has no owner and gives the invalid plug-in ID.
  EXPECT_EQ(registry->OwnerOf(ImplementationID{0x7E57FF}), kInvalidPlugin);
}

}  // namespace
