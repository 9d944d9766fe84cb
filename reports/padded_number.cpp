#include "reports/padded_number.h"

#include <string>

void FormatPaddedNumber(PMString& out, std::int32_t number, PMString prefix, PMString suffix,
                        std::int32_t width, PMString pad) {
  const std::string digits = std::to_string(number);
  out.Append(prefix);
  const auto length = static_cast<std::int32_t>(digits.size());
  for (std::int32_t i = length; i < width; ++i) out.Append(pad);
  out.Append(digits.c_str());
  out.Append(suffix);
}
