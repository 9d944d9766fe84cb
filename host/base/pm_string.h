// The host's string classes. PMString is UTF-16 with a translatable flag: the host
// translates a translatable string from the plug-in's string tables when it shows it
// (a key without a translation shows as itself). WideString is plain UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class IPMStream;

using UTF16TextChar = char16_t;
using UTF32TextChar = char32_t;

class WideString {
 public:
  WideString() = default;
  explicit WideString(std::u16string text) : text_(std::move(text)) {}
  explicit WideString(const char16_t* text) : text_(text ? text : u"") {}
  // From UTF-8 text.
  static WideString FromUtf8(std::string_view utf8);

  std::int32_t CharCount() const { return static_cast<std::int32_t>(text_.size()); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  char16_t operator[](std::int32_t index) const { return text_.at(index); }
  void Append(char16_t c) { text_.push_back(c); }
  void Append(const WideString& other) { text_ += other.text_; }
  void Append(std::u16string_view other) { text_ += other; }
  void Insert(std::u16string_view text, std::int32_t position) { text_.insert(position, text); }
  void Remove(std::int32_t position, std::int32_t count = 1) { text_.erase(position, count); }

  const std::u16string& Text() const { return text_; }
  std::u16string& Text() { return text_; }
  std::string GetUtf8() const;
  const char16_t* c_str() const { return text_.c_str(); }

  friend bool operator==(const WideString&, const WideString&) = default;
  friend auto operator<=>(const WideString& a, const WideString& b) { return a.text_ <=> b.text_; }

 private:
  std::u16string text_;
};

class PMString {
 public:
  enum TranslateDuringCall { kNoTranslation, kTranslateDuringCall };

  PMString() = default;
  // From UTF-8 text; the host's literals are UTF-8 in this stand-in.
  PMString(const char* utf8, TranslateDuringCall translate = kNoTranslation);
  PMString(std::string_view utf8, TranslateDuringCall translate = kNoTranslation);
  explicit PMString(const WideString& text);
  explicit PMString(std::u16string text);

  // The platform's 8-bit encoding (Windows-1252) in and out.
  static PMString FromPlatform(std::string_view bytes);
  void SetPlatformString(std::string_view bytes);
  std::string GetPlatformString() const;

  void SetUtf8(std::string_view utf8);
  std::string GetUtf8String() const;
  void SetWideString(const WideString& text) { text_ = text.Text(); }
  WideString GetWideString() const { return WideString(text_); }

  // Character counts and positions are in UTF-16 units.
  std::int32_t CharCount() const { return static_cast<std::int32_t>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  bool empty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  char16_t operator[](std::int32_t index) const { return text_.at(index); }

  // -1 when not found.
  std::int32_t IndexOf(const PMString& text, std::int32_t from = 0) const;
  std::int32_t IndexOf(char16_t c, std::int32_t from = 0) const;
  void Remove(std::int32_t position, std::int32_t count = 1);
  void Insert(const PMString& text, std::int32_t position = 0);
  void Insert(char16_t c, std::int32_t position = 0);
  // Removes count characters from the end, as the host's Truncate does.
  void Truncate(std::int32_t count);
  void Append(const PMString& text);
  void Append(const char* utf8);
  void Append(char16_t c);
  void AppendNumber(std::int64_t number);
  // The value of the decimal number the text begins with (after blanks); ok false when the
  // text holds no number.
  std::int32_t GetAsNumber(bool* ok = nullptr) const;
  PMString Substring(std::int32_t position, std::int32_t count = -1) const;

  // Translation: a translatable string is replaced by its translation when shown or when
  // Translate runs. A string key without a translation stays as it is.
  void SetTranslatable(bool translatable) { translatable_ = translatable; }
  bool GetTranslatable() const { return translatable_; }
  void Translate();

  const std::u16string& Text() const { return text_; }
  std::u16string& Text() { return text_; }

  // The stream form: a 32-bit count of UTF-16 units, then the units, each in the stream's
  // byte order. A count that is negative or beyond the bytes left fails the stream and
  // leaves the string empty; the translatable flag is not part of it.
  void ReadWrite(IPMStream* stream);

  friend bool operator==(const PMString& a, const PMString& b) { return a.text_ == b.text_; }
  friend auto operator<=>(const PMString& a, const PMString& b) { return a.text_ <=> b.text_; }

 private:
  std::u16string text_;
  bool translatable_ = true;
};

// The translator that PMString::Translate consults: set by the session from the plug-in's
// string tables. Answers false when the key has no translation.
using StringTranslator = bool (*)(std::string_view key, std::u16string& translation);
void SetStringTranslator(StringTranslator translator);
// The translation of a key, or the key itself when it has none.
std::u16string TranslateKey(std::string_view key);
