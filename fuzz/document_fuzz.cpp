// A document file as the user opens it, with the plug-in loaded: the host reads it (and the
// plug-in's data in it) and the plug-in's responders see it open; then a copy is saved and
// the document closed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "host/base/idfile.h"
#include "host/doc/document_list.h"

namespace {

// Until the document reader stops asking the JSON library for numbers at full precision, a
// number with an exponent or with many digits takes that path of the packaged library,
// which misreads zeros and reads outside its tables; inputs holding one outside a string
// are left out.
bool HasFullPrecisionNumber(const std::uint8_t* data, std::size_t size) {
  bool inString = false;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = data[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return true;
    } else if ((c == 'e' || c == 'E') && digits > 0) {
      return true;
    } else if (c != '.') {
      digits = 0;
      inString = c == '"';
    }
  }
  return false;
}

void Open(const std::uint8_t* data, std::size_t size) {
  if (HasFullPrecisionNumber(data, size)) return;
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
