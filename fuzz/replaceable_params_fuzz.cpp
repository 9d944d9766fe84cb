// Texts with replaceable parameters as a sibling module or a data value hands them over:
// the placeholders found (brackets, the innermost opener, escapes, "++" and "--"), checked
// against the current definition's extraction records and expanded, in a host string and in
// a value block. The first byte chooses the form and the mode, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "core/prefs_block.h"
#include "fuzz/fuzz_support.h"
#include "host/base/pm_string.h"
#include "links/replaceable_params.h"

namespace {

void Expand(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::int16_t expand = (mode & 1) ? 1 : 0;
  const auto record = static_cast<std::int32_t>((mode >> 4) & 3);
  Prefs().recordBaseOne = (mode & 4) ? 1 : 0;
  std::uint32_t count = 0;
  if (mode & 2) {
    // A host string, from UTF-8 or from the platform's bytes.
    PMString host;
    if (mode & 8) {
      host.SetPlatformString(text);
    } else {
      host.SetUtf8(text);
    }
    ExpandReplaceableParams(host, record, expand, &count);
  } else if (expand && !text.empty()) {
    char* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(text.size())));
    if (!block) return;
    std::memcpy(block, text.data(), text.size());
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    ExpandReplaceableParamsBuffer(&block, &length, record);
    DisposePtr(block);
  } else {
    std::string bytes(text);
    ExpandReplaceableParamBytes(bytes, record, expand, &count);
  }
  Prefs().recordBaseOne = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Expand);
}
