#include "host/session/application.h"

#include <gtest/gtest.h>

#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"

namespace {

TEST(ApplicationTest, TheHostsProductCodeNamesTheProductHost) {
  host::testing::TestSession test;
  InterfacePtr<IApplication> application(GetExecutionContextSession(), IID_IAPPLICATION);
  ASSERT_TRUE(application);
  PMString name("unchanged");
  ASSERT_TRUE(ProductUtils::GetProductName(application->GetProductCode(), name));
  EXPECT_EQ(name, PMString("Host"));
  EXPECT_FALSE(name.GetTranslatable());
  PMString other("unchanged");
  EXPECT_FALSE(ProductUtils::GetProductName(application->GetProductCode() + 1, other));
  EXPECT_EQ(other, PMString("unchanged"));
}

}  // namespace
