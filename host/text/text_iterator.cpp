/*
 * Steps through a story's UTF-16 text by whole characters, counting a surrogate pair as one. The
 * iterator keeps only the model and a position, and each read or step asks the model for its text
 * again, so no view is held across a change of the story. SetPosition holds the position to the
 * text when it is set, and the steps stop at either end.
 */
#include <algorithm>

#include "host/text/text_model.h"

namespace {

bool IsHigh(char16_t c) {
  return c >= 0xD800 && c < 0xDC00;
}
bool IsLow(char16_t c) {
  return c >= 0xDC00 && c < 0xE000;
}

}  // namespace

TextIterator::TextIterator(const ITextModel* model, TextIndex position) : model_(model) {
  SetPosition(position);
}

void TextIterator::SetPosition(TextIndex position) {
  const TextIndex end = model_ ? model_->TotalLength() : 0;
  position_ = position < 0 ? 0 : position > end ? end : position;
}

UTF32TextChar TextIterator::operator*() const {
  if (!model_ || position_ >= model_->TotalLength()) return 0;
  const std::u16string_view text = model_->GetText();
  const char16_t c = text[static_cast<std::size_t>(position_)];
  const auto next = static_cast<std::size_t>(position_) + 1;
  // For the units D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  if (IsHigh(c) && next < text.size() && IsLow(text[next]))
    return 0x10000 + ((static_cast<UTF32TextChar>(c) - 0xD800) << 10) + (text[next] - 0xDC00);
  return c;
}

TextIterator& TextIterator::operator++() {
  if (!model_ || position_ >= model_->TotalLength()) return *this;
  const std::u16string_view text = model_->GetText();
  const auto next = static_cast<std::size_t>(position_) + 1;
  const bool pair = IsHigh(text[next - 1]) && next < text.size() && IsLow(text[next]);
  position_ += pair ? 2 : 1;
  return *this;
}

TextIterator& TextIterator::operator--() {
  if (!model_ || position_ <= 0) return *this;
  const std::u16string_view text = model_->GetText();
  const auto before = static_cast<std::size_t>(position_) - 1;
  // From the middle of a pair the unit before is the high half, so the step is one unit, to the
  // pair's start.
  const bool pair = before > 0 && IsLow(text[before]) && IsHigh(text[before - 1]);
  position_ -= pair ? 2 : 1;
  return *this;
}

TextIterator TextIterator::operator++(int) {
  TextIterator old = *this;
  ++*this;
  return old;
}

TextIterator TextIterator::operator--(int) {
  TextIterator old = *this;
  --*this;
  return old;
}

TextIterator& TextIterator::Step(std::int64_t count) {
  // Each step stops at the text's ends, so no count walks further than the text.
  const std::int64_t steps =
      std::min<std::int64_t>(count < 0 ? -count : count, model_ ? model_->TotalLength() : 0);
  for (std::int64_t i = 0; i < steps; ++i) {
    if (count > 0) {
      ++*this;
    } else {
      --*this;
    }
  }
  return *this;
}

TextIterator& TextIterator::operator+=(std::int32_t count) {
  return Step(count);
}

TextIterator& TextIterator::operator-=(std::int32_t count) {
  // Widened before the sign changes: the smallest 32-bit count has no 32-bit negative.
  return Step(-std::int64_t{count});
}
