/*
 * Checks the file layer from two sides: tests prepare and inspect files natively with the standard
 * library, and call the layer itself with Windows paths, so neither side vouches for itself. Most
 * calls take an incoming error as their last argument, return the layer's own code and put an
 * errno value in an optional out parameter, and many tests preset these outputs to odd values to
 * tell written from untouched. Files opened through the fixture's helper are closed after the
 * test. A second fixture covers path strings held in session memory and requires that they are all
 * freed, while splitting and converting paths need no session.
 */
#include "core/file_layer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/pstring.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Every test works in C:\t, a folder of the test's own drive C:.
class FileLayerTest : public ::testing::Test {
 protected:
  // The session is a member, so its user folder is known before this runs. The folder must exist
  // first, because WriteNative does not check its stream and would fail silently.
  void SetUp() override { fs::create_directories(Native("")); }
  // Runs before the members are destroyed, so the references are closed while the session still
  // exists.
  void TearDown() override {
    for (FileRefNum ref : open_) FileClose(ref);
  }

  // Native and Path name the same file for the two sides: "a.txt" is <user folder>/t/a.txt here
  // and C:\t\a.txt there. Subfolders take a forward slash in Native and a backslash in Path.
  std::string Native(const std::string& name) const { return session_.userFolder() + "/t/" + name; }
  static std::string Path(const std::string& name) { return "C:\\t\\" + name; }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the layer looks at it. An existing file is replaced, and binary mode keeps zero bytes and line
  // ends as given.
  void WriteNative(const std::string& name, const std::string& bytes) {
    std::ofstream(Native(name), std::ios::binary) << bytes;
  }
  // A missing file also gives an empty string, so tests that need to prove absence ask fs::exists
  // instead.
  std::string ReadNative(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Opens a file of the folder; closed after the test.
  FileRefNum Open(const std::string& name, std::int16_t permission = kFilePermReadWrite) {
    FileRefNum ref = kNoFileRef;
    std::int16_t sys = 0;
    // A failed open is reported but does not stop the test, which then goes on with kNoFileRef;
    // that value is not kept for closing.
    EXPECT_EQ(FileOpen(Path(name).c_str(), permission, &ref, &sys, 0), 0) << name;
    if (ref != kNoFileRef) open_.push_back(ref);
    return ref;
  }

  std::uint32_t Position(FileRefNum ref) {
    // The preset value keeps a call that writes nothing from passing as position 0.
    std::uint32_t position = 0xDEAD;
    EXPECT_EQ(FileGetPos(ref, &position, nullptr, 0), 0);
    return position;
  }

  host::testing::TestSession session_;
  // References that TearDown will close. A test that closes one itself must open it with FileOpen
  // directly, or it would be closed twice.
  std::vector<FileRefNum> open_;
};

// A plain i * 7 would repeat every 256 bytes and hide a misplaced piece. The i / 251 term shifts
// the sequence: byte 0 is 0, byte 256 is (1792 + 1) & 0xFF = 1, and byte 65,534, where a second
// piece starts, is 247.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// --- Files by reference ----------------------------------------------------------------

TEST_F(FileLayerTest, ReadAcrossPiecesGivesTheCountAndStopsAtTheEndWithoutError) {
  const std::string bytes = Pattern(300000);
  WriteNative("big.bin", bytes);
  const FileRefNum ref = Open("big.bin", kFilePermRead);

  // 200,000 bytes take three full pieces of 65,534 bytes and a fourth of 3,398.
  std::vector<char> buffer(200000);
  // The count goes in as the bytes wanted and comes back as the bytes moved.
  std::int32_t count = 200000;
  std::int16_t sys = 99;
  EXPECT_EQ(FileRead(ref, buffer.data(), &count, &sys, 0), 0);
  EXPECT_EQ(count, 200000);
  EXPECT_EQ(sys, 0);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), bytes.substr(0, 200000));
  EXPECT_EQ(Position(ref), 200000u);

  WriteNative("small.bin", Pattern(100));
  const FileRefNum small = Open("small.bin", kFilePermRead);
  // Asking for more than the file holds is a success: the call returns 0, the count drops to 100,
  // and the end of file shows in sys alone.
  count = 200000;
  EXPECT_EQ(FileRead(small, buffer.data(), &count, &sys, 0), 0);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(sys, kFileSysEOF);
  EXPECT_EQ(std::string(buffer.data(), 100), Pattern(100));

  // The position is now at the end of the small file. A read of zero bytes there must not report
  // the end of file, so sys goes from 99 to 0.
  count = 0;
  sys = 99;
  EXPECT_EQ(FileRead(small, buffer.data(), &count, &sys, 0), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sys, 0);
}

TEST_F(FileLayerTest, AFailedReadOrWriteAnswersItsErrorWithErrno) {
  WriteNative("a.txt", "abc");
  const FileRefNum readOnly = Open("a.txt", kFilePermRead);
  char buffer[4] = {'x', 'y', 'z', 0};
  std::int32_t count = 3;
  std::int16_t sys = 0;
  // The return value names the step that failed and sys gives the reason. The count falls from 3
  // to 0, so a caller cannot take the requested size for bytes written.
  EXPECT_EQ(FileWrite(readOnly, buffer, &count, &sys, 0), kFileWriteErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sys, EBADF);

  // The read-only reference to the same file is still open, so this also needs the layer to allow
  // two references to one file.
  const FileRefNum writeOnly = Open("a.txt", kFilePermWrite);
  count = 3;
  EXPECT_EQ(FileRead(writeOnly, buffer, &count, &sys, 0), kFileReadErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sys, EBADF);
}

TEST_F(FileLayerTest, WriteAcrossPiecesAndStopsAtAFullDisk) {
  // FileOpen does not create a file, so it has to be made first.
  ASSERT_EQ(FileCreate(Path("out.bin").c_str(), kFileCreator, kFileTypeBinary, nullptr, 0), 0);
  const FileRefNum ref = Open("out.bin");
  const std::string bytes = Pattern(200000);
  std::int32_t count = 200000;
  std::int16_t sys = 99;
  EXPECT_EQ(FileWrite(ref, bytes.data(), &count, &sys, 0), 0);
  EXPECT_EQ(count, 200000);
  EXPECT_EQ(sys, 0);
  // The file is read back while the reference is still open and unflushed, so the bytes must have
  // reached the system by the time FileWrite returns.
  EXPECT_EQ(ReadNative("out.bin"), bytes);

  // The disk fills 100 bytes on: the short write is an error, though errno says nothing.
  platform::SetWriteLimit(100);
  count = 200000;
  EXPECT_EQ(FileWrite(ref, bytes.data(), &count, &sys, 0), kFileWriteErr);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(sys, 0);
  // The 100 bytes are used up by the write before, so this one moves nothing at all and now the
  // system's own reason, ENOSPC, comes through.
  count = 10;
  EXPECT_EQ(FileWrite(ref, bytes.data(), &count, &sys, 0), kFileWriteErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sys, ENOSPC);
  // The limit is set by a free function and not on this reference, so it is lifted before the test
  // ends.
  platform::SetWriteLimit(std::nullopt);
}

TEST_F(FileLayerTest, OpenGivesThePermissionsAccessAndKeepsTheContent) {
  struct Case {
    std::int16_t permission;
    bool canRead;
    bool canWrite;
  };
  // Permissions 0 and 3 both give reading and writing, 2 gives writing alone, and the values 4 and
  // -1 fall back to reading alone.
  const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true},
                        {3, true, true}, {4, true, false}, {-1, true, false}};
  for (const Case& c : cases) {
    // Written afresh each round, because a round that may write puts a Z into the file. The
    // references of earlier rounds are still open at this point.
    WriteNative("a.txt", "abc");
    const FileRefNum ref = Open("a.txt", c.permission);
    EXPECT_EQ(ReadNative("a.txt"), "abc") << "opening cut the file, permission " << c.permission;
    char buffer[3];
    std::int32_t count = 1;
    // Comparing success with the expected flag checks both directions: a forbidden access has to
    // fail just as an allowed one has to work.
    EXPECT_EQ(FileRead(ref, buffer, &count, nullptr, 0) == 0, c.canRead) << c.permission;
    count = 1;
    EXPECT_EQ(FileWrite(ref, "Z", &count, nullptr, 0) == 0, c.canWrite) << c.permission;
  }
}

TEST_F(FileLayerTest, OpenOfWhatIsNoFileFailsWithNoReference) {
  fs::create_directories(Native("folder"));
  struct Case {
    std::string path;
    int sys;
  };
  // The folder case needs a check in the layer itself on POSIX systems, where opening a folder for
  // reading succeeds.
  const Case cases[] = {
      {Path("missing.txt"), ENOENT},
      {"D:\\x", ENOENT},  // no such drive
      {Path("folder"), EACCES},
      {Path("bad\xFF.txt"), EINVAL},  // not UTF-8: no name to ask the system for
  };
  for (const Case& c : cases) {
    // Starts as 5 so that kNoFileRef afterwards proves the failed open overwrote it.
    FileRefNum ref = 5;
    std::int16_t sys = 0;
    EXPECT_EQ(FileOpen(c.path.c_str(), kFilePermRead, &ref, &sys, 0), kFileOpenErr) << c.path;
    EXPECT_EQ(ref, kNoFileRef) << c.path;
    EXPECT_EQ(sys, c.sys) << c.path;
  }
}

TEST_F(FileLayerTest, OpenWithoutAPathOrAReferenceAnswersZeroAndDoesNothing) {
  FileRefNum ref = 5;
  std::int16_t sys = 77;
  // A null argument counts as nothing to do, not as an error: the reference stays 5 and sys stays
  // 77.
  EXPECT_EQ(FileOpen(nullptr, kFilePermRead, &ref, &sys, 0), 0);
  EXPECT_EQ(ref, 5);
  EXPECT_EQ(sys, 77);
  // The file is missing, so an answer of 0 shows that the null reference is noticed before any
  // attempt to open.
  EXPECT_EQ(FileOpen(Path("missing.txt").c_str(), kFilePermRead, nullptr, &sys, 0), 0);
  EXPECT_EQ(sys, 77);
  EXPECT_EQ(FileCreate(nullptr, kFileCreator, kFileTypeText, &sys, 0), 0);
}

TEST_F(FileLayerTest, CreateMakesANewEmptyFileAndNeverTouchesAnExistingOne) {
  std::int16_t sys = 99;
  EXPECT_EQ(FileCreate(Path("new.txt").c_str(), kFileCreator, kFileTypeText, &sys, 0), 0);
  EXPECT_EQ(sys, 0);
  EXPECT_TRUE(fs::is_regular_file(Native("new.txt")));
  EXPECT_EQ(fs::file_size(Native("new.txt")), 0u);

  WriteNative("old.txt", "keep me");
  // The existing file makes the call fail instead of being emptied, so a caller cannot use
  // FileCreate to reset a file.
  EXPECT_EQ(FileCreate(Path("old.txt").c_str(), kFileCreator, kFileTypeText, &sys, 0),
            kFileCreateErr);
  EXPECT_EQ(sys, EEXIST);
  EXPECT_EQ(ReadNative("old.txt"), "keep me");

  EXPECT_EQ(FileCreate("D:\\x", kFileCreator, kFileTypeText, &sys, 0), kFileCreateErr);
  EXPECT_EQ(sys, ENOENT);
  // Missing parent folders are not made on the way.
  EXPECT_EQ(FileCreate(Path("no\\such\\folder.txt").c_str(), kFileCreator, kFileTypeText, &sys, 0),
            kFileCreateErr);
}

TEST_F(FileLayerTest, AnIncomingErrorStopsEveryStepUntouched) {
  WriteNative("a.txt", "abcdef");
  const FileRefNum ref = Open("a.txt");
  // Any nonzero code would do. Because each step hands it back unchanged, a caller can chain steps
  // without checks and still end with the first error. FileDelete is different, as its own test
  // shows.
  const std::int16_t incoming = kFileReadErr;
  char buffer[8] = {};
  std::int32_t count = 4;
  std::int16_t sys = 77;
  std::uint32_t value = 0xDEAD;
  FileRefNum other = 9;

  EXPECT_EQ(FileOpen(Path("a.txt").c_str(), 1, &other, &sys, incoming), incoming);
  EXPECT_EQ(FileCreate(Path("b.txt").c_str(), kFileCreator, kFileTypeText, &sys, incoming),
            incoming);
  EXPECT_EQ(FileRead(ref, buffer, &count, &sys, incoming), incoming);
  EXPECT_EQ(FileWrite(ref, "zz", &count, &sys, incoming), incoming);
  EXPECT_EQ(FileGetEOF(ref, &value, &sys, incoming), incoming);
  EXPECT_EQ(FileSetEOF(ref, 1, &sys, incoming), incoming);
  EXPECT_EQ(FileGetPos(ref, &value, &sys, incoming), incoming);
  // Had this run, the position would be 6, so the check for 0 below would notice it.
  EXPECT_EQ(FileSetPos(ref, kFilePosFromEnd, 0, &sys, incoming), incoming);
  EXPECT_EQ(FileFlush(ref, 0, &sys, incoming), incoming);
  EXPECT_EQ(FileExchange(Path("a.txt").c_str(), Path("b.txt").c_str(), incoming), incoming);

  EXPECT_EQ(other, 9);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(sys, 77);
  EXPECT_EQ(value, 0xDEADu);
  EXPECT_EQ(Position(ref), 0u);
  EXPECT_EQ(ReadNative("a.txt"), "abcdef");
  // Covers two steps at once: neither FileCreate nor FileExchange may have produced b.txt.
  EXPECT_FALSE(fs::exists(Native("b.txt")));
}

TEST_F(FileLayerTest, PositionsMoveByTheirModeAndABadModeMovesNothing) {
  WriteNative("a.txt", "0123456789");
  const FileRefNum ref = Open("a.txt");
  struct Case {
    std::int16_t mode;
    std::int32_t offset;
    std::uint32_t expected;
  };
  // Each starts from position 4.
  const Case cases[] = {{0, 2, 2}, {1, 3, 3}, {2, -1, 9}, {3, 2, 6}, {3, -4, 0}, {2, 5, 15}};
  for (const Case& c : cases) {
    ASSERT_EQ(FileSetPos(ref, kFilePosFromStart, 4, nullptr, 0), 0);
    std::int16_t sys = 99;
    EXPECT_EQ(FileSetPos(ref, c.mode, c.offset, &sys, 0), 0) << c.mode << " " << c.offset;
    EXPECT_EQ(sys, 0);
    EXPECT_EQ(Position(ref), c.expected) << c.mode << " " << c.offset;
  }

  ASSERT_EQ(FileSetPos(ref, kFilePosFromStart, 4, nullptr, 0), 0);
  std::int16_t sys = 99;
  // An unknown mode fails without falling back to another one, and the position stays at 4.
  EXPECT_EQ(FileSetPos(ref, 4, 1, &sys, 0), kFileSetPosErr);
  EXPECT_EQ(Position(ref), 4u);
  EXPECT_EQ(FileSetPos(ref, kFilePosFromStart, -1, &sys, 0), kFileSetPosErr);
  EXPECT_EQ(sys, EINVAL);
  EXPECT_EQ(Position(ref), 4u);
}

TEST_F(FileLayerTest, EndOfFileIsReadWithoutMovingAndSetByCuttingOrExtending) {
  WriteNative("a.txt", "0123456789");
  const FileRefNum ref = Open("a.txt");
  ASSERT_EQ(FileSetPos(ref, kFilePosFromStart, 3, nullptr, 0), 0);
  std::uint32_t length = 0;
  std::int16_t sys = 99;
  EXPECT_EQ(FileGetEOF(ref, &length, &sys, 0), 0);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(sys, 0);
  EXPECT_EQ(Position(ref), 3u);
  // The length may be left out; the call still succeeds.
  EXPECT_EQ(FileGetEOF(ref, nullptr, &sys, 0), 0);

  // Cutting to 4 keeps "0123"; growing to 6 afterwards fills with zero bytes and does not bring
  // back the old "45".
  EXPECT_EQ(FileSetEOF(ref, 4, &sys, 0), 0);
  EXPECT_EQ(ReadNative("a.txt"), "0123");
  EXPECT_EQ(FileSetEOF(ref, 6, &sys, 0), 0);
  // The length is given explicitly because a string built from the literal alone would end at the
  // first zero byte.
  EXPECT_EQ(ReadNative("a.txt"), std::string("0123\0\0", 6));
  // Reference 0 is never a file of this layer.
  EXPECT_EQ(FileSetEOF(0, 1, &sys, 0), 0);

  std::int16_t flushSys = 99;
  EXPECT_EQ(FileFlush(ref, 0, &flushSys, 0), 0);
  EXPECT_EQ(flushSys, 0);
}

TEST_F(FileLayerTest, StepsOnAClosedReferenceFailWithTheirOwnCodes) {
  WriteNative("a.txt", "abc");
  FileRefNum ref = kNoFileRef;
  // Opened directly and not through Open, so that TearDown does not close the reference a second
  // time.
  ASSERT_EQ(FileOpen(Path("a.txt").c_str(), kFilePermRead, &ref, nullptr, 0), 0);
  FileClose(ref);

  std::uint32_t value = 0xDEAD;
  std::int16_t sys = 0;
  EXPECT_EQ(FileGetEOF(ref, &value, &sys, 0), kFileGetEOFErr);
  EXPECT_EQ(sys, EBADF);
  // The value keeps its preset through both failed queries, so a caller must look at the return
  // code before using it.
  EXPECT_EQ(FileGetPos(ref, &value, &sys, 0), kFileGetPosErr);
  EXPECT_EQ(value, 0xDEADu);
  EXPECT_EQ(FileSetPos(ref, kFilePosFromStart, 0, &sys, 0), kFileSetPosErr);
  EXPECT_EQ(FileSetEOF(ref, 0, &sys, 0), kFileSetEOFErr);
  EXPECT_EQ(sys, EBADF);
  FileClose(kNoFileRef);  // does nothing
}

// --- Files by path ---------------------------------------------------------------------

TEST_F(FileLayerTest, DeleteRunsWhateverTheErrorAndAMissingFileIsNoFailure) {
  std::int16_t sys = 0;
  // The file is gone either way, so the return is 0, but sys still tells that there was nothing to
  // delete.
  EXPECT_EQ(FileDelete(Path("missing.txt").c_str(), &sys, 0), 0);
  EXPECT_EQ(sys, ENOENT);

  WriteNative("a.txt", "a");
  // Unlike the other steps, a delete runs despite an incoming error, which suits cleaning up after
  // a failure. When it succeeds it hands back the incoming code.
  EXPECT_EQ(FileDelete(Path("a.txt").c_str(), &sys, kFileReadErr), kFileReadErr);
  EXPECT_FALSE(fs::exists(Native("a.txt")));
  EXPECT_EQ(sys, 0);

  fs::create_directories(Native("folder"));
  // When the delete itself fails, its own code replaces the incoming one: kFileReadErr goes in and
  // kFileDeleteErr comes out.
  EXPECT_EQ(FileDelete(Path("folder").c_str(), &sys, kFileReadErr), kFileDeleteErr);
  EXPECT_EQ(sys, EACCES);
  EXPECT_TRUE(fs::is_directory(Native("folder")));

  EXPECT_EQ(FileDelete(nullptr, &sys, kFileReadErr), kFileReadErr);
  EXPECT_EQ(FileDelete(Path("bad\xFF").c_str(), &sys, 0), kFileDeleteErr);
}

TEST_F(FileLayerTest, ExistenceDateAndSizeByPath) {
  WriteNative("a.txt", "12345");
  fs::create_directories(Native("folder"));
  // A fixed time makes the expected value exact, and the same number must come back through
  // FileGetModDate without any shift.
  ASSERT_TRUE(platform::SetModificationTime(Path("a.txt"), 1600000000));

  EXPECT_TRUE(FileExists(Path("a.txt").c_str()));
  EXPECT_FALSE(FileExists(Path("folder").c_str()));
  EXPECT_FALSE(FileExists(Path("missing").c_str()));
  EXPECT_FALSE(FileExists("D:\\a.txt"));

  std::uint32_t time = 0;
  EXPECT_EQ(FileGetModDate(Path("a.txt").c_str(), &time), 0);
  EXPECT_EQ(time, 1600000000u);
  // One second later is enough to show that the time is read again on each call and is not rounded
  // more coarsely than a second.
  ASSERT_TRUE(platform::SetModificationTime(Path("a.txt"), 1600000001));
  EXPECT_EQ(FileGetModDate(Path("a.txt").c_str(), &time), 0);
  EXPECT_EQ(time, 1600000001u);
  // All of these fail and leave the output at 7, so a caller that ignores the code keeps its old
  // time.
  for (const char* path : {"", "C:\\t\\folder", "C:\\t\\missing", "D:\\a.txt"}) {
    time = 7;
    EXPECT_EQ(FileGetModDate(path, &time), kFilePathErr) << path;
    EXPECT_EQ(time, 7u) << path;
  }
  EXPECT_EQ(FileGetModDate(nullptr, &time), kFilePathErr);

  std::int16_t sys = 99;
  // The return value is the size itself, not an error code. A 0 can therefore mean an empty file,
  // a missing one or a folder, and sys is what tells them apart.
  EXPECT_EQ(FileGetSizeByPath(Path("a.txt").c_str(), &sys), 5);
  EXPECT_EQ(sys, 0);
  EXPECT_EQ(FileGetSizeByPath(Path("missing").c_str(), &sys), 0);
  EXPECT_EQ(sys, ENOENT);
  EXPECT_EQ(FileGetSizeByPath(Path("folder").c_str(), &sys), 0);
  EXPECT_EQ(sys, EACCES);
  EXPECT_EQ(FileGetSizeByPath(nullptr, &sys), 0);
  EXPECT_EQ(FileGetSizeByPath(Path("a.txt").c_str(), nullptr), 5);
}

TEST_F(FileLayerTest, AFileThatVanishesBetweenCallsIsMissingToEveryLaterOne) {
  WriteNative("a.txt", "12345");
  const std::string path = Path("a.txt");
  ASSERT_TRUE(FileExists(path.c_str()));
  ASSERT_EQ(FileGetSizeByPath(path.c_str(), nullptr), 5);

  // Removed natively, so the layer gets no notice. Every answer after this must come from the disk
  // and not from something remembered from the two calls above.
  fs::remove(Native("a.txt"));

  EXPECT_FALSE(FileExists(path.c_str()));
  std::uint32_t time = 0;
  EXPECT_EQ(FileGetModDate(path.c_str(), &time), kFilePathErr);
  std::int16_t sys = 0;
  EXPECT_EQ(FileGetSizeByPath(path.c_str(), &sys), 0);
  EXPECT_EQ(sys, ENOENT);
  FileRefNum ref = 5;
  EXPECT_EQ(FileOpen(path.c_str(), kFilePermRead, &ref, &sys, 0), kFileOpenErr);
  EXPECT_EQ(ref, kNoFileRef);
  EXPECT_EQ(FileDelete(path.c_str(), &sys, 0), 0);
  EXPECT_EQ(sys, ENOENT);
}

TEST_F(FileLayerTest, ExchangeSwapsTheContentsBothWays) {
  WriteNative("a.idx", "old index");
  WriteNative("b.idx", "new index");
  EXPECT_EQ(FileExchange(Path("a.idx").c_str(), Path("b.idx").c_str(), 0), 0);
  EXPECT_EQ(ReadNative("a.idx"), "new index");
  EXPECT_EQ(ReadNative("b.idx"), "old index");
  // The same pair with its arguments reversed brings the contents back to where they began, so the
  // order of the paths does not matter.
  EXPECT_EQ(FileExchange(Path("b.idx").c_str(), Path("a.idx").c_str(), 0), 0);
  EXPECT_EQ(ReadNative("a.idx"), "old index");
  EXPECT_EQ(ReadNative("b.idx"), "new index");
  // The swap goes through a temporary name in the same folder, and nothing may remain under it.
  EXPECT_FALSE(fs::exists(Native(kFileExchangeTempName)));

  // A temporary file left behind by an earlier run does not stand in the way.
  WriteNative(kFileExchangeTempName, "stale");
  EXPECT_EQ(FileExchange(Path("a.idx").c_str(), Path("b.idx").c_str(), 0), 0);
  EXPECT_EQ(ReadNative("a.idx"), "new index");
  EXPECT_FALSE(fs::exists(Native(kFileExchangeTempName)));
}

TEST_F(FileLayerTest, ExchangeWithAMissingFileFailsAndKeepsTheOther) {
  WriteNative("a.idx", "a content");
  // Both argument orders are tried because the swap is made of several renames: whichever file is
  // missing, the present one must end up under its own name however far the swap got.
  EXPECT_EQ(FileExchange(Path("a.idx").c_str(), Path("missing.idx").c_str(), 0), kFileExchangeErr);
  EXPECT_EQ(ReadNative("a.idx"), "a content");
  EXPECT_FALSE(fs::exists(Native(kFileExchangeTempName)));
  EXPECT_FALSE(fs::exists(Native("missing.idx")));

  EXPECT_EQ(FileExchange(Path("missing.idx").c_str(), Path("a.idx").c_str(), 0), kFileExchangeErr);
  EXPECT_EQ(ReadNative("a.idx"), "a content");
}

TEST_F(FileLayerTest, ExchangeUndoesBothRenamesWhenTheLastOneFails) {
  // Renaming a folder into itself fails for everyone, root included. Here a is a folder A
  // holding b.txt, and b is reached through a link S to the temporary name: once A has
  // become the temporary folder, b lies inside it, so the last rename (temporary to b)
  // would move the folder into itself.
  fs::create_directories(Native("A"));
  WriteNative("A/b.txt", "b content");
  WriteNative("A/other.txt", "other");
  // The link target is relative, so it is looked up beside S, in the test folder. The link leads
  // nowhere until A has been renamed to the temporary name.
  fs::create_symlink(kFileExchangeTempName, Native("S"));

  // The steps are: A becomes the temporary folder, S\b.txt inside it becomes A, and then the
  // temporary folder cannot move to S\b.txt.
  EXPECT_EQ(FileExchange(Path("A").c_str(), Path("S\\b.txt").c_str(), 0), kFileExchangeErr);

  // The undo has to run backwards. b.txt must return through S first, while the temporary folder
  // still exists and because it occupies the name A; after that the folder can take its name back.
  EXPECT_TRUE(fs::is_directory(Native("A")));
  EXPECT_EQ(ReadNative("A/b.txt"), "b content");
  EXPECT_EQ(ReadNative("A/other.txt"), "other");
  EXPECT_FALSE(fs::exists(Native(kFileExchangeTempName)));
}

TEST_F(FileLayerTest, ReadTextFileGivesTheTextUpToItsFirstZeroByte) {
  WriteNative("a.txt", "Prix \xE2\x82\xAC\r\nligne 2");
  // The explicit length of 12 (6 + 1 + 5) keeps the zero byte and what follows it in the file.
  WriteNative("zero.txt", std::string("before\0after", 12));
  WriteNative("empty.txt", "");
  PMString text("previous");
  // The result is the very string passed in, not a copy.
  EXPECT_EQ(&ReadTextFile(text, IDFile::FromUtf8(Path("a.txt"))), &text);
  EXPECT_EQ(text.GetUtf8String(), "Prix \xE2\x82\xAC\r\nligne 2");
  ReadTextFile(text, IDFile::FromUtf8(Path("zero.txt")));
  EXPECT_EQ(text.GetUtf8String(), "before");

  // An empty and a missing file look alike to the caller: the previous text is cleared in both
  // cases and no error is returned.
  for (const char* name : {"empty.txt", "missing.txt"}) {
    text = PMString("previous");
    ReadTextFile(text, IDFile::FromUtf8(Path(name)));
    EXPECT_TRUE(text.IsEmpty()) << name;
  }
  // Holds while text is still in scope, so whatever session memory the reads took has already been
  // given back.
  EXPECT_EQ(session_.memory().LiveBlocks(), 0u);
}

TEST_F(FileLayerTest, ParentFolderPathIsCutToTheBuffer) {
  char buffer[32];
  GetParentFolderPath("C:\\a\\b.ddf", buffer, sizeof buffer);
  // Either form of the folder is allowed; this host keeps the separator.
  EXPECT_STREQ(buffer, "C:\\a\\");
  // Size 6 leaves room for five bytes and the closing zero, which gives "C:\Do". The size is
  // therefore that of the whole buffer, terminator included.
  GetParentFolderPath("C:\\Données\\b.ddf", buffer, 6);
  EXPECT_STREQ(buffer, "C:\\Do");
  // A bare file name has no folder, so the buffer is emptied and not left as it was.
  GetParentFolderPath("b.ddf", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(FileLayerTest, ChooseFolderWritesTheChosenPathOnlyWhenOneIsChosen) {
  host::testing::ScriptedUser user;
  // Declared after the user, so it is destroyed first and the user outlives its installation.
  host::ScopedUserAgent install(&user);
  // The answers are queued in order: the first call below gets the folder, the second a cancel.
  user.ChooseFolder("C:\\Données\\Images", "Images folder").CancelFolderChooser();

  Str255 title;
  CToPStr(title, "Images folder");
  char buffer[1024] = "unchanged";
  EXPECT_TRUE(ChooseFolder(title, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "C:\\Données\\Images");

  // Reset so that the check after the cancel cannot be satisfied by the path from the first call.
  std::strcpy(buffer, "unchanged");
  EXPECT_FALSE(ChooseFolder(title, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "unchanged");
  EXPECT_TRUE(user.Failures().empty());
  // No answer left over means that both calls really asked the user.
  EXPECT_EQ(user.PendingCount(), 0u);
}

// --- Path strings and splitting --------------------------------------------------------

class PathStringTest : public ::testing::Test {
 protected:
  // Each path string holds a block of session memory until PathFree, so a test that forgets one
  // fails here.
  void TearDown() override { EXPECT_EQ(session_.memory().LiveBlocks(), 0u); }
  host::testing::TestSession session_;
};

TEST_F(PathStringTest, AppendJoinsWithOneBackslash) {
  struct Case {
    const char* path;  // null: no path yet
    const char* component;
    const char* expected;
  };
  // An empty or null path gets no leading backslash, and a null component still adds the closing
  // one. A forward slash does not count as a separator, so "C:\dir/" gains a backslash after it.
  const Case cases[] = {
      {"C:\\dir", "x.txt", "C:\\dir\\x.txt"},
      {"C:\\dir\\", "x.txt", "C:\\dir\\x.txt"},
      {"", "x.txt", "x.txt"},
      {nullptr, "x.txt", "x.txt"},
      {"C:\\dir", nullptr, "C:\\dir\\"},
      {"C:\\dir/", "x", "C:\\dir/\\x"},
  };
  for (const Case& c : cases) {
    CPath path = nullptr;
    if (c.path) {
      ASSERT_EQ(PathSet(&path, c.path), 0);
    }
    // Takes the address of the path because joining may replace its block; copies of the old
    // pointer must not be used afterwards.
    EXPECT_EQ(PathAppend(&path, c.component), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, c.expected);
    EXPECT_EQ(PathFree(&path), 0);
    EXPECT_EQ(path, nullptr);
  }
  EXPECT_EQ(PathAppend(nullptr, "x"), kFilePathErr);
}

TEST_F(PathStringTest, AFailedAllocationKeepsTheOldPathExceptForSet) {
  CPath path = nullptr;
  ASSERT_EQ(PathSet(&path, "C:\\dir"), 0);

  // With 0 the very next allocation fails. It is set again before each call, so each one meets the
  // failure on its own.
  session_.memory().FailAllocations(0);
  EXPECT_EQ(PathAppend(&path, "x.txt"), kFilePathErr);
  EXPECT_STREQ(path, "C:\\dir");
  session_.memory().FailAllocations(0);
  EXPECT_EQ(PathGetFolder(&path, "C:\\a\\b"), kFilePathErr);
  EXPECT_STREQ(path, "C:\\dir");
  session_.memory().FailAllocations(0);
  // PathSet is the exception: on failure the old path is lost and the pointer becomes null, so a
  // caller that still needs it must keep a copy.
  EXPECT_EQ(PathSet(&path, "C:\\other"), kFilePathErr);
  EXPECT_EQ(path, nullptr);
  // Lifted so that allocations work normally again for whatever follows.
  session_.memory().FailAllocations(std::nullopt);

  EXPECT_EQ(PathSet(nullptr, "x"), kFilePathErr);
  EXPECT_EQ(PathGetFolder(nullptr, "x"), kFilePathErr);
  EXPECT_EQ(PathFree(nullptr), kFilePathErr);
  EXPECT_EQ(PathFree(&path), 0);  // a null path may be freed
}

TEST_F(PathStringTest, SetAndGetFolderCopyEvenFromThePathItself) {
  CPath path = nullptr;
  ASSERT_EQ(PathSet(&path, "C:\\a\\b\\c.ddf"), 0);
  // The source lies in the block that is about to be replaced, so it must be copied before that
  // block is freed. The same goes for the two self-referring calls below.
  EXPECT_EQ(PathSet(&path, path), 0);
  EXPECT_STREQ(path, "C:\\a\\b\\c.ddf");
  EXPECT_EQ(PathGetFolder(&path, path), 0);
  EXPECT_STREQ(path, "C:\\a\\b\\");
  // The path already ends in a backslash, so the two copies are joined without another one.
  EXPECT_EQ(PathAppend(&path, path), 0);
  EXPECT_STREQ(path, "C:\\a\\b\\C:\\a\\b\\");

  // Text without a folder, or no text, gives an empty string and not a null path, so there is
  // still something to free.
  for (const char* text : {"c.ddf", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(PathGetFolder(&path, text), 0);
    EXPECT_STREQ(path, "");
  }
  PathFree(&path);
}

TEST(PathSplitTest, SplitsAtTheLastBackslash) {
  struct Case {
    const char* path;
    const char* pFolder;  // SplitPStrPath keeps the backslash
    const char* cFolder;  // SplitCPath does not
    const char* name;
  };
  // The two splitters differ by the backslash alone: for "C:\b.ddf" the Pascal form gives "C:\"
  // and the C form "C:". For "a\" the name is empty.
  const Case cases[] = {
      {"C:\\a\\b.ddf", "C:\\a\\", "C:\\a", "b.ddf"},
      {"C:\\b.ddf", "C:\\", "C:", "b.ddf"},
      {"a\\", "a\\", "a", ""},
      {"b.ddf", "", "", "b.ddf"},
      {"\\b.ddf", "", "", "\\b.ddf"},  // the first byte alone is no folder
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    Str255 path;
    Str255 folder;
    Str255 name;
    CToPStr(path, c.path);
    SplitPStrPath(path, folder, name);
    // A Pascal string has its length in byte 0 and its text from byte 1, so the comparison is
    // built from both and does not rely on a closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.pFolder) << c.path;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name) << c.path;

    char cFolder[256];
    char cName[256];
    SplitCPath(c.path, cFolder, cName);
    EXPECT_STREQ(cFolder, c.cFolder) << c.path;
    EXPECT_STREQ(cName, c.name) << c.path;
  }

  // The out strings may be the path itself.
  Str255 path;
  CToPStr(path, "C:\\a\\b.ddf");
  Str255 folder;
  // The name is written over the input here, so the folder and the name must not be read from the
  // path after it has been overwritten.
  SplitPStrPath(path, folder, path);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), "b.ddf");

  Str255 untouched = {3, 'x', 'y', 'z'};
  SplitPStrPath(nullptr, untouched, untouched);
  // The path now holds "b.ddf", so a split that went ahead would store length 5 in the name;
  // finding 3 shows that a null argument stops everything.
  SplitPStrPath(path, nullptr, untouched);
  EXPECT_EQ(untouched[0], 3);
}

TEST(PathConversionTest, WindowsPathsBecomeVolumePaths) {
  struct Case {
    const char* path;
    std::int16_t dropVolume;
    const char* expected;
  };
  // Slashes and colons trade places: a backslash becomes "/", and a "/" inside a Windows name
  // becomes ":". Dropping the volume removes "/Volumes/C:" and leaves at least "/". A path that
  // starts with "/" is copied as it is, whatever the flag.
  const Case cases[] = {
      {"C:\\Data\\x.txt", 0, "/Volumes/C:/Data/x.txt"},
      {"C:\\Data\\x.txt", 1, "/Data/x.txt"},
      {"C:\\a/b.txt", 0, "/Volumes/C:/a:b.txt"},
      {"C:", 1, "/"},
      {"x.txt", 0, "/Volumes/x.txt"},
      {"/already/posix", 0, "/already/posix"},
      {"/already/posix", 1, "/already/posix"},
  };
  for (const Case& c : cases) {
    // The function is given no buffer size, so the caller must provide enough room; the result can
    // be longer than the input by the length of "/Volumes/".
    char buffer[64];
    EXPECT_EQ(WindowsPathToPosixPath(buffer, c.path, c.dropVolume), 0) << c.path;
    EXPECT_STREQ(buffer, c.expected) << c.path << " " << c.dropVolume;
  }
  // On an empty or null argument the buffer is left alone, so the code must be checked before the
  // text is used.
  char buffer[16] = "unchanged";
  EXPECT_EQ(WindowsPathToPosixPath(buffer, "", 0), kFilePathErr);
  EXPECT_EQ(WindowsPathToPosixPath(buffer, nullptr, 0), kFilePathErr);
  EXPECT_EQ(WindowsPathToPosixPath(nullptr, "C:\\x", 0), kFilePathErr);
  EXPECT_STREQ(buffer, "unchanged");
}

TEST(PathConversionTest, VolumePathsBecomeWindowsPaths) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // "/Volumes" is matched in any mix of case and may be absent, while the drive letter keeps its
  // case. The colon appears only where a slash follows the volume, so "/Volumes/E" gives "E" but
  // "/Volumes/C/" gives "C:\". Without a leading slash the text is copied unchanged, forward
  // slashes included.
  const Case cases[] = {
      {"/Volumes/C/Data/x.txt", "C:\\Data\\x.txt"},
      {"/volumes/c/x", "c:\\x"},
      {"/D/y", "D:\\y"},
      {"/Volumes/E", "E"},
      {"/Volumes/C/", "C:\\"},
      {"/Volumes", "Volumes"},
      {"/", ""},
      {"relative/x", "relative/x"},
      {"C:\\x", "C:\\x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The source comes first here and the buffer second, the reverse of WindowsPathToPosixPath.
    // This one also takes no buffer size.
    PosixPathToWindowsPath(c.path, buffer);
    EXPECT_STREQ(buffer, c.expected) << c.path;
  }
}

}  // namespace
