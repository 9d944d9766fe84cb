/*
 * Tests how processing a command first offers it to the installed interceptors, and what their
 * answers do to it. A command goes through CmdUtils::ProcessCommand to TestInterceptor, which
 * notes the question in gAsked and answers through gAnswer, while CountingCmd counts in gDone the
 * runs that got past it. These globals outlive a test, so the fixture resets them before each of
 * its own. An interceptor takes part from InstallSelf to DeinstallSelf, and gDestroyed shows when
 * the last reference to one is gone.
 */
#include "host/command/command_interceptor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "persistent_value.h"

namespace value_test {
namespace {

constexpr ImplementationID kCountingCmdImpl{0x7E5D01};
constexpr ImplementationID kTestInterceptorImpl{0x7E5D02};
constexpr ClassID kCountingCmdBoss{0x7E5D01};
constexpr ClassID kInnerCmdBoss{0x7E5D02};
constexpr ClassID kInterceptorBoss{0x7E5D03};

int gDone = 0;
// The command of kCountingCmdBoss processes one kInnerCmdBoss command from its Do.
class CountingCmd : public Command {
 public:
  explicit CountingCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    ++gDone;
    // Both command classes use this implementation, so the class is what ends the recursion: an
    // inner command stops here, while the outer one goes on to process one. Without this test, Do
    // would create inner commands without end.
    if (GetClass(this) != kCountingCmdBoss) return;
    InterfacePtr<ICommand> inner(CmdUtils::CreateCommand(kInnerCmdBoss));
    CmdUtils::ProcessCommand(inner);
  }
};

// Each interceptor object asks the test what to answer; the test sees who was asked.
struct Asked {
  // Compared by address to tell interceptors apart, and not to be called through: it holds no
  // reference, and the object may be gone by the time the entry is read.
  const ICommandInterceptor* interceptor;
  ClassID commandClass;
};
std::vector<Asked> gAsked;
// Left empty, it makes the interceptor answer kCmdNotHandled.
std::function<InterceptResult(ICommandInterceptor*, ICommand*)> gAnswer;
int gDestroyed = 0;

class TestInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  explicit TestInterceptor(IPMUnknown* boss) : CPMUnknown<ICommandInterceptor>(boss) {}
  ~TestInterceptor() override { ++gDestroyed; }
  InterceptResult InterceptProcess(ICommand* command) override {
    // Recorded before the answer is fetched, because gAnswer may deinstall this very interceptor.
    gAsked.push_back({this, GetClass(command)});
    return gAnswer ? gAnswer(this, command) : kCmdNotHandled;
  }
  InterceptResult InterceptSchedule(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptUndo(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override { host::InstallCommandInterceptor(this); }
  void DeinstallSelf() override { host::DeinstallCommandInterceptor(this); }
  InterceptResult InterceptRedo(ICommand*) override { return kCmdNotHandled; }
};

class CommandInterceptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDone = 0;
    gDestroyed = 0;
    gAsked.clear();
    gAnswer = nullptr;
    Register<CountingCmd>(session(), kCountingCmdImpl);
    Register<TestInterceptor>(session(), kTestInterceptorImpl);
    for (ClassID id : {kCountingCmdBoss, kInnerCmdBoss}) {
      session().Classes().Define({id, kInvalidClass, "cmd", {{IID_ICOMMAND, kCountingCmdImpl}}});
    }
    session().Classes().Define({kInterceptorBoss,
                                kInvalidClass,
                                "kInterceptorBoss",
                                {{IID_ICOMMANDINTERCEPTOR, kTestInterceptorImpl}}});
  }
  // Some tests' lambdas capture locals by reference, so none may stay behind in the global once
  // its test has returned.
  void TearDown() override { gAnswer = nullptr; }

  host::Session& session() { return test_.session(); }
  InterfacePtr<ICommandInterceptor> NewInterceptor() {
    // The pointer takes over the reference that CreateObject returns and adds none, so an object
    // that is not installed is destroyed with its last InterfacePtr.
    return InterfacePtr<ICommandInterceptor>(static_cast<ICommandInterceptor*>(
        session().CreateObject(kInterceptorBoss, IID_ICOMMANDINTERCEPTOR)));
  }
  ErrorCode Process(ClassID commandClass = kInnerCmdBoss) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    return CmdUtils::ProcessCommand(command);
  }
  const std::vector<host::CommandRecord>& Log() { return session().Commands().CommandLog(); }

  host::testing::TestSession test_;
};

TEST_F(CommandInterceptorTest, AnAnswerOtherThanNotHandledTakesTheCommandOver) {
  auto interceptor = NewInterceptor();
  interceptor->InstallSelf();
  for (InterceptResult answer : {kCmdNotHandled, kCmdHandled, kCmdSuppressed}) {
    SCOPED_TRACE(answer);
    gDone = 0;
    // Log()[0] must be the command of this round, so the entries of earlier answers are dropped.
    session().Commands().ClearCommandLog();
    gAnswer = [answer](ICommandInterceptor*, ICommand*) { return answer; };
    EXPECT_EQ(Process(), kSuccess);
    // An answer of kCmdHandled or kCmdSuppressed keeps Do from running, yet the command still
    // counts as a success and is logged, with ran false and the answer in intercepted.
    EXPECT_EQ(gDone, answer == kCmdNotHandled ? 1 : 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].ran, answer == kCmdNotHandled);
    EXPECT_EQ(Log()[0].intercepted, answer);
    EXPECT_EQ(Log()[0].result, kSuccess);
  }
}

TEST_F(CommandInterceptorTest, TheLastInstalledIsAskedFirstAndTheFirstTakerEndsTheRound) {
  auto first = NewInterceptor();
  auto second = NewInterceptor();
  first->InstallSelf();
  second->InstallSelf();
  gAnswer = [&](ICommandInterceptor* asked, ICommand*) {
    return asked == second.get() ? kCmdHandled : kCmdNotHandled;
  };
  Process();
  // second answers kCmdHandled, so first is not reached.
  ASSERT_EQ(gAsked.size(), 1u);
  EXPECT_EQ(gAsked[0].interceptor, second.get());

  gAsked.clear();
  gAnswer = nullptr;
  Process();
  ASSERT_EQ(gAsked.size(), 2u);
  EXPECT_EQ(gAsked[0].interceptor, second.get());
  EXPECT_EQ(gAsked[1].interceptor, first.get());
}

TEST_F(CommandInterceptorTest, CommandsProcessedInsideACommandAreAskedAboutToo) {
  auto interceptor = NewInterceptor();
  interceptor->InstallSelf();
  gAnswer = [](ICommandInterceptor*, ICommand* command) {
    return GetClass(command) == kInnerCmdBoss ? kCmdSuppressed : kCmdNotHandled;
  };
  EXPECT_EQ(Process(kCountingCmdBoss), kSuccess);
  EXPECT_EQ(gDone, 1);  // the outer one only
  // Entry 0 is the outer command, entry 1 the inner one that its Do processed.
  ASSERT_EQ(gAsked.size(), 2u);
  EXPECT_EQ(gAsked[1].commandClass, kInnerCmdBoss);
}

TEST_F(CommandInterceptorTest, ARefusedCommandIsNotOfferedToTheInterceptors) {
  auto interceptor = NewInterceptor();
  interceptor->InstallSelf();
  // The code is set before the command is processed, so the refusal comes first and the
  // interceptor hears nothing of it.
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
  EXPECT_EQ(Process(), kFailure);
  EXPECT_TRUE(gAsked.empty());
}

TEST_F(CommandInterceptorTest, InstallingTwiceCountsOnceAndRemovingReleases) {
  {
    auto interceptor = NewInterceptor();
    interceptor->InstallSelf();
    interceptor->InstallSelf();
    EXPECT_TRUE(host::IsCommandInterceptorInstalled(interceptor));
    Process();
    EXPECT_EQ(gAsked.size(), 1u);
    interceptor->DeinstallSelf();
    interceptor->DeinstallSelf();
    EXPECT_FALSE(host::IsCommandInterceptorInstalled(interceptor));
    // The local pointer still holds the object, and its end at the brace below destroys it:
    // despite the two installs, no reference is left with the processor after removal.
    EXPECT_EQ(gDestroyed, 0);
  }
  EXPECT_EQ(gDestroyed, 1);
  gAsked.clear();
  Process();
  EXPECT_TRUE(gAsked.empty());
}

TEST_F(CommandInterceptorTest, AnInterceptorThatRemovesItselfWhileAskedIsKeptForItsCall) {
  auto first = NewInterceptor();
  first->InstallSelf();
  NewInterceptor()->InstallSelf();  // held by the processor alone
  gAnswer = [&](ICommandInterceptor* asked, ICommand*) {
    // This removes the installation in the middle of the object's own InterceptProcess, so the
    // processor has to hold a reference until that call returns.
    if (asked != first.get()) asked->DeinstallSelf();
    return kCmdNotHandled;
  };
  Process();
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(gAsked.size(), 2u);  // the round goes on to the first
  gAsked.clear();
  Process();
  EXPECT_EQ(gAsked.size(), 1u);
}

// Stands apart from the fixture because the session has to end inside the test body, before the
// count of destroyed objects is read.
TEST(CommandInterceptorSessionTest, TheSessionReleasesInterceptorsStillInstalled) {
  gDestroyed = 0;
  {
    host::testing::TestSession test;
    Register<TestInterceptor>(test.session(), kTestInterceptorImpl);
    test.session().Classes().Define({kInterceptorBoss,
                                     kInvalidClass,
                                     "kInterceptorBoss",
                                     {{IID_ICOMMANDINTERCEPTOR, kTestInterceptorImpl}}});
    InterfacePtr<ICommandInterceptor> interceptor(static_cast<ICommandInterceptor*>(
        test.session().CreateObject(kInterceptorBoss, IID_ICOMMANDINTERCEPTOR)));
    // interceptor is declared after test and so goes first; the object then lives on through the
    // installation alone until the session ends.
    interceptor->InstallSelf();
  }
  EXPECT_EQ(gDestroyed, 1);
  // Outside a session nothing is installed and nothing fails.
  host::InstallCommandInterceptor(nullptr);
  EXPECT_FALSE(host::IsCommandInterceptorInstalled(nullptr));
  EXPECT_EQ(GetClass(nullptr), kInvalidClass);
}

}  // namespace
}  // namespace value_test
