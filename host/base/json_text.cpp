#include "host/base/json_text.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace host {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Passes the reader's events on to the document, counting the nesting and turning the
// numbers, which the reader hands over as their text, into values. The library's own
// conversion is not used: its exact path reads outside its tables for long fractions and
// misreads others, and its other path is not exact, while a coordinate must read back as
// the double that was written.
class Forwarder {
 public:
  explicit Forwarder(rapidjson::Document& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool Int(int i) { return document_.Int(i); }
  bool Uint(unsigned u) { return document_.Uint(u); }
  bool Int64(std::int64_t i) { return document_.Int64(i); }
  bool Uint64(std::uint64_t u) { return document_.Uint64(u); }
  bool Double(double d) { return document_.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return Number(std::string_view(text, length));
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.String(text, length, copy);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return document_.Key(text, length, copy);
  }
  bool StartObject() { return Open() && document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) {
    --depth_;
    return document_.EndObject(members);
  }
  bool StartArray() { return Open() && document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth_;
    return document_.EndArray(elements);
  }

  // Why the forwarder stopped the reader; empty when it did not.
  const char* refusal() const { return refusal_; }

 private:
  bool Open() {
    if (++depth_ <= kJsonNestingLimit) return true;
    refusal_ = "nested deeper than 512";
    return false;
  }

  // The value types the library gives: unsigned or signed 32 bits when the integer fits,
  // else 64 bits, else a double; a fraction or an exponent makes a double.
  bool Number(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.find_first_of(".eE") == std::string_view::npos) {
      std::uint64_t value = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (ec == std::errc() && end == digits.data() + digits.size()) {
        if (!negative) {
          return value <= std::numeric_limits<std::uint32_t>::max()
                     ? document_.Uint(static_cast<unsigned>(value))
                     : document_.Uint64(value);
        }
        if (value <= std::uint64_t{1} << 31) {
          return document_.Int(static_cast<int>(-static_cast<std::int64_t>(value)));
        }
        if (value <= std::uint64_t{1} << 63) {
          return document_.Int64(static_cast<std::int64_t>(~value + 1));
        }
      }
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) {
      refusal_ = "a number beyond what a double holds";
      return false;
    }
    return document_.Double(number);
  }

  rapidjson::Document& document_;
  unsigned depth_ = 0;
  const char* refusal_ = "";
};

template <unsigned kFlags>
struct Parser {
  std::string_view text;
  Forwarder* forwarder;
  rapidjson::ParseResult result;
  std::size_t end = 0;

  // The library's UTF-8 wrapper of a memory stream skips each byte of a byte-order mark on
  // its own; the bare stream skips nothing.
  bool operator()(rapidjson::Document&) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    result = reader.Parse<kFlags>(stream, *forwarder);
    end = stream.Tell();
    return !result.IsError();
  }
};

template <unsigned kFlags>
bool Parse(std::string_view text, rapidjson::Document& document, std::string& reason) {
  std::size_t skipped = 0;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) skipped = kByteOrderMark.size();
  Forwarder forwarder(document);
  Parser<kFlags> parser{text.substr(skipped), &forwarder, {}, 0};
  document.SetNull();
  document.Populate(parser);
  if (parser.result.IsError()) {
    const char* what = parser.result.Code() == rapidjson::kParseErrorTermination
                           ? forwarder.refusal()
                           : rapidjson::GetParseError_En(parser.result.Code());
    reason =
        std::string(what) + " (at byte " + std::to_string(skipped + parser.result.Offset()) + ")";
    document.SetNull();
    return false;
  }
  // The reader takes a NUL byte for the end of the text: the rest must not be hidden by one.
  if (parser.end != parser.text.size()) {
    reason = "a NUL byte outside a string (at byte " + std::to_string(skipped + parser.end) + ")";
    document.SetNull();
    return false;
  }
  return true;
}

constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool ParseJsonText(std::string_view text, rapidjson::Document& document, std::string& reason,
                   JsonTextOptions options) {
  return options.validateEncoding
             ? Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(text, document, reason)
             : Parse<kFlags>(text, document, reason);
}

}  // namespace host
