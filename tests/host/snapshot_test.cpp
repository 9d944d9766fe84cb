#include "host/layout/snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/layout/clipboard.h"
#include "host/layout/placement.h"
#include "host/layout/tiff.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "host/text/text_attributes.h"
#include "platform/system.h"

namespace {

using host::ReadTiff;
using host::TiffImage;

class SnapshotTest : public ::testing::Test {
 protected:
  SnapshotTest() {
    frame_ = doc_.AddTextFrame(PMRect(10, 20, 110, 70), u"Hi there");
    doc_.ApplyRealNumber(doc_.StoryOf(frame_), 0, 8, kTextAttrPointSizeBoss, 14);
    InterfacePtr<IGraphicAttributes> attributes = InstantiateUID<IGraphicAttributes>(frame_);
    GraphicAttributes values = attributes->Get();
    values.fillColor = Utils<ISwatchUtils>()->GetSwatchUID(PMString("Magenta"), doc_.database());
    values.fillTint = 20;
    attributes->Set(values);
    doc_.Clean();
  }
  ~SnapshotTest() override { platform::ResetTestValues(); }

  SnapshotUtils SnapshotOf(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(item);
    return SnapshotUtils(
        geometry->GetStrokeBoundingBox(PageItemUtils::GetInnerToSpreadMatrix(item)), PMMatrix(),
        item);
  }
  InterfacePtr<IClipboardController> Controller() {
    return InterfacePtr<IClipboardController>(GetExecutionContextSession(),
                                              IID_ICLIPBOARDCONTROLLER);
  }
  void PutOnSystemClipboard(std::vector<std::uint8_t> block) {
    ASSERT_TRUE(platform::OpenClipboard());
    platform::EmptyClipboard();
    platform::SetClipboardData(kTIFFExternalFlavor, std::move(block));
    platform::CloseClipboard();
  }

  host::testing::TestSession session_;
  host::testing::DocumentBuilder doc_;
  UIDRef frame_;
};

// The image is the frame's area, one pixel a point, in its fill at its tint; its description
// says what it shows.
TEST_F(SnapshotTest, ABaselineTiffOfTheBoundsRecordsWhatItShows) {
  const SnapshotUtils snapshot = SnapshotOf(frame_);
  ASSERT_EQ(snapshot.GetStatus(), kSuccess);
  MemoryWriteStream out;
  ASSERT_EQ(snapshot.ExportImage(&out, kTIFFExportFilterBoss), kSuccess);

  TiffImage image;
  ASSERT_TRUE(ReadTiff(out.Bytes().data(), out.Bytes().size(), &image));
  EXPECT_EQ(image.width, 100u);
  EXPECT_EQ(image.height, 50u);
  EXPECT_EQ(image.samplesPerPixel, 3);
  EXPECT_DOUBLE_EQ(image.xResolution, 72);
  host::SnapshotDescription shown;
  ASSERT_TRUE(host::ParseSnapshotDescription(image.description, &shown)) << image.description;
  EXPECT_EQ(shown.fill, "Magenta");
  EXPECT_DOUBLE_EQ(shown.tint, 20);
  EXPECT_DOUBLE_EQ(shown.size, 14);
  EXPECT_EQ(shown.text, "Hi there");
  // The last pixel: Magenta at 20 percent on white.
  const std::size_t end = out.Bytes().size();
  EXPECT_EQ(std::vector<std::uint8_t>(out.Bytes().begin() + static_cast<std::ptrdiff_t>(end - 3),
                                      out.Bytes().end()),
            (std::vector<std::uint8_t>{255, 204, 255}));
}

// What a snapshot cannot be taken of, and exports that cannot be written.
TEST_F(SnapshotTest, StatusAndExportFailures) {
  struct Case {
    const char* what;
    PMRect bounds;
    PMReal scale;
    bool validItem;
  };
  const Case cases[] = {
      {"empty bounds", PMRect(10, 10, 10, 50), 1.0, true},
      {"no scale", PMRect(0, 0, 100, 50), 0.0, true},
      {"no item", PMRect(0, 0, 100, 50), 1.0, false},
      {"too many pixels", PMRect(0, 0, 20000, 20000), 1.0, true},
  };
  for (const Case& c : cases) {
    const SnapshotUtils snapshot(c.bounds, PMMatrix(), c.validItem ? frame_ : UIDRef(), c.scale,
                                 c.scale);
    EXPECT_NE(snapshot.GetStatus(), kSuccess) << c.what;
    MemoryWriteStream out;
    EXPECT_NE(snapshot.ExportImage(&out, kTIFFExportFilterBoss), kSuccess) << c.what;
  }

  const SnapshotUtils snapshot = SnapshotOf(frame_);
  std::vector<std::uint8_t> small(1000);
  PointerWriteStream cut(small.data(), small.size());
  EXPECT_EQ(snapshot.ExportImage(&cut, kTIFFExportFilterBoss), kFailure);
  EXPECT_EQ(cut.GetStreamState(), IPMStream::kStreamStateFailure);

  session_.session().SetCreateObjectFails(kTIFFExportFilterBoss, true);
  MemoryWriteStream out;
  EXPECT_EQ(snapshot.ExportImage(&out, kTIFFExportFilterBoss), kFailure);
  EXPECT_TRUE(out.Bytes().empty());
  session_.session().SetCreateObjectFails(kTIFFExportFilterBoss, false);
}

std::vector<std::uint8_t> Tiff(std::uint32_t width, std::uint32_t height, double resolution,
                               const std::string& description) {
  MemoryWriteStream out;
  EXPECT_TRUE(host::WriteTiff(&out, width, height, resolution, description, {0, 0, 0}));
  return out.Bytes();
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The reader takes baseline images only and never reads past the bytes.
TEST_F(SnapshotTest, TheReaderRefusesWhatIsNoBaselineTiff) {
  const std::vector<std::uint8_t> good = Tiff(4, 3, 144, "x");
  TiffImage image;
  ASSERT_TRUE(ReadTiff(good.data(), good.size(), &image));
  EXPECT_DOUBLE_EQ(image.yResolution, 144);
  // The directory of the writer's image: 13 entries from offset 10, 12 bytes each.
  auto entry = [](int n) { return static_cast<std::size_t>(10 + 12 * n); };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"too short", {'I', 'I', 42, 0}});
  cases.push_back({"no byte-order mark", good});
  cases.back().bytes[0] = 'X';
  cases.push_back({"another version", good});
  cases.back().bytes[2] = 43;
  cases.push_back({"directory outside", good});
  Put32(cases.back().bytes, 4, 1u << 30);
  cases.push_back({"cut before the pixels", {good.begin(), good.end() - 1}});
  cases.push_back({"compressed", good});
  cases.back().bytes[entry(3) + 8] = 5;
  cases.push_back({"strip outside", good});
  Put32(cases.back().bytes, entry(6) + 8, 0xFFFFFFF0u);
  cases.push_back({"no width", good});
  cases.back().bytes[entry(0)] = 0;  // tag 256 becomes 0
  cases.back().bytes[entry(0) + 1] = 0;
  cases.push_back({"zero height", good});
  Put32(cases.back().bytes, entry(1) + 8, 0);
  cases.push_back({"value outside", good});
  Put32(cases.back().bytes, entry(5) + 4, 0x40000000u);  // the description's count
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadTiff(c.bytes.data(), c.bytes.size(), &image)) << c.what;
  }

  // A big-endian grey image of 2 x 1 pixels with its strip inline.
  const std::vector<std::uint8_t> motorola = {
      'M', 'M', 0, 42, 0, 0, 0, 8,               // header
      0,   5,                                    // five entries
      1,   0,   0, 3,  0, 0, 0, 1, 0, 2, 0, 0,   // width 2
      1,   1,   0, 3,  0, 0, 0, 1, 0, 1, 0, 0,   // height 1
      1,   6,   0, 3,  0, 0, 0, 1, 0, 1, 0, 0,   // black is zero
      1,   17,  0, 4,  0, 0, 0, 1, 0, 0, 0, 74,  // strip at 74
      1,   23,  0, 4,  0, 0, 0, 1, 0, 0, 0, 2,   // of 2 bytes
      0,   0,   0, 0,  9, 9};
  ASSERT_TRUE(ReadTiff(motorola.data(), motorola.size(), &image));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.bitsPerSample, 1);
  EXPECT_DOUBLE_EQ(image.xResolution, 72);
}

// Told that the system clipboard changed (the controller's operation 36), the controller takes
// its TIFF in as one image of the image's natural size, which says what it shows.
TEST_F(SnapshotTest, TheClipboardsTiffBecomesOneImage) {
  PutOnSystemClipboard(Tiff(144, 72, 144, "fill=Black\ntint=20\nsize=9\ntext=ok"));
  Controller()->SetSystemClipboardChanged(1);
  ASSERT_TRUE(Controller()->CanPaste());
  ASSERT_EQ(Controller()->PrepareForPaste(), kSuccess);
  InterfacePtr<IPMUnknown> data(Controller()->QueryClipboardData());
  InterfacePtr<IPageItemScrapData> scrap(data, IID_IPAGEITEMSCRAPDATA);
  ASSERT_TRUE(scrap);
  const UIDList items = scrap->GetItemList();
  ASSERT_EQ(items.Length(), 1);
  EXPECT_EQ(items.GetDataBase()->GetClass(items.At(0)), kContentItemBoss);
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(items.GetRef(0));
  EXPECT_EQ(geometry->GetPathBoundingBox(), PMRect(0, 0, 72, 36));
  InterfacePtr<IImageData> info = InstantiateUID<IImageData>(items.GetRef(0));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Get().format, "TIFF");
  EXPECT_EQ(info->Get().width, 144u);
  EXPECT_EQ(info->Get().height, 72u);
  EXPECT_DOUBLE_EQ(info->Get().xResolution, 144);
  EXPECT_EQ(info->Get().description.GetUtf8String(), "fill=Black\ntint=20\nsize=9\ntext=ok");

  // A damaged TIFF leaves the clipboard holding nothing.
  std::vector<std::uint8_t> damaged = Tiff(4, 4, 72, "");
  damaged.resize(20);
  PutOnSystemClipboard(damaged);
  Controller()->SetSystemClipboardChanged(1);
  EXPECT_EQ(Controller()->PrepareForPaste(), kFailure);
  InterfacePtr<IPMUnknown> none(Controller()->QueryClipboardData());
  EXPECT_FALSE(none);
}

}  // namespace
