#include "core/command_interceptor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/plugin_entry.h"
#include "core/plugin_ids.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/object/interface_ptr.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace {

constexpr PluginID kTestPlugin{0x7E5E00};
constexpr ImplementationID kCountingCmdImpl{0x7E5E01};
constexpr ClassID kOtherCmdBoss{0x7E5E01};

int gDone = 0;
class CountingCmd : public Command {
 public:
  explicit CountingCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override { ++gDone; }
};

class CommandInterceptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDone = 0;
    std::string error;
    ASSERT_TRUE(session().PlugIns().Attach(GetPlugIn(), error)) << error;
    session().Registry().Register(
        kTestPlugin, kCountingCmdImpl, &CreateImplementationOf<CountingCmd>,
        &DestroyImplementationOf<CountingCmd>, &SizeOfImplementation<CountingCmd>);
    // The host's command of the intercepted class, and one of another class.
    for (ClassID id : {kInterceptedCommandClass, kOtherCmdBoss}) {
      session().Classes().Define({id, kInvalidClass, "cmd", {{IID_ICOMMAND, kCountingCmdImpl}}});
    }
    interceptor_ = InterfacePtr<ICommandInterceptor>(static_cast<ICommandInterceptor*>(
        session().CreateObject(kVORACommandInterceptorBoss, IID_ICOMMANDINTERCEPTOR)));
    ASSERT_TRUE(interceptor_);
  }

  host::Session& session() { return test_.session(); }
  InterfacePtr<ICommand> NewCommand(ClassID commandClass) {
    return InterfacePtr<ICommand>(CmdUtils::CreateCommand(commandClass));
  }
  // Processes a command of the class; answers whether it ran.
  bool Runs(ClassID commandClass) {
    const int before = gDone;
    EXPECT_EQ(CmdUtils::ProcessCommand(NewCommand(commandClass)), kSuccess);
    return gDone > before;
  }

  host::testing::TestSession test_;
  InterfacePtr<ICommandInterceptor> interceptor_;
};

TEST_F(CommandInterceptorTest, EverySlotAnswersTwoForItsClassAndZeroOtherwise) {
  for (ClassID commandClass : {kInterceptedCommandClass, kOtherCmdBoss}) {
    SCOPED_TRACE(commandClass.Get());
    const InterceptResult expected = commandClass == kInterceptedCommandClass ? 2 : 0;
    auto command = NewCommand(commandClass);
    EXPECT_EQ(interceptor_->InterceptProcess(command), expected);
    EXPECT_EQ(interceptor_->InterceptSchedule(command), expected);
    EXPECT_EQ(interceptor_->InterceptUndo(command), expected);
    EXPECT_EQ(interceptor_->InterceptRedo(command), expected);
  }
}

TEST_F(CommandInterceptorTest, NothingIsInterceptedUntilItIsInstalled) {
  EXPECT_FALSE(host::IsCommandInterceptorInstalled(interceptor_));
  EXPECT_TRUE(Runs(kInterceptedCommandClass));

  interceptor_->InstallSelf();
  EXPECT_FALSE(Runs(kInterceptedCommandClass));
  EXPECT_TRUE(Runs(kOtherCmdBoss));
  const auto& log = session().Commands().CommandLog();
  EXPECT_EQ(log[log.size() - 2].intercepted, kCmdSuppressed);
  EXPECT_EQ(log.back().intercepted, kCmdNotHandled);

  interceptor_->DeinstallSelf();
  EXPECT_TRUE(Runs(kInterceptedCommandClass));
}

TEST_F(CommandInterceptorTest, ItIsInstalledOnceAndRemovedOnce) {
  interceptor_->DeinstallSelf();  // not installed: nothing to remove
  interceptor_->InstallSelf();
  interceptor_->InstallSelf();
  EXPECT_TRUE(host::IsCommandInterceptorInstalled(interceptor_));
  interceptor_->DeinstallSelf();
  EXPECT_FALSE(host::IsCommandInterceptorInstalled(interceptor_));
  // Installed again after its removal, by another one of its kind too.
  InterfacePtr<ICommandInterceptor> second(static_cast<ICommandInterceptor*>(
      session().CreateObject(kVORACommandInterceptorBoss, IID_ICOMMANDINTERCEPTOR)));
  second->InstallSelf();
  interceptor_->InstallSelf();
  EXPECT_FALSE(Runs(kInterceptedCommandClass));
  second->DeinstallSelf();
  EXPECT_FALSE(Runs(kInterceptedCommandClass));
  interceptor_->DeinstallSelf();
  EXPECT_TRUE(Runs(kInterceptedCommandClass));
}

}  // namespace
