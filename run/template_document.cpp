#include "run/template_document.h"

#include <cstring>
#include <string>

#include "host/doc/document.h"
#include "run/run_state.h"

void VORARunGetDocumentFolder(const IDocument* document, char* path, std::int32_t capacity) {
  if (path == nullptr || capacity <= 0) return;
  path[0] = 0;
  const RunState& run = GetRunState();
  std::string file;
  if (run.tempCopyDocument.IsValid())
    file = run.templateFile.GetUtf8Path();
  else if (document != nullptr)
    file = document->GetFile().GetUtf8Path();
  const std::size_t slash = file.find_last_of('\\');
  if (slash == std::string::npos || slash >= static_cast<std::size_t>(capacity)) return;
  std::memcpy(path, file.data(), slash);
  path[slash] = 0;
}
