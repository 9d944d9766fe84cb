// examples/Sample.indd is the writer's own output for the document built here, so that
// opening it and saving a copy gives the same bytes. After a deliberate change of the file
// format, write it anew with VTD_WRITE_SAMPLE=1 and review the difference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/file_utils.h"
#include "host/db/database.h"
#include "host/doc/document_list.h"
#include "host/doc/frames.h"
#include "host/doc/graphic_attributes.h"
#include "host/io/document_file.h"
#include "host/session/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "platform/paths.h"
#include "tests/host/sample_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host::testing::SlugTag;

std::string SamplePath() {
  return std::string(VTD_EXAMPLES_DIR) + "/Sample.indd";
}

// A kind-0 variable link with a key and no names, notes, flags or aux keys.
Bytes LinkBlob(const std::string& key) {
  std::string items;
  auto item = [&items](const std::string& tag, const std::string& value) {
    const std::size_t length = 2 + 1 + tag.size() + 1 + value.size();
    items += {static_cast<char>(length >> 8), static_cast<char>(length)};
    items += static_cast<char>(tag.size()) + tag;
    items += static_cast<char>(value.size()) + value;
  };
  item("ky.r1", key);
  for (const char* tag : {"sc.r1", "er.r1", "rl.r1", "sr.r1"}) item(tag, "");
  const std::size_t total = 8 + items.size();
  std::string blob = {0, 0, static_cast<char>(total >> 8), static_cast<char>(total), 0, 1, 0, 0};
  blob += items;
  return Bytes(blob.begin(), blob.end());
}

Bytes LittleEndian(std::initializer_list<std::uint32_t> values) {
  Bytes bytes;
  for (std::uint32_t value : values) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return bytes;
}

// The document's settings chunk: numbers zero, the definition named "Sample Data".
Bytes DocSettings() {
  Bytes chunk(620, 0);
  const std::string name = "Sample Data";
  chunk[60] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), chunk.begin() + 61);
  return chunk;
}

// The stored form of a table data-tag attribute: its stamp, the four strings (each a
// 32-bit count of UTF-16 units and the units) and its data, little-endian.
Bytes TableTagStream(std::uint32_t stamp, const std::string& data) {
  Bytes bytes = LittleEndian({stamp});
  for (const std::string text : {"Rastelmo", "Highlight", "Green", "Spare"}) {
    const Bytes count = LittleEndian({static_cast<std::uint32_t>(text.size())});
    bytes.insert(bytes.end(), count.begin(), count.end());
    for (char c : text) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      bytes.push_back(0);
    }
  }
  const Bytes size = LittleEndian({static_cast<std::uint32_t>(data.size())});
  bytes.insert(bytes.end(), size.begin(), size.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::string SampleText() {
  host::testing::DocumentBuilder doc(2);
  doc.SetDocSlug({{SlugTag("ZRKs"), DocSettings()}});
  const UIDRef title = doc.AddFrame(PMRect(54, 54, 558, 126));
  doc.SetItemSlug(title, {{SlugTag("ZRKp"), LinkBlob("SKU-1001")}});
  GraphicAttributes outline;
  outline.strokeColor = InstantiateUID<ISwatchList>(doc.Workspace())->FindSwatch("Black");
  outline.strokeWeight = 1;
  InstantiateUID<IGraphicAttributes>(title)->Set(outline);
  const UIDRef picture = doc.AddFrame(PMRect(54, 144, 306, 396));
  doc.SetItemSlug(picture,
                  {{SlugTag("ZRKp"), LinkBlob("SKU-1001")}, {SlugTag("zrkM"), LittleEndian({1})}});
  ClipSettings clip;
  clip.type = 1;
  clip.threshold = 25;
  InstantiateUID<IClipSettings>(doc.AddContent(picture, PMRect(0, 0, 252, 252)))->Set(clip);
  const UIDRef group = doc.AddGroup(PMRect(324, 144, 558, 396));
  const UIDRef left = doc.AddFrameTo(group, PMRect(0, 0, 117, 252));
  const UIDRef right = doc.AddFrameTo(group, PMRect(117, 0, 234, 252));
  doc.SetItemSlug(left, {{SlugTag("zrkK"), LittleEndian({0, 0})}});
  doc.SetItemSlug(right, {{SlugTag("zrkK"), LittleEndian({0, 1})}});
  InstantiateUID<IItemLockData>(group)->SetLock(true);
  doc.AddMaster(1, doc.MasterSpread().GetUID());
  const UIDRef price = doc.AddFrame(PMRect(54, 54, 306, 126), 1);
  doc.SetItemSlug(price, {{SlugTag("ZRKp"), LinkBlob("SKU-1002")}}, IID_IPAGEITEMDATASTORE,
                  "Tallivo");
  // A story with a tagged key, and a table with a tagged price cell and a table rule.
  const UIDRef story = doc.AddStory(u"Widget SKU-1001 at 12.50\rPrices:");
  doc.AddTag(story, 7, 8, 1, LinkBlob("SKU-1001"));
  const UIDRef table = doc.AddTable(story, 32, 2, 2, {u"Item", u"Price", u"Widget", u"12.50"});
  doc.AddTag(story, doc.CellStart(table, 1, 1), 5, 2, LinkBlob("SKU-1001"));
  doc.SetTableOverride(
      table, ClassID(0xE2C19),
      TableTagStream(3, R"({"version":1,"varTableAttrRec":{"varTableCritList":[{"item":1,)"
                        R"("arg":"","context":0}],"varTableActionList":[{"item":2,"arg":"",)"
                        R"("context":0}]}})"));
  std::string text, error;
  EXPECT_TRUE(host::WriteDocumentJson(*doc.database(), text, error)) << error;
  return text;
}

TEST(IoSampleTest, TheSampleIsWhatTheWriterWritesForItsDocument) {
  host::testing::TestSession test;
  sample_file::ExpectSampleFile(SamplePath(), SampleText());
}

TEST(IoSampleTest, ACopyOfTheOpenedSampleIsByteIdentical) {
  host::testing::TestSession test;
  host::DocumentList& docs = test.session().Documents();
  IDocument* sample = docs.OpenDocument(IDFile::FromUtf8(platform::FromNativePath(SamplePath())));
  ASSERT_NE(sample, nullptr) << docs.LastError();
  EXPECT_EQ(sample->GetName().GetUtf8String(), "Sample.indd");
  ASSERT_EQ(docs.SaveACopy(sample, IDFile::FromUtf8("C:\\Sample copy.indd")), kSuccess)
      << docs.LastError();
  EXPECT_EQ(sample_file::ReadNative(test.userFolder() + "/Sample copy.indd"),
            sample_file::ReadNative(SamplePath()));
}

}  // namespace
