#include "host/base/pm_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/idfile.h"
#include "host/testing/test_session.h"

namespace {

namespace fs = std::filesystem;

class FileStreamTest : public ::testing::Test {
 protected:
  void WriteNative(const std::string& relative, const std::string& bytes) {
    std::ofstream(session_.userFolder() + "/" + relative, std::ios::binary) << bytes;
  }

  host::testing::TestSession session_;
};

TEST_F(FileStreamTest, ReadsTheFileToItsEndAndAgainAfterASeek) {
  WriteNative("a.bin", std::string("ab\0cd\r\n", 7));
  std::unique_ptr<IPMStream> stream =
      StreamUtil::CreateFileStreamRead(IDFile::FromUtf8("C:\\a.bin"));
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->IsReading());
  EXPECT_FALSE(stream->IsWriting());

  std::uint8_t byte = 0;
  EXPECT_EQ(stream->XferByte(byte), 'a');
  std::uint8_t buffer[16] = {};
  // Bytes come as they are: no line-end translation, a zero byte is a byte.
  EXPECT_EQ(stream->XferByte(buffer, 16), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), std::string("b\0cd\r\n", 6));
  EXPECT_EQ(stream->GetStreamState(), IPMStream::kStreamStateEOF);
  EXPECT_EQ(stream->XferByte(buffer, 1), 0);  // nothing more moves at the end

  EXPECT_EQ(stream->Seek(0, IPMStream::kSeekFromEnd), 7);
  EXPECT_EQ(stream->Seek(-2, IPMStream::kSeekFromCurrent), 5);
  EXPECT_EQ(stream->GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(stream->XferByte(buffer, 2), 2);
  EXPECT_EQ(buffer[0], '\r');
  EXPECT_EQ(stream->Seek(-1, IPMStream::kSeekFromStart), -1);
  EXPECT_EQ(stream->GetPosition(), 7);
}

TEST_F(FileStreamTest, AFileThatCannotBeOpenedGivesNoStream) {
  fs::create_directories(session_.userFolder() + "/folder");
  for (const char* path : {"C:\\missing.txt", "C:\\folder", "D:\\a.bin", ""}) {
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile::FromUtf8(path)), nullptr) << path;
  }
  // A path cut short at a NUL would name another file.
  WriteNative("a", "x");
  EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(WideString(std::u16string(u"C:\\a\0b", 6)))),
            nullptr);
}

TEST(MemoryStreamTest, AReadStopsAtTheEndOfItsBytes) {
  const char bytes[] = "hello";
  MemoryReadStream stream(bytes, 5);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(stream.XferByte(buffer, 3), 3);
  EXPECT_EQ(stream.GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(stream.XferByte(buffer, 8), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "lo");
  EXPECT_EQ(stream.GetStreamState(), IPMStream::kStreamStateEOF);
  EXPECT_EQ(stream.Seek(6, IPMStream::kSeekFromStart), -1);  // beyond the bytes
  EXPECT_EQ(stream.Seek(1, IPMStream::kSeekFromStart), 1);
  EXPECT_EQ(stream.XferByte(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'e');
}

TEST(MemoryStreamTest, AWriteGrowsTheBlockAndZeroFillsAGap) {
  MemoryWriteStream stream;
  EXPECT_TRUE(stream.IsWriting());
  std::uint8_t text[] = {'a', 'b', 'c'};
  EXPECT_EQ(stream.XferByte(text, 3), 3);
  EXPECT_EQ(stream.Seek(5, IPMStream::kSeekFromStart), 5);
  std::uint8_t z = 'z';
  stream.XferByte(z);
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0, 'z'}));
  EXPECT_EQ(stream.Seek(-6, IPMStream::kSeekFromEnd), 0);
  EXPECT_EQ(stream.XferByte(text + 2, 1), 1);
  EXPECT_EQ(stream.Bytes()[0], 'c');
  EXPECT_EQ(stream.Bytes().size(), 6u);
}

}  // namespace
