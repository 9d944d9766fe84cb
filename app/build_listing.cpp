/*
 * Lists an open document as plain text on a stream in two passes: the stories in story-list order,
 * then the page items that carry a link chunk. PrintBuiltDocument drives both; HasLinkChunk picks
 * the items, and PrintFrameContent looks among a frame's children for what it shows. A host
 * interface that is absent leads to a skipped entry or a fallback such as "empty" or "on no page",
 * not to an error.
 */
#include "app/build_listing.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "app/slug_listing.h"
#include "host/base/file_utils.h"
#include "host/base/ids.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/layout/placement.h"
#include "host/object/interface_ptr.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/text.h"

namespace vtd {
namespace {

// The text's paragraphs, one line each, quoted.
void PrintParagraphs(std::u16string_view text, const char* indent, std::ostream& out) {
  while (!text.empty()) {
    // Paragraphs end at a carriage return. Without one, end is npos and substr takes the rest. A
    // return at the very end opens no further line, so "A\rB\r" prints A and B, while "A\r\rB"
    // prints an empty line between them.
    const std::size_t end = text.find(u'\r');
    out << indent << "\"" << platform::Utf16ToUtf8(text.substr(0, end)) << "\"\n";
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// A link chunk in the store of either product mode.
bool HasLinkChunk(const UIDRef& item) {
  for (InterfaceID store : {IID_IFRAMETAGDATA, IID_IPAGEITEMDATASTORE}) {
    InterfacePtr<ISlugStore> data = InstantiateUID<ISlugStore>(item, store);
    if (!data || !data->HasBlob()) continue;
    const char* damage = nullptr;
    for (const ChunkEntry& entry : ReadChunkEntries(data->Blob(), &damage)) {
      if (entry.tag == FourCharCode("ZRKp")) return true;
    }
  }
  return false;
}

// Drops the trailing zeros of the six decimals std::to_string writes: 12.500000 gives 12.5, and
// 100.000000 is cut back to the point and gives 100.
std::string Points(PMReal value) {
  std::string text = std::to_string(value.Value());
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

void PrintFrameContent(const UIDRef& frame, std::ostream& out) {
  IDataBase* database = frame.GetDataBase();
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(frame);
  // The first child with graphic data or a readable text frame decides the output; later children
  // are not looked at.
  for (UID child : hierarchy ? hierarchy->GetChildren() : std::vector<UID>{}) {
    const UIDRef ref(database, child);
    if (InterfacePtr<IGraphicData> graphic = InstantiateUID<IGraphicData>(ref)) {
      const PMRect bounds = graphic->GetNaturalBounds();
      out << "  file " << graphic->GetFile().GetUtf8Path();
      if (InterfacePtr<IPlacedPDFData> page = InstantiateUID<IPlacedPDFData>(ref))
        out << ", page " << page->GetPageIndex() + 1;
      out << ", " << Points(bounds.Width()) << " x " << Points(bounds.Height()) << " pt\n";
      return;
    }
    if (InterfacePtr<IMultiColumnTextFrame> columns = InstantiateUID<IMultiColumnTextFrame>(ref)) {
      InterfacePtr<ITextModel> text(columns->QueryTextModel());
      // A text frame without a text model ends the search and is listed as empty.
      if (!text) break;
      out << "  text\n";
      PrintParagraphs(text->GetText(), "    ", out);
      return;
    }
  }
  out << "  empty\n";
}

}  // namespace

void PrintBuiltDocument(IDocument* document, std::ostream& out) {
  IDataBase* database = document->GetDocumentDataBase();
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  for (std::int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
    const UID uid = stories->GetNthStoryUID(i);
    InterfacePtr<ITextModel> text = InstantiateUID<ITextModel>(UIDRef(database, uid));
    if (!text) continue;
    out << "story " << uid.Get() << "\n";
    PrintParagraphs(text->GetText(), "  ", out);
  }
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  const UIDList items = PageItemUtils::GetAllPageItems(document);
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    const UIDRef item = items.GetRef(i);
    if (!HasLinkChunk(item)) continue;
    // -1 stands for no page, also when the document has no page list; real indexes count from 0,
    // so index 0 prints as page 1.
    const std::int32_t page =
        pages ? pages->GetPageIndex(PageItemUtils::GetOwnerPageUID(item)) : -1;
    out << "linked frame " << item.GetUID().Get()
        << (page < 0 ? std::string(" on no page") : " on page " + std::to_string(page + 1)) << "\n";
    PrintFrameContent(item, out);
  }
}

}  // namespace vtd
