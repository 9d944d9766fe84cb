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
//
// The new-page command (kNewPageCmdBoss, 0x508) adds one page after the last page of the
// spread its data (0x504) names, as wide and as high as that page and on its master; the
// item list then holds the new page. A spread without pages, anything that is no spread of
// a document, or another page-size option than kPMPageSizeNeighbor fails the command.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;

// How a new page is sized: like the page beside it.
inline constexpr std::int32_t kPMPageSizeNeighbor = 1;

class INewPageCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_INEWPAGECMDDATA;
  virtual void Set(const UIDRef& spread, std::int32_t pageSizeOption) = 0;
  virtual const UIDRef& GetSpread() const = 0;
  virtual std::int32_t GetPageSizeOption() const = 0;
};

namespace SpreadUtils {

// A new duplicate-spread command for the spread into the document (one reference, the
// caller's); null when it cannot be made.
ICommand* NewDuplicateSpreadCmd(const UIDRef& spread, const UIDRef& targetDocument);
// A new delete command for the items (pages or page items) with the option.
ICommand* NewDeleteCmd(const UIDList& items, bool option);
// A new new-page command after the spread's last page, sized like it.
ICommand* NewAddPageAtEndCmd(const UIDRef& spread);

}  // namespace SpreadUtils
