// A TIFF on the system clipboard, as another program leaves it there: read into the
// clipboard's scrap as an image when the controller takes the clipboard in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/layout/clipboard.h"
#include "host/layout/tiff.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"
#include "platform/system.h"

namespace {

void TakeIn(const std::uint8_t* data, std::size_t size) {
  fuzz::Session();
  host::TiffImage image;
  host::ReadTiff(data, size, &image);

  if (!platform::OpenClipboard()) return;
  platform::EmptyClipboard();
  platform::SetClipboardData(kTIFFExternalFlavor, std::vector<std::uint8_t>(data, data + size));
  platform::CloseClipboard();
  InterfacePtr<IClipboardController> controller(GetExecutionContextSession(),
                                                IID_ICLIPBOARDCONTROLLER);
  if (!controller) return;
  controller->SetSystemClipboardChanged(1);
  controller->PrepareForPaste();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, TakeIn);
}
