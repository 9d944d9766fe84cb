// The one reader of JSON text for everything that reads JSON from outside: document files,
// rule records, the plug-in's resources. The text is not trusted, so the reader
//
// - walks nesting on the heap and refuses nesting deeper than kJsonNestingLimit (a file of
//   a hundred thousand '[' must neither overflow the stack nor be taken);
// - reads numbers itself, exactly (every double reads back as the one that was written),
//   and refuses a number beyond what a double holds;
// - takes the whole text: a NUL byte outside strings, and anything after the value, make
//   it damaged;
// - skips a whole three-byte UTF-8 byte-order mark at the start, and only a whole one.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace host {

inline constexpr unsigned kJsonNestingLimit = 512;

struct JsonTextOptions {
  // Strings must be valid UTF-8.
  bool validateEncoding = false;
};

// The document of the text; false with a one-line reason, which names the byte where the
// text goes wrong. The document holds null after a failure.
bool ParseJsonText(std::string_view text, rapidjson::Document& document, std::string& reason,
                   JsonTextOptions options = {});

}  // namespace host
