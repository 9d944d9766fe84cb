// What vtd prints of a document a build filled: every story's text, paragraph by paragraph,
// and what each linked frame (a page item with a link chunk, 'ZRKp') holds: its placed
// file with the page placed and the natural size, or the text its story shows, or nothing.
// vtd reads the host's document only.
#pragma once

#include <iosfwd>

class IDocument;

namespace vtd {

void PrintBuiltDocument(IDocument* document, std::ostream& out);

}  // namespace vtd
