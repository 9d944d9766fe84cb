// The price styles of the text pull: the parts of a price chosen by its decimals, the
// dollars, cents and separator formats, the currency text and the sizes of decimals and
// currency.
#include <algorithm>

#include "core/engine_globals.h"
#include "core/layout_helper.h"
#include "core/prefs_block.h"
#include "core/product_mode.h"
#include "host/text/text_attributes.h"
#include "host/text/text_model.h"
#include "reports/story_text.h"
#include "walk/pull_story_callback.h"
#include "walk/pull_text_attributes.h"

using pull_text::PricingMode;

namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsSeparator(char16_t c) {
  return c == u'.' || c == u',';
}

// Reads a 16.16 fixed-point number: 98304 gives 1.5. Dividing by a double keeps the fraction.
double Fixed(std::int32_t value) {
  return value / 65536.0;
}

// Decimal and currency sizes stay within what the host can set.
double HoldSize(double size) {
  // The limits have a little slack, so a computed size a rounding error below 2 passes unchanged,
  // while 1.5 becomes 2 and 900 becomes 720.
  if (size < 1.99999999) return 2.0;
  if (size > 720.00000001) return 720.0;
  return size;
}

// Whether the first `length` characters of text end in a separator and two digits.
bool EndsInDecimals(const WideString& text, std::int32_t length) {
  // The length test comes first and keeps the indexes from going negative. "5.00" passes, "5.0"
  // does not, and characters from `length` on are ignored.
  return length >= 3 && IsDigit(text[length - 1]) && IsDigit(text[length - 2]) &&
         IsSeparator(text[length - 3]);
}

PMString CurrencyText(const CurrencyPart& currency) {
  // The first byte of the Pascal string holds its length. Callers count the characters of the
  // converted text, not these bytes, because the two can differ.
  const std::string_view bytes(reinterpret_cast<const char*>(currency.string + 1),
                               currency.string[0]);
  PMString text = PMString::FromPlatform(bytes);
  text.SetTranslatable(false);
  return text;
}

bool BeginsWith(const WideString& text, const std::u16string& part) {
  return text.Text().starts_with(part);
}
bool EndsWith(const WideString& text, const std::u16string& part) {
  return text.Text().ends_with(part);
}

}  // namespace

// Edits the story and newText_ in step, gathers the change of length in delta and reports it once
// at the end. Needs ReplaceLinkText to have cleared replacePending_ and filled newText_. Leaves
// decimalFormatted_, pricePart_ and trailingCount_ for ApplyPriceStyleSizes.
EngineErrorWord VORAPullStoryCallback::ApplyPriceStyle(ITextModel* model, EngineErrorWord err) {
  if (err || valueState_ != 0 || !style_ || replacePending_ || newText_.empty()) return err;
  if (!PricingMode() && !Prefs().PriceStylesInVariableData) return 0;
  decimalFormatted_ = 0;
  pricePart_ = 0;
  trailingCount_ = 0;
  const std::int32_t total = newText_.CharCount();
  // Text after the decimals is set aside: in "12.50 ea" the last separator is at 2, so
  // trailingCount_ is 8 - 2 - 3 = 3 and length becomes 5. "1,234" is not split, since a third
  // digit follows the comma.
  if (Prefs().SplitPriceTrailingText && total >= 3) {
    std::int32_t separator = -1;
    for (std::int32_t n = total - 1; n >= 0 && separator < 0; --n)
      if (IsSeparator(newText_[n])) separator = n;
    if (separator >= 0 && total - separator - 1 >= 3 && IsDigit(newText_[separator + 1]) &&
        IsDigit(newText_[separator + 2]) && !IsDigit(newText_[separator + 3]))
      trailingCount_ = static_cast<std::uint32_t>(total - separator - 3);
  }
  std::int32_t length = total - static_cast<std::int32_t>(trailingCount_);

  if (style_->checkPrice) {
    // A text shorter than a separator and two decimals is no price to format.
    if (!EndsInDecimals(newText_, length)) return 0;
    decimalFormatted_ = 1;
    bool wholeValue = false;
    for (std::int32_t n = 0; n < length - 3; ++n)
      if (IsDigit(newText_[n]) && newText_[n] != u'0') wholeValue = true;
    const bool noCents = newText_[length - 2] == u'0' && newText_[length - 1] == u'0';
    // Part 0 is the usual case, 1 a price of cents only, 2 a price without cents: "12.50" gives 0,
    // "0.99" gives 1 and "12.00" gives 2. "0.00" falls back to 0.
    pricePart_ = wholeValue ? (noCents ? 2 : 0) : (noCents ? 0 : 1);
  }
  const StylePart& part = style_->parts[pricePart_];
  std::int32_t delta = 0;
  const TextIndex start = linkStart_;

  // Offsets count from the link's start. newText_ is cut only once the deletion in the story has
  // succeeded.
  const auto remove = [&](std::int32_t offset, std::int32_t count) -> ErrorCode {
    const TextIndex at = start + offset;
    if (const ErrorCode code = DeleteTextRange(model, &at, count)) return code;
    newText_.Remove(offset, count);
    delta -= count;
    return kSuccess;
  };

  if (part.price.format != 0) {
    if (!EndsInDecimals(newText_, length)) {
      decimalFormatted_ = 0;
      return 0;
    }
    decimalFormatted_ = 1;
    switch (part.price.format) {
      // Whole amount only: "12.50 ea" becomes "12", the trailing text going with the decimals.
      case 1:
        if (const ErrorCode code =
                remove(length - 3, 3 + static_cast<std::int32_t>(trailingCount_)))
          return code;
        length -= 3;
        trailingCount_ = 0;
        break;
      case 2:
        if (const ErrorCode code = remove(0, length - 2)) return code;
        length = 2;
        break;
      // The separator is dropped or changed: "12.50" becomes "1250", and with radix 2 or 4 a comma
      // then goes in at length - 2, giving "12,50".
      case 3: {
        if (const ErrorCode code = remove(length - 3, 1)) return code;
        --length;
        if (part.price.radix != 0) {
          const char16_t radix = part.price.radix == 2 || part.price.radix == 4 ? u',' : u'.';
          TextIndex at = start + length - 2;
          if (const ErrorCode code =
                  InsertPMStringAt(model, &at, PMString(std::u16string(1, radix))))
            return code;
          newText_.Insert(std::u16string(1, radix), length - 2);
          ++length;
          ++delta;
        }
        break;
      }
      default:
        // An unknown format returns before any edit, and with decimalFormatted_ at 0 the size step
        // does nothing either.
        decimalFormatted_ = 0;
        return 0;
    }
  }

  const CurrencyPart& currency = part.currency;
  if (currency.enabled && currency.string[0] != 0) {
    const PMString symbol = CurrencyText(currency);
    const std::u16string& text = symbol.Text();
    const auto count = static_cast<std::int32_t>(text.size());
    if (currency.insAfter) {
      if (EndsWith(newText_, text)) {
        // The symbol is already there as part of the trailing text, so it is taken out of that
        // count and not counted twice: with "12.50 $" the count goes from 2 to 1.
        trailingCount_ -=
            std::min<std::uint32_t>(trailingCount_, static_cast<std::uint32_t>(count));
      } else if (length > 0) {
        // The last digit is written again with the symbol behind it: "12.50" has its final "0"
        // replaced by "0$", and the story grows by the symbol alone.
        const std::u16string replacement = std::u16string(1, newText_[length - 1]) + text;
        const TextIndex at = start + length - 1;
        if (const ErrorCode code =
                ReplaceTextRange(model, &at, 1, PMString(replacement), barcodeFlag_ != 0))
          return code;
        newText_.Insert(text, length);
        delta += count;
      }
    } else if (!BeginsWith(newText_, text)) {
      const std::u16string replacement = text + std::u16string(1, newText_[0]);
      if (const ErrorCode code =
              ReplaceTextRange(model, &start, 1, PMString(replacement), barcodeFlag_ != 0))
        return code;
      newText_.Insert(text, 0);
      delta += count;
    }
  }
  // The length must move first, so that the link attribute reaches over the inserted characters as
  // well.
  AdjustLength(delta);
  ReapplyLinkAttr(model, linkStart_, WrittenLength());
  return 0;
}

EngineErrorWord VORAPullStoryCallback::ApplyPriceStyleSizes(ITextModel* model,
                                                            EngineErrorWord err) {
  if (err || valueState_ != 0 || !style_ || replacePending_ || !decimalFormatted_ ||
      newText_.empty())
    return err;
  if (!PricingMode() && !Prefs().PriceStylesInVariableData) return 0;
  const std::int32_t written = WrittenLength();
  if (barcodeResult_ != 0 && written > 1)
    ApplyDefaultFontToRange(model, linkStart_ + 1, written - 1);

  const StylePart& part = style_->parts[pricePart_];
  const CurrencyPart& currency = part.currency;
  const bool hasCurrency = currency.enabled && currency.string[0] != 0;
  const std::int32_t symbolLength = hasCurrency ? CurrencyText(currency).CharCount() : 0;
  const std::int32_t before = hasCurrency && !currency.insAfter ? symbolLength : 0;
  const std::int32_t after = hasCurrency && currency.insAfter ? symbolLength : 0;
  const auto trailing = static_cast<std::int32_t>(trailingCount_);
  // For "$1250 ea" at 100, firstDigit is 101, linkEnd 108 and digitsEnd 105; two decimals then
  // start at 103.
  const TextIndex firstDigit = linkStart_ + before;
  const TextIndex linkEnd = linkStart_ + written;
  const TextIndex digitsEnd = linkEnd - trailing - after;

  double pointSize = kDefaultPointSize;
  double baseline = 0;
  pull_attrs::ReadReal(model, firstDigit, kTextAttrPointSizeBoss, &pointSize);
  pull_attrs::ReadReal(model, firstDigit, kTextAttrBaselineShiftBoss, &baseline);

  if (part.price.format == 3) {
    // Radix 3 and 4 count the separator among the decimals, so it takes their size and shift; 1
    // and 2 leave it with the whole amount.
    const std::int32_t decimals = 2 + (part.price.radix == 3 || part.price.radix == 4 ? 1 : 0);
    const TextIndex firstDecimal = digitsEnd - decimals;
    // Kerning goes on the character before the decimals, so at least one must stand there. A text
    // of cents alone skips it but still gets its sizes.
    if (firstDecimal > firstDigit) {
      // The style's kerning is in thousandths of an em, as the host's is.
      pull_attrs::ApplyReal(model, firstDecimal - 1, 1, kTextAttrKerningBoss,
                            Fixed(part.price.kernCentsGroup.kernCentsValue));
    }
    if (firstDecimal >= firstDigit) {
      const SpecialCentsGroup& shift = part.price.specialCentsGroup;
      // The stored size is a fraction of the first digit's size: 0.5 at 24 points gives 12.
      const double size = HoldSize(Fixed(shift.specialCents1) * pointSize);
      const TextIndex end = linkEnd - after;
      for (TextIndex at = firstDecimal; at < end; ++at) {
        if (shift.specialCents) {
          pull_attrs::ApplyReal(model, at, 1, kTextAttrPointSizeBoss, size);
          pull_attrs::ApplyReal(model, at, 1, kTextAttrBaselineShiftBoss,
                                Fixed(shift.specialCents2) * pointSize + baseline);
        } else {
          pull_attrs::ApplyPosition(model, at, 1, 1);
          pull_attrs::ApplyReal(model, at, 1, kTextAttrBaselineShiftBoss, baseline);
        }
        if (part.price.underline && at < digitsEnd) pull_attrs::ApplyUnderline(model, at, 1, true);
      }
    }
  }

  if (hasCurrency) {
    const TextIndex from = currency.insAfter ? digitsEnd : linkStart_;
    const TextIndex to = currency.insAfter ? linkEnd : linkStart_ + symbolLength;
    const SizeSymbolGroup& symbol = currency.sizeSymbolGroup;
    for (TextIndex at = from; at < to; ++at) {
      if (currency.superior) {
        pull_attrs::ApplyPosition(model, at, 1, 1);
      } else if (symbol.sizeSymbol) {
        pull_attrs::ApplyReal(model, at, 1, kTextAttrPointSizeBoss,
                              HoldSize(Fixed(symbol.symbolSize) * pointSize_));
        pull_attrs::ApplyReal(model, at, 1, kTextAttrBaselineShiftBoss,
                              Fixed(symbol.symbolSize2) * pointSize_ + baseline);
      }
    }
    // The character on the left of the border between symbol and digits carries the kerning. The
    // test below skips it when nothing stands before a trailing symbol.
    const TextIndex kernAt = currency.insAfter ? from - 1 : to - 1;
    if (kernAt >= linkStart_)
      pull_attrs::ApplyReal(model, kernAt, 1, kTextAttrKerningBoss,
                            Fixed(currency.kernSymbolGroup.kernSymbolValue));
  }
  return 0;
}
