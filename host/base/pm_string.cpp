#include "host/base/pm_string.h"

#include <algorithm>

#include "host/base/pm_stream.h"
#include "platform/text.h"

namespace {
StringTranslator gTranslator = nullptr;
}

WideString WideString::FromUtf8(std::string_view utf8) {
  return WideString(platform::Utf8ToUtf16(utf8));
}

std::string WideString::GetUtf8() const {
  return platform::Utf16ToUtf8(text_);
}

PMString::PMString(const char* utf8, TranslateDuringCall translate)
    : PMString(std::string_view(utf8 ? utf8 : ""), translate) {}

PMString::PMString(std::string_view utf8, TranslateDuringCall translate)
    : text_(platform::Utf8ToUtf16(utf8)) {
  if (translate == kTranslateDuringCall) Translate();
}

PMString::PMString(const WideString& text) : text_(text.Text()) {}
PMString::PMString(std::u16string text) : text_(std::move(text)) {}

PMString PMString::FromPlatform(std::string_view bytes) {
  PMString s;
  s.SetPlatformString(bytes);
  return s;
}

void PMString::SetPlatformString(std::string_view bytes) {
  text_ = platform::Cp1252ToUtf16(bytes);
}
std::string PMString::GetPlatformString() const {
  return platform::Utf16ToCp1252(text_);
}
void PMString::SetUtf8(std::string_view utf8) {
  text_ = platform::Utf8ToUtf16(utf8);
}
std::string PMString::GetUtf8String() const {
  return platform::Utf16ToUtf8(text_);
}

std::int32_t PMString::IndexOf(const PMString& text, std::int32_t from) const {
  if (from < 0 || from > CharCount()) return -1;
  auto pos = text_.find(text.text_, static_cast<std::size_t>(from));
  return pos == std::u16string::npos ? -1 : static_cast<std::int32_t>(pos);
}

std::int32_t PMString::IndexOf(char16_t c, std::int32_t from) const {
  if (from < 0 || from > CharCount()) return -1;
  auto pos = text_.find(c, static_cast<std::size_t>(from));
  return pos == std::u16string::npos ? -1 : static_cast<std::int32_t>(pos);
}

void PMString::Remove(std::int32_t position, std::int32_t count) {
  if (position < 0 || position >= CharCount() || count <= 0) return;
  text_.erase(static_cast<std::size_t>(position), static_cast<std::size_t>(count));
}

void PMString::Insert(const PMString& text, std::int32_t position) {
  if (position < 0) position = 0;
  if (position > CharCount()) position = CharCount();
  text_.insert(static_cast<std::size_t>(position), text.text_);
}

void PMString::Insert(char16_t c, std::int32_t position) {
  Insert(PMString(std::u16string(1, c)), position);
}

void PMString::Truncate(std::int32_t count) {
  if (count <= 0) return;
  if (count >= CharCount()) {
    text_.clear();
  } else {
    text_.resize(text_.size() - static_cast<std::size_t>(count));
  }
}

void PMString::Append(const PMString& text) {
  text_ += text.text_;
}
void PMString::Append(const char* utf8) {
  text_ += platform::Utf8ToUtf16(utf8 ? utf8 : "");
}
void PMString::Append(char16_t c) {
  text_.push_back(c);
}
void PMString::AppendNumber(std::int64_t number) {
  Append(std::to_string(number).c_str());
}

std::int32_t PMString::GetAsNumber(bool* ok) const {
  std::size_t i = 0;
  while (i < text_.size() && (text_[i] == u' ' || text_[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text_.size() && (text_[i] == u'-' || text_[i] == u'+')) negative = text_[i++] == u'-';
  std::int64_t value = 0;
  bool any = false;
  while (i < text_.size() && text_[i] >= u'0' && text_[i] <= u'9') {
    any = true;
    if (value < 0x80000000LL) value = value * 10 + (text_[i] - u'0');
    ++i;
  }
  if (ok) *ok = any;
  if (value > 0x7FFFFFFFLL) value = negative ? 0x80000000LL : 0x7FFFFFFFLL;
  return static_cast<std::int32_t>(negative ? -value : value);
}

PMString PMString::Substring(std::int32_t position, std::int32_t count) const {
  if (position < 0 || position > CharCount()) return PMString();
  std::size_t n = count < 0 ? std::u16string::npos : static_cast<std::size_t>(count);
  PMString s(text_.substr(static_cast<std::size_t>(position), n));
  s.translatable_ = translatable_;
  return s;
}

void PMString::Translate() {
  if (!translatable_) return;
  text_ = TranslateKey(platform::Utf16ToUtf8(text_));
}

void SetStringTranslator(StringTranslator translator) {
  gTranslator = translator;
}

std::u16string TranslateKey(std::string_view key) {
  std::u16string translation;
  if (gTranslator && gTranslator(key, translation)) return translation;
  return platform::Utf8ToUtf16(key);
}

void PMString::ReadWrite(IPMStream* stream) {
  std::int32_t count = CharCount();
  stream->XferInt32(count);
  if (stream->IsWriting()) {
    for (char16_t unit : text_) {
      std::int16_t bits = static_cast<std::int16_t>(unit);
      stream->XferInt16(bits);
    }
    return;
  }
  // The units are taken a piece at a time, so a damaged count costs no more memory than the
  // bytes the stream really holds.
  constexpr std::int32_t kPiece = 4096;
  std::u16string text;
  std::uint8_t bytes[2 * kPiece];
  bool ok = stream->GetStreamState() == IPMStream::kStreamStateGood && count >= 0;
  while (ok && static_cast<std::int32_t>(text.size()) < count) {
    const std::int32_t units = std::min(kPiece, count - static_cast<std::int32_t>(text.size()));
    ok = stream->XferByte(bytes, 2 * units) == 2 * units;
    for (std::int32_t i = 0; ok && i < units; ++i)
      text.push_back(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
  }
  if (!ok) {
    stream->SetStreamState(IPMStream::kStreamStateFailure);
    text.clear();
  }
  text_ = std::move(text);
}
