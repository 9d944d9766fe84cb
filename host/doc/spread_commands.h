// Commands on whole pages: duplicating a spread and deleting pages or page items.
//
// The duplicate-spread command (kDuplicateSpreadCmdBoss, 1323) copies the one spread of its
// item list to the end of the document its IUIDData names: the spread, its spread layers and
// its pages (each with its master), and every item on its spread layers as the duplicate
// command copies them (duplicate participants, linked content and all), each at the place
// it had on the original spread. Afterwards its item list holds the copy. The copy lies in
// the spread's own document; a spread of another document, anything that is no spread, or
// a copy that cannot be made fails the command, and nothing is added.
//
// The delete command (kDeleteCmdBoss, 1289) deletes the pages or the page items of its item
// list (not both kinds at once). A page goes from its spread with every item that lies on
// it, the rest of its spread's pages moving up to close the gap; a spread left without pages
// goes from the document. Items go as the delete-page-item command deletes them. Its
// IBoolData option is recorded with the command and changes nothing.
#pragma once

#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"

class ICommand;

namespace SpreadUtils {

// A new duplicate-spread command for the spread into the document (one reference, the
// caller's); null when it cannot be made.
ICommand* NewDuplicateSpreadCmd(const UIDRef& spread, const UIDRef& targetDocument);
// A new delete command for the items (pages or page items) with the option.
ICommand* NewDeleteCmd(const UIDList& items, bool option);

}  // namespace SpreadUtils
