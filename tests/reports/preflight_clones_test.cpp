#include "reports/preflight_clones.h"

#include <gtest/gtest.h>

#include "host/base/idfile.h"
#include "host/db/uid_ref.h"

namespace {

TEST(PreflightClonesTest, NoItemIsACloneUntilATestStandsIn) {
  const UIDRef item(nullptr, UID{5});
  EXPECT_EQ(GetCloneFlagOfItem(item), 0);
  SetGetCloneFlagOfItemForTesting(
      [](const UIDRef& asked) { return asked.GetUID() == UID{5} ? 1 : 0; });
  EXPECT_EQ(GetCloneFlagOfItem(item), 1);
  EXPECT_EQ(GetCloneFlagOfItem(UIDRef(nullptr, UID{6})), 0);
  SetGetCloneFlagOfItemForTesting(nullptr);
  EXPECT_EQ(GetCloneFlagOfItem(item), 0);
}

TEST(PreflightClonesTest, NoCloneIsPlacedOrAlignedUntilATestStandsIn) {
  const UIDRef frame(nullptr, UID{5});
  const IDFile file = IDFile::FromUtf8("C:\\art\\logo.tif");
  UIDRef placed;
  EXPECT_EQ(ApplyPreflightCloneForPicture(frame, file, &placed), 0);
  // An answer of 0 comes with the out reference left invalid.
  EXPECT_FALSE(placed.IsValid());
  AlignItemWithPreflightOriginal(frame);

  SetApplyPreflightCloneForPictureForTesting([](const UIDRef& f, const IDFile&, UIDRef* out) {
    // The out pointer may be null, as in the last call of this test, so it is checked before the
    // write.
    if (out) *out = UIDRef(f.GetDataBase(), UID{9});
    return 1;
  });
  std::int32_t aligned = 0;
  SetAlignItemWithPreflightOriginalForTesting([&](const UIDRef&) { ++aligned; });
  EXPECT_EQ(ApplyPreflightCloneForPicture(frame, file, &placed), 1);
  EXPECT_EQ(placed.GetUID(), UID{9});
  AlignItemWithPreflightOriginal(frame);
  EXPECT_EQ(aligned, 1);
  SetApplyPreflightCloneForPictureForTesting(nullptr);
  SetAlignItemWithPreflightOriginalForTesting(nullptr);
  EXPECT_EQ(ApplyPreflightCloneForPicture(frame, file, nullptr), 0);
}

}  // namespace
