/*
 * Turns a command line into a layout selection and prints what the engine API answers about it.
 * The arguments become a request, the request becomes a list of page items checked against the
 * opened document, and the host's selection suite selects that list. Two messages follow in a
 * fixed order: the first fills a frame list, and the second takes that same list and fills a link
 * record. Item checks end before anything is selected, so a wrong item or page costs no message.
 */
#include "app/select_job.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine_api_client.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/io/document_file.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/session.h"
#include "links/link_record.h"
#include "platform/paths.h"

namespace vtd {
namespace {

// After a successful parse one of two forms holds: page above 0 with items empty, or page 0 with
// at least one nonzero UID in items, in the order typed and with duplicates kept.
struct SelectRequest {
  std::string document;
  std::vector<UID> items;
  std::int32_t page = 0;  // from 1; 0: the items
  bool keepGroups = false;
};

// Answers 0, or 2 with a message on a wrong command line.
int ParseSelectArguments(const std::vector<std::string>& arguments, SelectRequest& request,
                         std::ostream& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--keep-groups") {
      request.keepGroups = true;
    } else if (argument == "--page") {
      std::uint32_t page = 0;
      // ParseNumber runs only when a word follows, and the increment consumes that word so that it
      // does not count as positional. Zero is refused because it marks the form with items, and
      // the upper bound keeps the cast to a signed number positive.
      if (i + 1 >= arguments.size() || !ParseNumber(arguments[++i], page) || page == 0 ||
          page > 0x7FFFFFFF) {
        out << "vtd: --page needs a page number from 1\n";
        return 2;
      }
      request.page = static_cast<std::int32_t>(page);
    } else if (argument.rfind("--", 0) == 0) {
      out << "vtd: select does not know the option " << argument << "\n";
      return 2;
    } else {
      positional.push_back(argument);
    }
  }
  // Counted after the loop because --page may stand before or after the document: with it one word
  // is left over, without it two.
  const std::size_t wanted = request.page > 0 ? 1 : 2;
  if (positional.size() != wanted) {
    out << "vtd: select needs a document and either UID[,UID...] or --page N\n";
    return 2;
  }
  request.document = positional[0];
  if (request.page > 0) return 0;
  // The added comma ends the last number as well, so the loop needs no extra step. "12,15" becomes
  // "12,15,": the commas at 2 and 5 cut out "12" and "15", then the search from 6 finds none and
  // the loop ends.
  std::string list = positional[1] + ",";
  for (std::size_t from = 0, comma; (comma = list.find(',', from)) != std::string::npos;
       from = comma + 1) {
    std::uint32_t uid = 0;
    if (!ParseNumber(list.substr(from, comma - from), uid) || uid == 0) {
      out << "vtd: select needs UIDs as numbers separated by commas\n";
      return 2;
    }
    request.items.push_back(UID(uid));
  }
  return 0;
}

// Whether the UID names a page item of the document: an item in the layout hierarchy that
// is no spread, no spread layer and no page.
bool IsPageItem(IDocument* document, UID uid) {
  IDataBase* database = document->GetDocumentDataBase();
  // The UID was typed by the user, so the database is asked about it before any interface is
  // instantiated from it.
  if (!database || !database->IsValidUID(uid)) return false;
  const UIDRef ref(database, uid);
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(ref);
  InterfacePtr<IGeometry> geometry = InstantiateUID<IGeometry>(ref);
  if (!hierarchy || !geometry) return false;
  const ClassID kind = database->GetClass(uid);
  return kind != kSpreadBoss && kind != kSpreadLayerBoss && kind != kPageBoss;
}

// The items of the page (from 1) in its spread's order; false for a page the document lacks.
bool ItemsOfPage(IDocument* document, std::int32_t page, UIDList& items) {
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  if (!pages || !spreads || page > pages->GetPageCount()) return false;
  // Pages count from 1 in the request and from 0 in the list, so page 3 is fetched as 2.
  const UID pageUID = pages->GetNthPageUID(page - 1);
  IDataBase* database = document->GetDocumentDataBase();
  for (const UID spreadUID : spreads->GetSpreads()) {
    InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(UIDRef(database, spreadUID));
    if (!spread) continue;
    // The index is the page's place within this spread, not within the document; a negative one
    // means the page lies in another spread and the search goes on.
    const std::int32_t index = spread->GetPageIndex(pageUID);
    if (index < 0) continue;
    spread->GetItemsOnPage(index, &items);
    return true;
  }
  return false;
}

// Reads a length-prefixed string: the first byte is the count and the text follows without needing
// a terminator. The bytes 3, 'a', 'b', 'c' give "abc"; a first byte of 0 gives an empty string.
std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// A nonzero status in the record itself means there is no link, and then none of its strings are
// read.
void PrintLink(const dbLinkRec& link, std::ostream& out) {
  if (link.status != 0) {
    out << "link           no link\n";
    return;
  }
  out << "link key       " << Text(link.key) << "\n";
  out << "  extraction   " << Text(link.extractionRecord) << "\n";
  out << "  criteria     " << Text(link.searchCriteria) << "\n";
  out << "  style        " << Text(link.styleRecord) << "\n";
  out << "  rule         " << Text(link.ruleName) << "\n";
}

}  // namespace

int SelectJob(host::Session& session, const Options& options, std::ostream& out) {
  SelectRequest request;
  if (const int code = ParseSelectArguments(options.arguments, request, out)) return code;
  host::DocumentList& documents = session.Documents();
  IDocument* document = OpenDocumentFile(session, request.document, out);
  if (!document) return 1;
  UIDList items(document->GetDocumentDataBase());
  if (request.page > 0) {
    if (!ItemsOfPage(document, request.page, items)) {
      documents.CloseDocument(document);
      return 2;
    }
  } else {
    for (const UID uid : request.items) {
      if (!IsPageItem(document, uid)) {
        documents.CloseDocument(document);
        return 2;
      }
      items.Append(uid);
    }
  }
  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return 1;
  out << "document       " << document->GetName().GetUtf8String() << "\n";
  int code = 0;
  Utils<ISelectionUtils> selection;
  InterfacePtr<ILayoutSelectionSuite> layout(selection ? selection->QueryLayoutSelectionSuite()
                                                       : nullptr);
  if (!layout || !layout->SelectPageItems(items, 0, 0)) {
    out << "vtd: cannot select the items\n";
    code = 1;
  } else {
    EngineApi api(module.get());
    UIDList frames;
    // Value-initialized, as are the records below, so that slots and reserved words not set here
    // go out as zero.
    ModuleCallerRecord caller{};
    ModuleArgumentBlock args{};
    args.slots[0].pointer = &frames;
    args.reserved[0] = request.keepGroups ? 1 : 0;
    const std::int32_t status = api.Send(kApiOpSelectionTargetFrames, caller, &args);
    out << "target frames  " << frames.Length() << " (status " << status << ")\n";
    for (std::int32_t n = 0; n < frames.Length(); ++n) out << "  " << frames[n].Get() << "\n";
    dbLinkRec link{};
    ModuleCallerRecord linkCaller{};
    ModuleArgumentBlock linkArgs{};
    // The frames answered by the first message are the input of this one, so the two cannot change
    // places.
    linkArgs.slots[0].pointer = &frames;
    linkArgs.slots[1].pointer = &link;
    linkArgs.reserved[0] = 0;
    const std::int32_t linkStatus = api.Send(kApiOpSelectionFrameLink, linkCaller, &linkArgs);
    if (linkStatus != 0) {
      out << "vtd: the frame link could not be read (status " << linkStatus << ")\n";
      code = 1;
    }
    PrintLink(link, out);
  }
  documents.CloseDocument(document);
  return code;
}

}  // namespace vtd
