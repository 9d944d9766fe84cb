// A PostScript file whose embedded fonts are cut out into a folder. The first byte picks the
// free memory (the least that gives a scan buffer, so reads meet many borders, or plenty) and
// whether the file goes afterwards; the rest is the file. Every font file must land inside
// the folder under its node's name, hold its resource's bytes and be listed once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "fuzz/fuzz_support.h"
#include "platform/system.h"
#include "run/postscript_fonts.h"

namespace {

namespace fs = std::filesystem;

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Extract(const std::uint8_t* data, std::size_t size) {
  const std::string native = fuzz::Session().userFolder();
  const fs::path folder = fs::path(native) / "ps-fonts";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directory(folder, ec);
  const std::uint8_t options = size > 0 ? data[0] : 0;
  const std::string_view bytes =
      size > 0 ? std::string_view(reinterpret_cast<const char*>(data + 1), size - 1) : "";
  fuzz::WriteFile("C:\\ps-fonts\\in.ps", bytes.data(), bytes.size());

  platform::SetAvailablePhysicalMemory((options & 1) != 0 ? std::uint64_t{1} << 30 : 400000);
  FoundFontNode* list = nullptr;
  std::uint32_t count = 0;
  const std::int16_t answer = ExtractPostScriptFonts("C:\\ps-fonts\\in.ps", "C:\\ps-fonts\\",
                                                     nullptr, &list, options & 2, &count);
  platform::SetAvailablePhysicalMemory(std::nullopt);

  std::uint32_t nodes = 0;
  std::size_t written = 0;
  for (FoundFontNode* node = list; node;) {
    ++nodes;
    if (std::memchr(node->fontName, 0, sizeof node->fontName) == nullptr ||
        std::memchr(node->fileName, 0, sizeof node->fileName) == nullptr)
      Fail("a name that fills its field");
    const std::string_view name(node->fileName);
    if (name.find_first_of("\\/:*?\"<>|") != std::string_view::npos || name == "." ||
        name == ".." || name.size() < 5 || name.substr(name.size() - 4) != ".pfa")
      Fail("a file name that is not one name ending in .pfa");
    if (node->status == kFontFileWritten) {
      ++written;
      const std::string font = ReadAll(folder / std::string(name));
      if (font.rfind(kFontResourceBegin, 0) != 0 || bytes.find(font) == std::string_view::npos)
        Fail("a font file that is not a resource of the input");
    } else if (node->status != kFontFileNotWritten) {
      Fail("a status that is neither");
    }
    FoundFontNode* next = node->next;
    DisposePtr(node);
    node = next;
  }
  if (nodes != count) Fail("a count that is not the number of nodes");
  if (answer != 0 && answer != kFileCreateErr && answer != kFileWriteErr)
    Fail("an unexpected answer");
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename() != "in.ps") ++files;
  if (files != written) Fail("font files that no node names");
  fs::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Extract);
}
