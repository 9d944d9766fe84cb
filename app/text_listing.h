// What vtd prints of a document's text: each story with its data tags (range, text, stamp,
// owner, size of the data) and its tables with the plug-in attributes they carry as
// overrides (the table data tag among them), each by class and the size of its stored
// form. vtd reads the host's text model only: the plug-in's own attributes stay in their
// stored form, which only the plug-in decodes.
#pragma once

#include <ostream>

class IDocument;

namespace vtd {

void PrintDocumentText(IDocument* document, std::ostream& out);

}  // namespace vtd
