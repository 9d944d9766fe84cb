#include "links/data_tag_table_attr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/links/table_tag_fixture.h"

namespace {

using table_tag_test::Bytes;
using table_tag_test::NewTableTag;
using table_tag_test::StreamOf;
using table_tag_test::TableTagTest;

void Put32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The stored form, written out by hand: stamp, the four strings (a count of UTF-16 units
// and the units), the size and the data, little-endian.
Bytes StoredForm(std::uint32_t stamp, const std::vector<std::string>& strings, std::uint32_t size,
                 const std::string& data) {
  Bytes bytes;
  Put32(bytes, stamp);
  for (const std::string& text : strings) {
    Put32(bytes, static_cast<std::uint32_t>(text.size()));
    for (char c : text) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
  }
  Put32(bytes, size);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

const std::vector<std::string> kStrings = {"Rastelmo", "Highlight", "Green", "Spare"};

// A new attribute that reads the bytes; the stream is left for the test to look at.
InterfacePtr<IQVLDataTagTableAttr> ReadBack(MemoryReadStream& read) {
  InterfacePtr<IQVLDataTagTableAttr> tag = NewTableTag(9, "old");
  for (const host::PersistentInterface& p : host::PersistentInterfacesOf(tag))
    p.implementation->ReadWrite(&read);
  return tag;
}

std::string Data(const IQVLDataTagTableAttr* tag) {
  return std::string(static_cast<const char*>(tag->GetData()),
                     static_cast<std::size_t>(tag->GetDataSize()));
}

using DataTagTableAttrTest = TableTagTest;

TEST_F(DataTagTableAttrTest, TheStoredFormKeepsStampStringsAndDataByteForByte) {
  const std::string data("{\"a\":\0\x01\xFF}", 9);
  InterfacePtr<IQVLDataTagTableAttr> tag = NewTableTag(0x01020304, data);
  const Bytes stream = StreamOf(tag);
  EXPECT_EQ(stream, StoredForm(0x01020304, kStrings, 9, data));

  MemoryReadStream read(stream.data(), stream.size());
  InterfacePtr<IQVLDataTagTableAttr> back = ReadBack(read);
  EXPECT_EQ(read.GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(back->GetStamp(), 0x01020304u);
  EXPECT_EQ(back->GetDescription().GetUtf8String(), "<Rastelmo_Highlight_Green_Spare>");
  EXPECT_EQ(Data(back), data);
  EXPECT_EQ(StreamOf(back), stream);
}

TEST_F(DataTagTableAttrTest, NoDataIsWrittenAsSizeZeroAndReadsBackAsAnEmptyBlock) {
  InterfacePtr<IQVLDataTagTableAttr> tag = NewTableTag(5, "abc");
  tag->SetData(nullptr);
  EXPECT_EQ(tag->GetDataSize(), 0);
  EXPECT_EQ(tag->CopyData(), nullptr);
  const Bytes stream = StreamOf(tag);
  EXPECT_EQ(stream, StoredForm(5, kStrings, 0, ""));

  MemoryReadStream read(stream.data(), stream.size());
  InterfacePtr<IQVLDataTagTableAttr> back = ReadBack(read);
  EXPECT_EQ(read.GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(back->GetDataSize(), 0);
  EXPECT_NE(back->GetData(), nullptr);
}

TEST_F(DataTagTableAttrTest, ADamagedSizeReadsAsAnEmptyBlockWithoutReadingPastTheStream) {
  const std::size_t sizeAt = StoredForm(0, kStrings, 0, "").size() - 4;
  struct Case {
    std::uint32_t size;
    std::string data;
  };
  for (const Case& c :
       {Case{0xFFFFFFFF, "xy"}, Case{3, "xy"}, Case{0x7FFFFFFF, ""}, Case{0x80000000, "xyz"}}) {
    SCOPED_TRACE(c.size);
    const Bytes stream = StoredForm(7, kStrings, c.size, c.data);
    MemoryReadStream read(stream.data(), stream.size());
    InterfacePtr<IQVLDataTagTableAttr> back = ReadBack(read);
    EXPECT_EQ(read.GetStreamState(), IPMStream::kStreamStateGood);
    EXPECT_EQ(read.GetPosition(), static_cast<std::int64_t>(sizeAt + 4));
    EXPECT_EQ(back->GetStamp(), 7u);
    EXPECT_EQ(back->GetDataSize(), 0);
    EXPECT_NE(back->GetData(), nullptr);
  }
  // A damaged string fails the stream, as the host's string reader does.
  Bytes cut = StoredForm(7, kStrings, 0, "");
  cut.resize(10);
  MemoryReadStream read(cut.data(), cut.size());
  ReadBack(read);
  EXPECT_EQ(read.GetStreamState(), IPMStream::kStreamStateFailure);
}

TEST_F(DataTagTableAttrTest, EmptyStringsDescribeAsThreeUnderscoresAndTheReportAnswersScope3) {
  InterfacePtr<IQVLDataTagTableAttr> tag(
      CreateObject2<IQVLDataTagTableAttr>(kQVLDataTagTableAttrBoss));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->GetDescription().GetUtf8String(), "<___>");
  EXPECT_EQ(tag->GetStamp(), 0u);
  EXPECT_EQ(tag->GetData(), nullptr);
  InterfacePtr<ITableAttrReport> report(tag, IID_ITABLEATTRREPORT);
  ASSERT_TRUE(report);
  PMString words("x");
  report->AppendDescription(words);
  EXPECT_EQ(words.GetUtf8String(), "x");
  EXPECT_EQ(report->GetScope(), 3);
  EXPECT_FALSE(report->IsShown());
}

TEST_F(DataTagTableAttrTest, ATableKeepsItsTagThroughItsOverridesAndUndo) {
  SetTag(table_, 3, "rules");
  EXPECT_EQ(TagOf(table_), "3 <Rastelmo_Highlight_Green_Spare> 72756C6573");

  AttributeBossList list;
  ASSERT_TRUE(list.ApplyAttribute(NewTableTag(4, "new", "Tallivo")));
  InterfacePtr<ITableAttrModifier> modifier = InstantiateUID<ITableAttrModifier>(table_);
  ASSERT_EQ(modifier->ApplyOverrides(list), kSuccess);
  EXPECT_EQ(TagOf(table_), "4 <Tallivo_Highlight_Green_Spare> 6E6577");
  ASSERT_TRUE(db()->Undo());
  EXPECT_EQ(TagOf(table_), "3 <Rastelmo_Highlight_Green_Spare> 72756C6573");
}

}  // namespace
