/*
 * Reads the plug-in's marks off page items and its chunks off documents, and answers small
 * questions about items, links and the front document. Item marks pass through ReadItemMark, which
 * frees the store's block itself; document chunks pass through ReadDocumentChunk, which hands the
 * block to its caller to free. Answers follow two conventions: the chunk and link readers give 0
 * for success and 1 for failure, while the tag display switches give 1 for on.
 */
#include "reports/item_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/doc_watch.h"
#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/item_marks.h"
#include "core/memory.h"
#include "core/module_gateway.h"
#include "core/slug_store.h"
#include "data/ddf_model.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/data_stores.h"
#include "host/doc/document.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/session/active_context.h"
#include "host/ui/layout_windows.h"
#include "links/keyword_links.h"
#include "links/link_record.h"
#include "run/sibling_module_clients.h"

namespace {

// The item's mark of the tag: present when the chunk holds at least minLength bytes; its
// first four bytes, little-endian, into *value (when given).
bool ReadItemMark(const UIDRef& pageItem, std::uint32_t tag, std::int32_t minLength,
                  std::uint32_t* value) {
  if (!pageItem.IsValid()) return false;
  void* data = nullptr;
  std::int32_t length = 0;
  // A minLength of 0 asks for presence alone, so an empty chunk counts. A caller that passes value
  // must ask for at least 4, since four bytes are read below.
  const bool present = GetItemMarkChunk(pageItem, tag, &data, &length) && length >= minLength;
  if (present && value) {
    // Built byte by byte, so the machine's byte order does not matter: 03 01 00 00 gives 0x0103,
    // which is 259.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    *value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
             std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  }
  DisposePtr(data);
  return present;
}

// The document's chunk of the tag, from the variable-data mode's store, as a new block of
// at least minLength bytes (the caller frees it); null when absent or shorter.
void* ReadDocumentChunk(const UIDRef& document, std::uint32_t tag, std::int32_t minLength,
                        std::int32_t* length) {
  UIDRef ref = document;
  // The front document can be lacking too, so the reference is checked again before the store is
  // asked.
  if (!ref.IsValid()) ref = ::GetUIDRef(VORAGetFrontDocument());
  void* data = nullptr;
  if (!ref.IsValid() || !GetDocSlugChunk(ref, tag, &data, length, 0)) return nullptr;
  // A block that is too short is freed here; the caller owes a DisposePtr only for a non-null
  // answer.
  if (*length < minLength) {
    DisposePtr(data);
    return nullptr;
  }
  return data;
}

InterfacePtr<IDocumentDisplayData> FrontDisplayData() {
  IDocument* document = VORAGetFrontDocument();
  if (!document) return InterfacePtr<IDocumentDisplayData>();
  return InstantiateUID<IDocumentDisplayData>(document->GetDocWorkSpace());
}

// Takes the getter as a member pointer so that the three switches share one check for missing
// display data; any non-zero setting comes back as 1.
std::int16_t FlagOf(std::int16_t (IDocumentDisplayData::*get)() const) {
  InterfacePtr<IDocumentDisplayData> display = FrontDisplayData();
  return display && (display.get()->*get)() != 0 ? 1 : 0;
}

// The keyword links' names, in the order they are compared.
constexpr const char* kKeywordLinkNameKeys[] = {
    kKeywordDateKey,    kKeywordDateLongKey, kKeywordTimeKey,      kKeywordDocNameKey,
    kKeywordPageNumKey, kKeywordPageNameKey, kKeywordRecordNumKey, kKeywordConsecutiveKey,
};

}  // namespace

// --- Page-item marks ----------------------------------------------------------------------

bool GetControlBoxKind(const UIDRef& pageItem, std::uint32_t* kind) {
  return ReadItemMark(pageItem, kSlugTagControlBoxKind, 4, kind);
}

bool IsMarkedVariable(const UIDRef& pageItem) {
  return ReadItemMark(pageItem, kSlugTagVariableMark, 0, nullptr);
}

bool IsImagePassThrough(const UIDRef& pageItem) {
  return ReadItemMark(pageItem, kSlugTagPassThroughMark, 0, nullptr);
}

// A stored 0 and a missing mark look the same to the caller. The cast keeps the bits, so FF FF FF
// FF reads as -1.
std::int32_t GetPDFPageNumber(const UIDRef& pageItem) {
  std::uint32_t number = 0;
  return ReadItemMark(pageItem, kSlugTagPdfPageNumber, 4, &number)
             ? static_cast<std::int32_t>(number)
             : 0;
}

std::int32_t GetPDFPageNumberOfItem(const IPMUnknown* pageItem) {
  InterfacePtr<IHierarchy> hierarchy(pageItem, IID_IHIERARCHY);
  return hierarchy ? GetPDFPageNumber(::GetUIDRef(hierarchy)) : 0;
}

// --- Document chunks ----------------------------------------------------------------------

std::int16_t GetDocumentLabelSortSettings(const UIDRef& document, void* settings) {
  if (!settings) return 1;
  std::int32_t length = 0;
  void* data = ReadDocumentChunk(document, kSlugTagLabelSort, kLabelSortSettingsSize, &length);
  if (!data) return 1;
  // A longer chunk is accepted, and only its first 20 bytes are copied.
  std::memcpy(settings, data, kLabelSortSettingsSize);
  DisposePtr(data);
  return 0;
}

std::int16_t GetPreflightInfo(const UIDRef& document, PMString& text) {
  std::int32_t length = 0;
  void* data = ReadDocumentChunk(document, kSlugTagPreflightResults, 0, &length);
  if (!data) return 1;
  // The length bounds the text, so the chunk needs no terminating zero.
  text.SetUtf8(std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(length)));
  DisposePtr(data);
  return 0;
}

// --- The front document's tag display ----------------------------------------------------

std::int16_t IsDataTagDisplayOn() {
  return FlagOf(&IDocumentDisplayData::GetDataTagsDisplayed);
}

std::int16_t IsDataTagHiliteOn() {
  return FlagOf(&IDocumentDisplayData::GetDataTagsHilited);
}

std::int16_t IsLorrinChartTagsDisplayed() {
  return FlagOf(&IDocumentDisplayData::GetChartTagsDisplayed);
}

// --- Links and modules ---------------------------------------------------------------------

bool IsKeywordLinkName(const PMString& name) {
  for (const char* key : kKeywordLinkNameKeys) {
    if (name.Text() == TranslateKey(key)) return true;
  }
  return false;
}

std::int16_t GetFrameLinkKeyAndExtractionRecord(const UIDRef& pageItem, ExtractionRecord** record,
                                                StringPtr key) {
  if (!record) return 1;
  *record = nullptr;
  if (Globals().errorWord != 0) return 1;
  auto* link = static_cast<dbLinkRec*>(NewPtrClear(sizeof(dbLinkRec)));
  if (!link) return 1;
  std::int16_t result = 1;
  if (GetPageItemLinkRecord(pageItem, link) == 0 && link->status == kLinkStatusRead) {
    // The key is copied before the definition is looked for, so it can be filled in although the
    // answer is 1.
    if (key) PStrCopy(key, link->key);
    if (RecordDefinition* definition = CurrentRecordDefinition()) {
      // The answer is 0 even when no extraction record is found; a caller must test *record as
      // well.
      FindExtractionRecord(definition, link->extractionRecord, record, 0);
      result = 0;
    }
  }
  DisposePtr(link);
  return result;
}

std::int16_t IsFrameTaggerDataFrame(const UIDRef& pageItem) {
  const std::int32_t answer = VORAFrameTaggerMsg1352(&pageItem, nullptr);
  return answer == kModuleResultAbsent ? 0 : static_cast<std::int16_t>(answer);
}

// --- Positions and the layout view --------------------------------------------------------

std::int32_t GetItemOffsetFixed(const UIDRef& first, const UIDRef& second, std::int16_t horizontal,
                                std::int16_t vertical) {
  PMRect a;
  PMRect b;
  GetItemBoundsInParent(&a, first);
  GetItemBoundsInParent(&b, second);
  double distance = 0;
  // Any non-zero vertical code makes the horizontal one irrelevant. With tops at 10 and 12.5, code
  // 3 gives 2.5, or 163840 in fixed point; code 1 gives -163840.
  if (vertical != 0) {
    distance = vertical == 3 ? ToDouble(b.Top() - a.Top()) : ToDouble(a.Top() - b.Top());
  } else {
    distance = horizontal == 1 ? ToDouble(b.Left() - a.Left()) : ToDouble(a.Left() - b.Left());
  }
  // Distances beyond the 16.16 range keep their sign at its ends.
  const double fixed = std::floor(distance * 65536.0 + 0.5);
  // The clamp must precede the cast, because converting a double outside the int32_t range is
  // undefined: a distance of 40000 ends as INT32_MAX.
  return static_cast<std::int32_t>(std::clamp(fixed, double{INT32_MIN}, double{INT32_MAX}));
}

std::int16_t GetCurrentPageUID(const IActiveContext* context, std::uint32_t* page,
                               std::int16_t passThrough) {
  if (page == nullptr) return passThrough;
  *page = 0;
  // The view is asked for only when the context has a document; otherwise it stays null, no layout
  // interface is found and *page keeps its 0.
  IPMUnknown* view = context != nullptr && context->GetContextDocument() != nullptr
                         ? context->GetContextView()
                         : nullptr;
  if (InterfacePtr<ILayoutControlData> layout{view, IID_ILAYOUTCONTROLDATA}) {
    *page = layout->GetPage().Get();
  }
  return passThrough;
}

bool AnyGroupChildAcceptedByScripting(const UIDRef& item) {
  Utils<IPageItemTypeUtils> types;
  if (!types || !types->IsGroup(item)) return false;
  IDataBase* database = item.GetDataBase();
  for (const UID child : PageItemUtils::GetDescendants(item, IID_IGRAPHICFRAMEDATA)) {
    if (database->GetClass(child) != kSplineItemBoss) continue;
    const UIDRef ref(database, child);
    Str255 label = {};
    // Only the error code counts, and 0 means accepted; the label text is discarded. The first
    // accepted child ends the search.
    if (VORAScriptGetItemLabel(&ref, label, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
      return true;
  }
  return false;
}
