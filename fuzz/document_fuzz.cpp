// A document file as the user opens it, with the plug-in loaded: the host reads it (and the
// plug-in's data in it) and the plug-in's responders see it open; then a copy is saved and
// the document closed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "host/base/idfile.h"
#include "host/doc/document_list.h"

namespace {

void Open(const std::uint8_t* data, std::size_t size) {
  fuzz::AttachPlugIn();
  const IDFile file = IDFile::FromUtf8(fuzz::WriteFile("C:\\fuzz\\Input.indd", data, size));
  host::DocumentList& documents = fuzz::Session().session().Documents();
  IDocument* document = documents.OpenDocument(file);
  if (document == nullptr) return;
  documents.SaveACopy(document, IDFile::FromUtf8("C:\\fuzz\\Copy.indd"));
  documents.CloseDocument(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::RunInput(data, size, Open);
}
