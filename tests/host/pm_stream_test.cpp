/*
 * Checks the rules that the file, memory and pointer streams follow for transfers, seeks and
 * states. A transfer returns how many bytes moved, and a seek returns the new position or -1. A
 * byte read that runs short ends in the EOF state, from which a seek recovers; a cut integer or a
 * write beyond a fixed block puts the stream in the failure state, which is final.
 */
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
  // Puts the file in the user folder, which the streams see as drive C:.
  void WriteNative(const std::string& relative, const std::string& bytes) {
    std::ofstream(session_.userFolder() + "/" + relative, std::ios::binary) << bytes;
  }

  host::testing::TestSession session_;
};

TEST_F(FileStreamTest, ReadsTheFileToItsEndAndAgainAfterASeek) {
  // The length is given because the bytes include a NUL, where a plain literal would end.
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
  // A seek back from the end, 7 - 2 = 5, also clears the EOF state, so reading can go on.
  EXPECT_EQ(stream->Seek(-2, IPMStream::kSeekFromCurrent), 5);
  EXPECT_EQ(stream->GetStreamState(), IPMStream::kStreamStateGood);
  EXPECT_EQ(stream->XferByte(buffer, 2), 2);
  EXPECT_EQ(buffer[0], '\r');
  EXPECT_EQ(stream->Seek(-1, IPMStream::kSeekFromStart), -1);
  // The refused seek leaves the position where the last read ended, 5 + 2 = 7.
  EXPECT_EQ(stream->GetPosition(), 7);
}

TEST_F(FileStreamTest, AFileThatCannotBeOpenedGivesNoStream) {
  fs::create_directories(session_.userFolder() + "/folder");
  for (const char* path : {"C:\\missing.txt", "C:\\folder", "D:\\a.bin", ""}) {
    EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile::FromUtf8(path)), nullptr) << path;
  }
  // A path cut short at a NUL would name another file.
  WriteNative("a", "x");
  // The six units are C, :, \, a, NUL and b. The file "a" was written just before, so a path cut
  // at the NUL would open it and the test would notice.
  EXPECT_EQ(StreamUtil::CreateFileStreamRead(IDFile(WideString(std::u16string(u"C:\\a\0b", 6)))),
            nullptr);
}

TEST(MemoryStreamTest, AReadStopsAtTheEndOfItsBytes) {
  const char bytes[] = "hello";
  // The length 5 leaves out the literal's closing NUL.
  MemoryReadStream stream(bytes, 5);
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(stream.XferByte(buffer, 3), 3);
  EXPECT_EQ(stream.GetStreamState(), IPMStream::kStreamStateGood);
  // Three of the five bytes are gone, so a request for 8 moves the last 2 and sets EOF.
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
  // Seeking past the end is allowed when writing. The write at 5 then fills offsets 3 and 4 with
  // zeros and makes the size 6.
  EXPECT_EQ(stream.Seek(5, IPMStream::kSeekFromStart), 5);
  std::uint8_t z = 'z';
  stream.XferByte(z);
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0, 'z'}));
  EXPECT_EQ(stream.Seek(-6, IPMStream::kSeekFromEnd), 0);
  // Overwriting at the start replaces the 'a' and does not change the size.
  EXPECT_EQ(stream.XferByte(text + 2, 1), 1);
  EXPECT_EQ(stream.Bytes()[0], 'c');
  EXPECT_EQ(stream.Bytes().size(), 6u);
}

TEST(MemoryStreamTest, IntegersTravelLittleEndianAndBack) {
  MemoryWriteStream out;
  std::int16_t small = -2;
  std::int32_t word = 0x12345678;
  std::int32_t lowest = INT32_MIN;
  EXPECT_EQ(out.XferInt16(small), -2);
  out.XferInt32(word);
  out.XferInt32(lowest);
  // The low byte comes first whatever the machine's own order: -2 is FE FF, and INT32_MIN is 00 00
  // 00 80.
  EXPECT_EQ(out.Bytes(),
            (std::vector<std::uint8_t>{0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0x80}));

  MemoryReadStream in(out.Bytes().data(), out.Bytes().size());
  std::int16_t readSmall = 0;
  std::int32_t readWord = 0, readLowest = 0;
  EXPECT_EQ(in.XferInt16(readSmall), -2);
  EXPECT_EQ(in.XferInt32(readWord), 0x12345678);
  EXPECT_EQ(in.XferInt32(readLowest), INT32_MIN);
  // The three integers use up exactly the 10 bytes. Reaching the end is not yet EOF; only asking
  // for more than is left changes the state.
  EXPECT_EQ(in.GetStreamState(), IPMStream::kStreamStateGood);
}

TEST(MemoryStreamTest, AnIntegerCutShortFailsTheStreamAndReadsAsZero) {
  const std::uint8_t bytes[] = {1, 2, 3};
  MemoryReadStream in(bytes, sizeof bytes);
  std::int32_t word = 77;
  // Three bytes are left for a four-byte integer. They are used up, but the value becomes 0 and
  // not a number made from part of its bytes, and the old 77 is overwritten.
  EXPECT_EQ(in.XferInt32(word), 0);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(in.GetStreamState(), IPMStream::kStreamStateFailure);
  EXPECT_EQ(in.GetPosition(), 3);
  // A failed stream stays failed: nothing more is read, and no seek brings it back.
  std::int16_t small = 5;
  EXPECT_EQ(in.XferInt16(small), 0);
  EXPECT_EQ(in.Seek(0, IPMStream::kSeekFromStart), -1);
}

// Writes stop at the block's end and say so; the end of what was written is where a seek to
// the end lands, and a read over those bytes gives them back.
TEST(PointerStreamTest, WritesStopAtTheBlocksEndAndFailTheStream) {
  // The block has 8 bytes but the stream is told of 6, so the last two must still be EE at the
  // end.
  std::vector<std::uint8_t> block(8, 0xEE);
  std::unique_ptr<IPMStream> out = StreamUtil::CreatePointerStreamWrite(block.data(), 6);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->IsWriting());
  std::uint8_t bytes[] = {1, 2, 3, 4};
  EXPECT_EQ(out->XferByte(bytes, 4), 4);
  // The end is what has been written, 4, and not the size of the block.
  EXPECT_EQ(out->Seek(0, IPMStream::kSeekFromEnd), 4);
  EXPECT_EQ(out->Seek(1, IPMStream::kSeekFromStart), 1);
  EXPECT_EQ(out->XferByte(bytes, 2), 2);  // overwrites inside what was written
  EXPECT_EQ(out->Seek(0, IPMStream::kSeekFromEnd), 4);
  EXPECT_EQ(out->XferByte(bytes, 4), 2);  // two fit
  EXPECT_EQ(out->GetStreamState(), IPMStream::kStreamStateFailure);
  EXPECT_EQ(out->XferByte(bytes, 1), 0);
  EXPECT_EQ(out->Seek(0, IPMStream::kSeekFromEnd), -1);
  // The first write gives 1 2 3 4, the second puts 1 2 at offset 1 for 1 1 2 4, and the last adds
  // the 1 2 that still fit.
  EXPECT_EQ(block, (std::vector<std::uint8_t>{1, 1, 2, 4, 1, 2, 0xEE, 0xEE}));

  std::unique_ptr<IPMStream> in = StreamUtil::CreatePointerStreamRead(block.data(), 6);
  ASSERT_TRUE(in);
  std::uint8_t read[8] = {};
  EXPECT_EQ(in->XferByte(read, 8), 6);
  EXPECT_EQ(in->GetStreamState(), IPMStream::kStreamStateEOF);
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + 6),
            std::vector<std::uint8_t>(block.begin(), block.begin() + 6));
  EXPECT_EQ(in->Seek(2, IPMStream::kSeekFromStart), 2);
  EXPECT_EQ(in->Seek(7, IPMStream::kSeekFromStart), -1);
  std::int32_t value = 0;
  // The bytes at offsets 2 to 5 are 02 04 01 02, which read low byte first give 0x02010402.
  EXPECT_EQ(in->XferInt32(value), 0x02010402);

  // A null block gives no stream, even with a size that is not zero.
  EXPECT_FALSE(StreamUtil::CreatePointerStreamWrite(nullptr, 4));
  EXPECT_FALSE(StreamUtil::CreatePointerStreamRead(nullptr, 4));
}

// A seek past what was written, inside the block, and a write there leave the gap as the
// block held it; a seek past the block fails.
TEST(PointerStreamTest, ASeekInsideTheBlockLeavesTheGapAsItWas) {
  std::vector<std::uint8_t> block(6, 0xEE);
  PointerWriteStream out(block.data(), block.size());
  // Nothing is written yet, but offset 3 is inside the 6 bytes, so the seek is allowed.
  EXPECT_EQ(out.Seek(3, IPMStream::kSeekFromStart), 3);
  std::uint8_t byte = 7;
  out.XferByte(byte);
  // The skipped bytes count as written: one byte at offset 3 puts the end at 4. Unlike in the
  // memory stream, they are not set to zero.
  EXPECT_EQ(out.Seek(0, IPMStream::kSeekFromEnd), 4);
  EXPECT_EQ(out.Seek(7, IPMStream::kSeekFromStart), -1);
  EXPECT_EQ(block, (std::vector<std::uint8_t>{0xEE, 0xEE, 0xEE, 7, 0xEE, 0xEE}));
}

}  // namespace
