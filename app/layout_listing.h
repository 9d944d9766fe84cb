// What vtd prints of a document's layout: each page item, spread by spread, with the name of
// the page it lies on and its bounds in that page (an item on no page: "pasteboard" and its
// bounds in its spread), its rotation, and for a text frame the spans of its lines and
// whether its story is overset. Group members follow their group, indented.
#pragma once

#include <ostream>

class IDocument;

namespace vtd {

void PrintDocumentLayout(IDocument* document, std::ostream& out);

}  // namespace vtd
