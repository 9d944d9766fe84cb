/*
 * Packs one encode request into a zeroed argument block, sends it to the barcode module and reads
 * the kind back from the same bytes.
 */
#include "run/barcode_module_client.h"

#include <cstring>

#include "core/module_gateway.h"
#include "core/sibling_modules.h"

std::uint16_t VORABarcodeEncode(ConstStr255Param name, char** value, std::uint32_t* length,
                                std::int16_t convert, std::int16_t* found) {
  ModuleArgumentBlock arguments{};
  auto* const bytes = reinterpret_cast<unsigned char*>(&arguments);
  bytes[kBarcodeConvertOffset] = static_cast<unsigned char>(convert);
  // Goes through uint16 so that a negative kind is not sign-extended: -1 is sent as 0x0000FFFF.
  const auto kind =
      static_cast<std::uint32_t>(found != nullptr ? static_cast<std::uint16_t>(*found) : 0);
  std::memcpy(bytes + kBarcodeKindOffset, &kind, sizeof kind);
  // Copies the length byte too, so an empty name still writes one byte.
  std::memcpy(bytes + kBarcodeNameOffset, name, static_cast<std::size_t>(name[0]) + 1);
  arguments.slots[0].pointer = value;
  arguments.slots[1].pointer = length;
  ModuleMessage message =
      MakeModuleMessage(kBarcodeOpEncode, &arguments, nullptr, kModuleResultUnanswered);
  VORACallModule(kModuleBarcode, &message);
  std::uint32_t answered = 0;
  std::memcpy(&answered, bytes + kBarcodeKindOffset, sizeof answered);
  if (found != nullptr) *found = static_cast<std::int16_t>(answered);
  return ModuleResultError(message);
}
