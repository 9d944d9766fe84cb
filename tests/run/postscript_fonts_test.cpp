#include "run/postscript_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "core/memory.h"
#include "host/testing/test_session.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// One embedded font as an export writes it: the resource from its marker line to its end
// marker, then the end marker line.
std::string Resource(const std::string& name, const std::string& body) {
  return std::string(kFontResourceBegin) + name + "\r\n" + body + "\r\n" + kFontResourceEnd +
         "\r\n";
}
// The bytes a font file must hold: the resource up to, not including, its end marker.
std::string FontBytes(const std::string& name, const std::string& body) {
  return std::string(kFontResourceBegin) + name + "\r\n" + body + "\r\n";
}

struct Found {
  std::uint32_t status;
  std::string fontName;
  std::string fileName;
  friend bool operator==(const Found&, const Found&) = default;
};
void PrintTo(const Found& f, std::ostream* os) {
  *os << "{" << f.status << ", \"" << f.fontName << "\", \"" << f.fileName << "\"}";
}

class PostScriptFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(Native("out")); }
  void TearDown() override {
    for (FoundFontNode* node = list_; node;) {
      FoundFontNode* next = node->next;
      DisposePtr(node);
      node = next;
    }
    platform::SetAvailablePhysicalMemory(std::nullopt);
  }

  std::string Native(const std::string& name) const { return test_.userFolder() + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Native(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The files of the output folder.
  std::set<std::string> OutFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native("out")))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::set<std::string> TopEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(test_.userFolder()))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::int16_t Extract(const std::string& bytes, const char* folder = "C:\\out",
                       std::uint8_t deleteSource = 0) {
    Put("fonts.ps", bytes);
    return ExtractPostScriptFonts("C:\\fonts.ps", folder, nullptr, &list_, deleteSource, &count_);
  }
  std::vector<Found> Nodes() const {
    std::vector<Found> nodes;
    for (const FoundFontNode* node = list_; node; node = node->next)
      nodes.push_back({node->status, node->fontName, node->fileName});
    return nodes;
  }

  host::testing::TestSession test_;
  FoundFontNode* list_ = nullptr;
  std::uint32_t count_ = 0;
};

TEST_F(PostScriptFontsTest, TwoFontsAreAppendedAndCutOutByteForByte) {
  // The list may hold nodes already; the new ones go after them.
  auto* earlier = static_cast<FoundFontNode*>(NewPtrClear(sizeof(FoundFontNode)));
  earlier->status = kFontFileWritten;
  std::strcpy(earlier->fontName, "Earlier");
  list_ = earlier;
  count_ = 1;
  const std::string alpha(5000, 'a');
  const std::string beta = "currentfile eexec\r\n0123456789ABCDEF\r\ncleartomark";
  EXPECT_EQ(Extract("%!PS-Adobe-3.0\r\n%%BeginProlog\r\n" + Resource("Alpha", alpha) +
                    "save restore\r\n" + Resource("Beta-BoldItalic", beta) + "%%EOF\r\n"),
            0);
  EXPECT_EQ(Nodes(),
            (std::vector<Found>{{kFontFileWritten, "Earlier", ""},
                                {kFontFileWritten, "Alpha", "Alpha.pfa"},
                                {kFontFileWritten, "Beta-BoldItalic", "Beta-BoldItalic.pfa"}}));
  EXPECT_EQ(count_, 3u);
  EXPECT_EQ(Get("out/Alpha.pfa"), FontBytes("Alpha", alpha));
  EXPECT_EQ(Get("out/Beta-BoldItalic.pfa"), FontBytes("Beta-BoldItalic", beta));
  EXPECT_EQ(OutFiles(), (std::set<std::string>{"Alpha.pfa", "Beta-BoldItalic.pfa"}));
}

TEST_F(PostScriptFontsTest, WithoutAFolderTheFilesGoBesideTheSource) {
  EXPECT_EQ(Extract(Resource("Gamma", "body"), nullptr), 0);
  EXPECT_EQ(Get("Gamma.pfa"), FontBytes("Gamma", "body"));
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(PostScriptFontsTest, ScansWithoutAWholeResource) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Found> nodes;
  };
  const std::vector<Case> cases = {
      {"no marker", "%!PS\r\n%%BeginResource: procset Basics\r\n%%EndResource\r\n", {}},
      {"an empty file", "", {}},
      {"no end marker",
       "%!PS\r\n%%BeginResource: font Lost\r\nbody\r\n%%EOF\r\n",
       {{kFontFileNotWritten, "Lost", "Lost.pfa"}}},
      {"a marker at the very end",
       "%!PS\r\n%%BeginResource: font ",
       {{kFontFileNotWritten, "", "_.pfa"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    list_ = nullptr;
    count_ = 0;
    EXPECT_EQ(Extract(c.bytes), 0);
    EXPECT_EQ(Nodes(), c.nodes);
    EXPECT_EQ(count_, c.nodes.size());
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(PostScriptFontsTest, MarkersAcrossABufferBorderAreFound) {
  // The least free memory that still gives a buffer: three quarters of it, 300,000 bytes.
  platform::SetAvailablePhysicalMemory(400000);
  std::int32_t size = 0;
  void* buffer = AllocScanBuffer(&size);
  EXPECT_EQ(size, 300000);
  DisposePtr(buffer);
  // The begin marker (22 bytes) straddles the border of the scan's first read, and the end
  // marker (13 bytes) that of the read from its resource's start, or ends right at it.
  for (const std::size_t offset : {1u, 12u, 13u}) {
    SCOPED_TRACE(offset);
    TearDown();
    platform::SetAvailablePhysicalMemory(400000);
    list_ = nullptr;
    const std::string body(300000 - 22 - 4 - 4 - offset, 'b');
    EXPECT_EQ(
        Extract(std::string(300000 - offset, ' ') + Resource("Edge", "x") + Resource("Next", body)),
        0);
    EXPECT_EQ(Nodes(), (std::vector<Found>{{kFontFileWritten, "Edge", "Edge.pfa"},
                                           {kFontFileWritten, "Next", "Next.pfa"}}));
    EXPECT_EQ(Get("out/Edge.pfa"), FontBytes("Edge", "x"));
    EXPECT_EQ(Get("out/Next.pfa"), FontBytes("Next", body));
  }
}

TEST_F(PostScriptFontsTest, NamesBecomeFileNamesInsideTheFolder) {
  const std::string longName(300, 'L');
  const std::string accented = std::string(58, 'a') + "\xE9";  // é takes two bytes in UTF-8
  struct Case {
    std::string name;
    std::string fontName;  // as the node keeps it
    std::string fileName;
  };
  const std::vector<Case> cases = {
      {"..\\..\\Windows\\evil", "..\\..\\Windows\\evil", ".._.._Windows_evil.pfa"},
      {"C:/abs/path:*?\"<>|", "C:/abs/path:*?\"<>|", "C__abs_path_______.pfa"},
      {"..", "..", "_.pfa"},
      {"Trailing.", "Trailing.", "Trailing_.pfa"},
      {"Caf\xE9", "Caf\xE9", "Caf\xC3\xA9.pfa"},
      {longName, std::string(63, 'L'), std::string(59, 'L') + ".pfa"},
      {accented, accented, std::string(58, 'a') + ".pfa"},
      // The same name again is told apart within the field.
      {"Dup", "Dup", "Dup.pfa"},
      {"Dup", "Dup", "Dup-2.pfa"},
      {"dup", "dup", "dup-3.pfa"},
      {longName, std::string(63, 'L'), std::string(57, 'L') + "-2.pfa"},
  };
  std::string bytes;
  std::vector<Found> expected;
  std::set<std::string> files;
  for (const Case& c : cases) {
    bytes += Resource(c.name, c.fileName);
    expected.push_back({kFontFileWritten, c.fontName, c.fileName});
    files.insert(c.fileName);
  }
  std::set<std::string> top = TopEntries();
  top.insert("fonts.ps");
  EXPECT_EQ(Extract(bytes), 0);
  EXPECT_EQ(Nodes(), expected);
  EXPECT_EQ(OutFiles(), files);
  for (const Case& c : cases) EXPECT_LE(c.fileName.size(), 63u);
  for (const FoundFontNode* node = list_; node; node = node->next)
    EXPECT_NE(Get("out/" + std::string(node->fileName)).find(node->fileName), std::string::npos)
        << node->fileName;
  // Nothing was written beside the folder.
  EXPECT_EQ(TopEntries(), top);
}

TEST_F(PostScriptFontsTest, AnOlderLongerFileIsCutToTheFont) {
  Put("out/Alpha.pfa", std::string(20000, 'o'));
  EXPECT_EQ(Extract(Resource("Alpha", "new")), 0);
  EXPECT_EQ(Get("out/Alpha.pfa"), FontBytes("Alpha", "new"));
}

TEST_F(PostScriptFontsTest, AnUnwritableFolderEndsTheScanWithItsError) {
  const std::string fonts = Resource("One", "1") + Resource("Two", "2");
  for (const char* folder : {"C:\\missing", "C:\\fonts.ps"}) {
    SCOPED_TRACE(folder);
    TearDown();
    list_ = nullptr;
    count_ = 0;
    EXPECT_EQ(Extract(fonts, folder, 1), kFileCreateErr);
    EXPECT_EQ(Nodes(), (std::vector<Found>{{kFontFileNotWritten, "One", "One.pfa"}}));
    EXPECT_EQ(count_, 1u);
    // The fonts it could not cut out stay in their source.
    EXPECT_EQ(Get("fonts.ps"), fonts);
  }
}

TEST_F(PostScriptFontsTest, TheSourceGoesOnlyWhenAskedAndTheScanRan) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint8_t deleteSource;
    std::uint64_t freeMemory;
    std::int16_t answer;
    bool sourceKept;
  };
  const std::uint64_t plenty = std::uint64_t{1} << 30;
  const std::vector<Case> cases = {
      {"fonts", Resource("A", "a"), 1, plenty, 0, false},
      {"no fonts", "%!PS\r\n", 1, plenty, 0, false},
      {"not asked", Resource("A", "a"), 0, plenty, 0, true},
      {"no buffer", Resource("A", "a"), 1, 399999, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetAvailablePhysicalMemory(c.freeMemory);
    EXPECT_EQ(Extract(c.bytes, "C:\\out", c.deleteSource), c.answer);
    EXPECT_EQ(fs::exists(Native("fonts.ps")), c.sourceKept);
  }
  // A missing source is no failure.
  EXPECT_EQ(ExtractPostScriptFonts("C:\\none.ps", "C:\\out", nullptr, &list_, 1, &count_), 0);
}

TEST_F(PostScriptFontsTest, TooLittleMemoryTouchesNothing) {
  for (const std::uint64_t free :
       {std::uint64_t{0}, std::uint64_t{120000}, std::uint64_t{399999}}) {
    SCOPED_TRACE(free);
    platform::SetAvailablePhysicalMemory(free);
    const std::size_t blocks = test_.memory().LiveBlocks();
    count_ = 4;
    EXPECT_EQ(Extract(Resource("A", "a"), "C:\\out", 0), -1);
    EXPECT_EQ(list_, nullptr);
    EXPECT_EQ(count_, 4u);
    EXPECT_TRUE(OutFiles().empty());
    EXPECT_EQ(test_.memory().LiveBlocks(), blocks);
  }
}

TEST_F(PostScriptFontsTest, TheBufferIsThreeQuartersOfFreeMemoryAtMostEightMegabytes) {
  struct Case {
    std::uint64_t free;
    std::int32_t size;
  };
  for (const Case c : {Case{400000, 300000}, Case{4000000, 3000000},
                       Case{std::uint64_t{16} << 30, kScanBufferMax}}) {
    SCOPED_TRACE(c.free);
    platform::SetAvailablePhysicalMemory(c.free);
    std::int32_t size = 0;
    void* buffer = AllocScanBuffer(&size);
    EXPECT_EQ(size, c.size);
    EXPECT_NE(buffer, nullptr);
    DisposePtr(buffer);
  }
}

TEST_F(PostScriptFontsTest, ABadRangeCopiesNothing) {
  Put("src", "0123456789");
  FileRefNum source = kNoFileRef;
  ASSERT_EQ(FileOpen("C:\\src", kFilePermRead, &source, nullptr, 0), 0);
  for (const auto& [start, end] : {std::pair{-1, 5}, {2, -1}, {5, 5}, {6, 2}})
    EXPECT_EQ(WriteFontFile(source, "C:\\out\\x.pfa", nullptr, 0, start, end), -1);
  EXPECT_EQ(WriteFontFile(source, "C:\\out\\x.pfa", nullptr, 0, 2, 7), 0);
  FileClose(source);
  EXPECT_EQ(OutFiles(), std::set<std::string>{"x.pfa"});
  EXPECT_EQ(Get("out/x.pfa"), "23456");
}

}  // namespace
