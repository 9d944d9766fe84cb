// The template document of a build and the working copy the run builds into.
#pragma once

#include <cstdint>

class IDocument;

// The folder against which relative asset paths are resolved: the folder of the document's
// file or, while the run has a working copy open, of the template's file; as NUL-terminated
// UTF-8 of at most capacity bytes. Empty when there is no such file or the folder does not
// fit (it is never cut).
void VORARunGetDocumentFolder(const IDocument* document, char* path, std::int32_t capacity);
