// vtd's link job and the link listing of vtd doc: variable links set and read as a sibling
// module sets and reads them, through the engine API's link messages in the variable-data
// mode (1270 and 1271 set, 598 and 597 read).
#pragma once

#include <iosfwd>

#include "app/vtd_app.h"

class IDocument;
namespace host {
class Session;
}

namespace vtd {

// Prints every frame link (598, item by item) and every text link (597, each story stepped
// from the start and then from each link's end, so that links in table cells come in their
// place) with every field the messages give, decoded. Answers false when the engine API is
// missing (a line says so).
bool PrintDocumentLinks(host::Session& session, IDocument* document, std::ostream& out);

// link DOCUMENT (--frame UID | --text STORY START END) EXTRACTION [--key KEY] [--rule RULE]
// [--out FILE]: opens DOCUMENT, gives the page item UID (1270) or the range START to END
// (exclusive) of the story STORY (1271) a link to the extraction record EXTRACTION with the key
// KEY and the rule RULE (both empty by default), prints the link as 598 or 597 read it back
// and saves the document as FILE (default "C:\Documents\NAME linked.indd" in the user folder).
// Answers 0; 1 when the document does not open, a message answers anything but 0 or the save
// fails; 2 on a usage error, found before the document is opened.
int LinkJob(host::Session& session, const Options& options, std::ostream& out);

}  // namespace vtd
