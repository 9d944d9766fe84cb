/*
 * A recording notification is handed out by the query only while a test function is set, hears the
 * start and end in order, and gets back every reference taken on it.
 */
#include "run/run_notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A run notification that records what it is told.
class RecordingNotification : public IVORARunNotification {
 public:
  IPMUnknown* QueryInterface(InterfaceID interfaceID) const override {
    if (interfaceID != IID_IVORARUNNOTIFICATION) return nullptr;
    AddRef();
    return const_cast<RecordingNotification*>(this);
  }
  // Only counted: the object lives on the test's stack, so a release must not delete it.
  void AddRef() const override { ++references; }
  void Release() const override { --references; }
  void RunStarted() override { told.push_back("started"); }
  void RunEnded() override { told.push_back("ended"); }

  mutable int references = 0;
  std::vector<std::string> told;
};

TEST(RunNotificationTest, NoneIsFoundUntilATestStandsOneIn) {
  EXPECT_FALSE(QueryRunNotification());

  RecordingNotification notification;
  SetQueryRunNotificationForTesting(
      [&] { return InterfacePtr<IVORARunNotification>(&notification, IID_IVORARUNNOTIFICATION); });
  if (InterfacePtr<IVORARunNotification> found = QueryRunNotification()) {
    found->RunStarted();
    found->RunEnded();
    // The one reference is held by `found`, and it is given up when the block ends.
    EXPECT_EQ(notification.references, 1);
  }
  EXPECT_EQ(notification.told, (std::vector<std::string>{"started", "ended"}));
  EXPECT_EQ(notification.references, 0);
  SetQueryRunNotificationForTesting(nullptr);
  EXPECT_FALSE(QueryRunNotification());
}

}  // namespace
