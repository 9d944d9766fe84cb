/*
 * Sets, reads and changes the data links of page items and text for the engine API, collects link
 * keys and relinks placed files. To set a link, the sender's fields are checked and packed into a
 * link record, which goes to the page item or, flattened into a blob, to a text range. To read
 * one, the outputs are cleared, a record is filled from the item or story, and its fields are
 * copied to the outputs that were asked for. Work on a whole document runs through callbacks given
 * to WalkDocument. The Op functions at the end only map argument slots to these calls. State is
 * shared through the global aux-key handle, the engine's error word and the resource check lists.
 */
#include "run/api_link_ops.h"

#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/graphic_helper.h"
#include "core/item_page_info.h"
#include "core/layout_helper.h"
#include "core/memory.h"
#include "core/prefs_block.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/layout_ids.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/link_facade.h"
#include "links/link_record.h"
#include "links/link_sequences.h"
#include "run/engine_api.h"
#include "run/run_lists.h"
#include "walk/document_walker.h"
#include "walk/frame_callback_base.h"
#include "walk/query_callbacks.h"
#include "walk/resource_check_callbacks.h"
#include "walk/selection_walkers.h"
#include "walk/tag_descriptor.h"

namespace {

constexpr std::uint32_t kWalkBothPageKinds = 2;
constexpr std::int16_t kChangeKeysEverything = 1;
constexpr const char* kUpdatingLinkedFilesKey = "0x1B9B00kVORAUpdatingLinkedFilesMessageStringKey";
// The longest aux-key text read from a sender: far beyond what the blob's work area keeps, so
// that a text without its terminator is refused instead of read on.
constexpr std::size_t kMaxAuxKeyText = 4 * kLinkBlobWorkAreaSize;
// The highest kind accepted for the bounds of a text link; kind 0 means that no bounds are wanted.
constexpr std::int32_t kMaxBoundsKind = kItemRectSpacePasteboard;

// A reference the sender gives: both halves set and an object of its database.
bool IsKnown(const UIDRef* ref) {
  return ref && ref->IsValid() && ref->ExistsInDB();
}

// --- Building a link ---------------------------------------------------------------------

// The value into its field of `capacity` characters; false when it is longer.
bool CopyField(unsigned char* field, std::size_t capacity, ConstStr255Param value) {
  // Byte 0 of the field is its length, so the field is an empty string from here on, also when the
  // value is null or refused.
  field[0] = 0;
  if (!value) return true;
  // A value that is too long is refused whole rather than cut, since a shortened key or record
  // name would name something else.
  if (value[0] > capacity) return false;
  // The length byte is copied along with the characters: a value of 5 characters moves 6 bytes.
  std::memcpy(field, value, static_cast<std::size_t>(value[0]) + 1);
  return true;
}

// The sender's aux-key text into the engine's handle, emptied first. False when the text
// does not parse (or does not end within reach); a null or empty text leaves the handle
// empty.
bool TakeAuxKeys(const char* text, Handle handle) {
  // The handle is reused from call to call; without this the keys of an earlier request would
  // remain when the new text is null or empty.
  if (handle) SetHandleSize(handle, 0);
  if (!text || text[0] == 0) return true;
  const std::size_t length = strnlen(text, kMaxAuxKeyText);
  // strnlen answers its limit when it meets no NUL before it, so a text of exactly kMaxAuxKeyText
  // characters is refused as well.
  if (length == kMaxAuxKeyText) return false;
  return ParseKeyList(PMString(std::string_view(text, length)), handle) == 0;
}

// The link the sender asks for, in a cleared record whose aux keys are the engine's handle.
bool BuildApiLink(const ApiLinkFields& fields, dbLinkRec* link) {
  ClearLinkRecord(link);
  link->status = kLinkStatusRead;
  // The first field that does not fit ends the chain and refuses the link. The capacities are the
  // field sizes less one because byte 0 holds the length; the key has a limit of its own,
  // kLinkKeyMaxLength.
  if (!CopyField(link->key, kLinkKeyMaxLength, fields.key) ||
      !CopyField(link->extractionRecord, sizeof link->extractionRecord - 1,
                 fields.extractionRecord) ||
      !CopyField(link->searchCriteria, sizeof link->searchCriteria - 1, fields.searchCriteria) ||
      !CopyField(link->styleRecord, sizeof link->styleRecord - 1, fields.styleRecord) ||
      !CopyField(link->ruleName, sizeof link->ruleName - 1, fields.ruleName) ||
      !CopyField(link->m1, sizeof link->m1 - 1, fields.note)) {
    return false;
  }
  link->lk = fields.lk ? *fields.lk : 0;
  link->am = fields.am ? *fields.am : 0;
  // The record borrows this global handle and does not own it. A link built here must be used
  // before the next one is built, because that call empties and refills the same handle, and it
  // must not be disposed with the record.
  Handle& auxKeys = Globals().apiAuxKeys;
  // A short form carries no aux keys, so the handle is only emptied; keys from a previous long
  // request would otherwise end up in this link.
  if (fields.shortForm) {
    if (auxKeys) SetHandleSize(auxKeys, 0);
  } else if (!TakeAuxKeys(fields.auxKeys, auxKeys)) {
    return false;
  }
  link->auxKeys = auxKeys;
  return true;
}

// --- Reading a link ----------------------------------------------------------------------

void ClearName(StringPtr name) {
  if (name) name[0] = 0;
}

void ClearLinkOutputs(const ApiLinkOutputs& out) {
  for (StringPtr name : {out.extractionRecord, out.key, out.ruleName, out.searchCriteria,
                         out.styleRecord, out.notes[0], out.notes[1], out.notes[2]}) {
    ClearName(name);
  }
  if (out.auxKeys) *out.auxKeys = nullptr;
  // The page name defaults to the one-character string "0": length byte 1, then the digit.
  if (out.pageName) {
    out.pageName[0] = 1;
    out.pageName[1] = '0';
  }
  if (out.pageNumber) *out.pageNumber = 0;
  if (out.lk) *out.lk = 0;
}

void CopyName(StringPtr out, ConstStr255Param value) {
  if (out) PStrCopy(out, value);
}

// A new NUL-terminated block of the text for the sender; null when it cannot be had.
char* NewApiString(const std::string& text) {
  auto* block = static_cast<char*>(NewPtr(static_cast<std::int32_t>(text.size() + 1)));
  if (block) std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

// The link's fields, and the page of the item when the page number is asked for.
void WriteLinkOutputs(const dbLinkRec& link, const UIDRef& pageItem, const ApiLinkOutputs& out) {
  CopyName(out.extractionRecord, link.extractionRecord);
  CopyName(out.key, link.key);
  CopyName(out.ruleName, link.ruleName);
  CopyName(out.searchCriteria, link.searchCriteria);
  CopyName(out.styleRecord, link.styleRecord);
  CopyName(out.notes[0], link.m1);
  CopyName(out.notes[1], link.m2);
  CopyName(out.notes[2], link.m3);
  // Without aux keys the output keeps the null set by ClearLinkOutputs, so the sender gets no
  // block rather than an empty one.
  if (out.auxKeys && link.auxKeys && GetHandleSize(link.auxKeys) > 0) {
    PMString joined;
    VORAPStrListToPMString(link.auxKeys, joined);
    *out.auxKeys = NewApiString(joined.GetUtf8String());
  }
  // The page name is filled by the same lookup, so a sender that passes pageName without
  // pageNumber keeps the default "0".
  if (out.pageNumber) {
    UIDRef item = pageItem;
    // Starts with all bits set, so that a lookup that leaves the index alone shows up as page
    // number -1 after the cast.
    std::uint32_t pageIndex = static_cast<std::uint32_t>(-1);
    VORAGetItemPageInfo(&item, &pageIndex, nullptr, out.pageName, nullptr, 0, 0, 0, nullptr);
    *out.pageNumber = static_cast<std::int32_t>(pageIndex);
  }
  if (out.lk) *out.lk = link.lk;
}

// A link record with an aux-key handle of its own, freed with it.
struct ReadLink {
  dbLinkRec link;
  // The status starts as kLinkStatusNone, and the callers test for kLinkStatusRead after the
  // search: a record that was not filled is taken as no link. The handle is set after the clearing
  // and is separate from the global one, so reading a link leaves the aux keys of a link being set
  // alone.
  ReadLink() {
    ClearLinkRecord(&link);
    link.status = kLinkStatusNone;
    link.auxKeys = NewHandle(0);
  }
  ~ReadLink() { DisposeHandle(link.auxKeys); }
  // A copy would hold the same handle, and the two destructors would dispose it twice.
  ReadLink(const ReadLink&) = delete;
  ReadLink& operator=(const ReadLink&) = delete;
};

// --- Text links --------------------------------------------------------------------------

// Puts the selection's caret at the position of the story; false when the selection holds
// nothing or the story is not the selection's document's.
bool PutCaret(ISelectionManager* manager, const UIDRef& story, std::int32_t position) {
  if (!manager || manager->GetSelectionKind() == SelectionKind::kNothing) return false;
  InterfacePtr<ITextSelectionSuite> suite(
      host::SelectionTargetObject(manager, kTextSelectionTargetBoss), IID_ITEXTSELECTIONSUITE);
  return suite && suite->SetTextSelection(story, position, 0, 0, nullptr);
}

// The column of the story's frames that shows the index (its last for an overset index);
// invalid when no frame shows the story.
UIDRef ColumnShowing(ITextModel* model, const UIDRef& story, std::int32_t index) {
  InterfacePtr<IFrameList> frames(model->QueryFrameList());
  const std::int32_t count = frames ? frames->GetFrameCount() : 0;
  if (count == 0) return UIDRef();
  std::int32_t n = frames->GetFrameIndexAt(index);
  // A negative index means that no frame shows the position. With 3 frames, -1 becomes 2, the last
  // frame of the story.
  if (n < 0) n = count - 1;
  return UIDRef(story.GetDataBase(), frames->GetNthFrameUID(n));
}

void ClearTextLinkOutputs(const ApiTextLinkOutputs& out) {
  ClearLinkOutputs(out.link);
  if (out.text) *out.text = nullptr;
  if (out.start) *out.start = 0;
  if (out.end) *out.end = 0;
  for (double* edge : out.bounds) {
    if (edge) *edge = 0;
  }
}

// --- Documents ---------------------------------------------------------------------------

void EmptyResourceCheckLists() {
  VORAClearFontProblemList();
  VORAClearLinkProblemList();
  VORAClearTextFrameProblemList();
  VORAClearResourceCheckCounts();
}

}  // namespace

// --- Setting links ---------------------------------------------------------------------------

std::int16_t VORAApiSetFrameLink(const UIDRef* pageItem, const ApiLinkFields& fields) {
  if (!IsKnown(pageItem)) return -1;
  dbLinkRec link;
  if (!BuildApiLink(fields, &link)) return -1;
  return SetPageItemLinkRecord(*pageItem, &link) == 0 ? 0 : -1;
}

std::int16_t VORAApiInsertTextLink(const UIDRef* story, const std::int32_t* start,
                                   const std::int32_t* end, const ApiLinkFields& fields) {
  if (!IsKnown(story) || !start || !end) return -1;
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(*story);
  if (!model) return -1;
  const std::int32_t first = *start;
  const std::int32_t last = *end;
  // The range runs from first up to last, not included, and must hold at least one character. In a
  // story of length 10, 3 to 10 is accepted, while 4 to 4 and 3 to 11 are refused.
  if (first == last || first < 0 || first > last || last > model->TotalLength()) return -1;

  dbLinkRec link;
  if (!BuildApiLink(fields, &link)) return -1;
  void* blob = nullptr;
  // The blob is made only after all checks on the range and the fields, so the returns above have
  // nothing to free.
  if (FlattenLinkRecord(&link, &blob, 0) != 0 || !blob) return -1;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) {
    // The blob has not been handed over yet, so it must be freed here; once ApplyTag has been
    // called, freeing it would be a second release.
    DisposePtr(blob);
    return -1;
  }
  tagDataRec tag;
  InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
  // The manager takes the blob over, whatever it answers.
  const std::int32_t applied = manager->ApplyTag(model.get(), tag, blob, first, last - first);
  DestroyTagDescriptor(&tag);
  return applied == 0 ? 0 : -1;
}

// --- Reading links ---------------------------------------------------------------------------

std::int16_t VORAApiGetFrameLink(const UIDRef* pageItem, const ApiLinkOutputs& out) {
  ClearLinkOutputs(out);
  if (!IsKnown(pageItem)) return 1;
  ReadLink read;
  GetPageItemLinkRecord(*pageItem, &read.link);
  if (read.link.status != kLinkStatusRead) return 1;
  WriteLinkOutputs(read.link, *pageItem, out);
  return 0;
}

std::int16_t VORAApiGetTextLink(const ApiTextLinkQuery& query, const ApiTextLinkOutputs& out) {
  ClearTextLinkOutputs(out);
  // A null kind counts as 0. The kind is checked before the reference, so a bad kind is reported
  // as such even when the reference is invalid too.
  const std::int32_t boundsKind = query.boundsKind ? *query.boundsKind : 0;
  // A negative kind is no coordinate space either.
  if (boundsKind < 0 || boundsKind > kMaxBoundsKind) return kApiBadBoundsKind;
  if (!IsKnown(query.reference) || !query.position) return 1;
  const UIDRef reference = *query.reference;
  const bool isStory = query.referenceIsStory && *query.referenceIsStory != 0;
  UIDRef story = reference;
  // The search works on a story. A reference to a page item must therefore be a text frame, and
  // its story takes its place; the frame itself is kept in reference for the page lookup below.
  if (!isStory) {
    Utils<IPageItemTypeUtils> types;
    if (!types || !types->IsTextFrame(reference)) return 1;
    GetFrameStoryRef(&story, reference, false, nullptr);
  }
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  if (!model) return 1;

  const std::int32_t position = *query.position;
  const bool backward = query.direction && *query.direction == 1;
  // The last character of the story is left out of a forward search and the first position out of
  // a backward one. With a length of 10, last is 9: forward takes positions 0 to 8, backward 1 to
  // 9. An empty story fails both ways.
  const std::int32_t last = model->TotalLength() - 1;
  if (backward ? (position <= 0 || position > last) : (position < 0 || position >= last)) return 1;

  ReadLink read;
  std::int32_t linkStart = -1;
  std::int32_t linkLength = -1;
  // A null flag means yes: the selection is used unless the sender explicitly passes 0.
  const bool useSelection = !query.useSelection || *query.useSelection != 0;
  ISelectionManager* manager = useSelection ? FrontSelection() : nullptr;
  // PutCaret moves the user's text selection to the position, and the link is then sought through
  // the selection. Without a front selection, or when the caret cannot be put there, the text
  // model is searched directly, which leaves the selection alone.
  if (manager && PutCaret(manager, story, position)) {
    if (backward) {
      TextSelectionGetPreviousLink(manager, position, 0, 0, &read.link, linkStart, linkLength, 0);
    } else {
      TextSelectionGetNextLink(manager, position, 0, 0, &read.link, linkStart, linkLength, 0);
    }
  } else if (backward) {
    GetPreviousTextLink(model.get(), position, 0, &read.link, &linkStart, &linkLength);
  } else {
    GetNextTextLink(model.get(), position, 0, &read.link, &linkStart, &linkLength);
  }
  // The status alone is not enough: start and length began at -1, so a search that did not set
  // both also counts as no link.
  if (read.link.status != kLinkStatusRead || linkStart < 0 || linkLength < 0) return 1;

  // The column is taken at the start of the link, not at the position asked for. It gives the page
  // when the sender named a story; when the sender named a frame, that frame gives the page. The
  // bounds are converted relative to this column in both cases.
  const UIDRef column = ColumnShowing(model.get(), story, linkStart);
  WriteLinkOutputs(read.link, isStory ? TextFrameUtils::GetColumnFrame(column) : reference,
                   out.link);
  PMString text;
  PMRect lineBounds;
  // The bounds are measured only when a kind other than 0 was asked for; otherwise a null pointer
  // goes in.
  GetTextRangeTextAndBounds(model.get(), &text, linkStart, linkLength,
                            boundsKind != 0 ? &lineBounds : nullptr);
  if (out.text) *out.text = NewApiString(text.GetUtf8String());
  if (out.start) *out.start = linkStart;
  if (out.end) *out.end = linkStart + linkLength;
  if (boundsKind != 0) {
    double edges[4] = {};
    PMRect moved;
    // When the conversion fails, the link fields, text, start and end are already written and stay
    // valid for the sender, including any new blocks; only the bounds remain 0.
    if (TransformItemRect(boundsKind, column, &lineBounds, &moved, &edges[0], &edges[1], &edges[2],
                          &edges[3]) != 0) {
      return kApiBoundsFailed;
    }
    for (int i = 0; i < 4; ++i) {
      if (out.bounds[i]) *out.bounds[i] = edges[i];
    }
  }
  return 0;
}

// --- Keys ------------------------------------------------------------------------------------

std::int16_t VORAApiChangeKeys(const UIDRef* pageItem, ConstStr255Param newKey) {
  if (!newKey) return 1;
  Str255 key;
  PStrCopy(key, newKey);
  // A reference with a UID decides for the page item even if no such object exists: the hierarchy
  // is then null, and the call does not fall back to the selection. Otherwise an outdated
  // reference would change the keys of whatever happens to be selected.
  if (pageItem && pageItem->GetUID() != kInvalidUID) {
    InterfacePtr<IHierarchy> hierarchy =
        pageItem->ExistsInDB() ? InstantiateUID<IHierarchy>(*pageItem) : InterfacePtr<IHierarchy>();
    return static_cast<std::int16_t>(
        ChangeKeysInPageItem(hierarchy.get(), key, kChangeKeysEverything));
  }
  ISelectionManager* manager = FrontSelection();
  if (!manager || GetSelectionKind(manager) == kSelectionKindNone) return 1;
  // The outcome of the change is not looked at: once there is a selection, the answer is 0.
  ChangeKeysInSelection(manager, key);
  return 0;
}

std::int16_t VORAApiChangeItemKeys(const UIDRef* pageItem, const std::uint32_t* number) {
  if (!IsKnown(pageItem) || !number) return 1;
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(*pageItem);
  if (!hierarchy) return 1;
  Str255 key = {};
  // The number becomes the key as decimal text: 42 gives the length byte 2 and the characters 4
  // and 2. The largest 32-bit value has 10 digits, well within a Str255.
  CToPStr(key, std::to_string(*number).c_str());
  return static_cast<std::int16_t>(
      ChangeKeysInPageItem(hierarchy.get(), key, kChangeKeysEverything));
}

std::int16_t VORAApiCollectLinkKeys(Handle* keyList, const PMString* separator,
                                    const std::uint16_t* allowDuplicates) {
  // The sender must bring an existing handle, since the list is written back into it; an empty one
  // will do.
  if (!keyList || !*keyList) return -1;
  const Handle handle = *keyList;
  // The keys go on after the text the list holds (up to its first NUL).
  const std::int32_t size = GetHandleSize(handle);
  const char* held = size > 0 ? static_cast<const char*>(*handle) : "";
  // A handle of 20 bytes that holds "A,B" and a NUL gives a list of 3 characters. The search for
  // the NUL is bounded by the handle's size, so a text without one is taken whole.
  PMString list(
      std::string_view(held, size > 0 ? strnlen(held, static_cast<std::size_t>(size)) : 0));
  const PMString noSeparator;
  const PMString& between = separator ? *separator : noSeparator;
  const std::int16_t duplicates = allowDuplicates ? static_cast<std::int16_t>(*allowDuplicates) : 0;
  // Both callbacks write to the same list, so keys from frames and from text come out in one text,
  // following what was there. The list and the separator have to live until the walk is over.
  VORACollectFrameLinkKeysCallback frames(0, PMString(), kFrameKindAllFrames, &list, between,
                                          duplicates);
  VORACollectTextLinkKeysCallback stories(0, PMString(), &list, between, duplicates);
  // Both callbacks must have been set up properly before the walk; on an error here the sender's
  // handle is still unchanged.
  if (const std::int32_t status = frames.GetStatus()) return static_cast<std::int16_t>(status);
  if (const std::int32_t status = stories.GetStatus()) return static_cast<std::int16_t>(status);
  const PrefsBlock& prefs = Prefs();
  const std::int32_t status =
      WalkDocument(GetFrontDocument(), &frames, &stories, 0, 0, kWalkBothPageKinds,
                   prefs.SkipHiddenLayers, prefs.runVariantFlag, nullptr, nullptr, nullptr, 0);
  // The list is written back whatever the walk answered, so after a failed walk the handle holds
  // the keys found so far, and the walk's status is returned.
  const std::string text = list.GetUtf8String();
  SetHandleSize(handle, static_cast<std::int32_t>(text.size() + 1));
  // The new size shows whether the resize worked; copying without this check could write past the
  // end of the block. The handle is dereferenced again for the copy because resizing may move its
  // block.
  if (GetHandleSize(handle) != static_cast<std::int32_t>(text.size() + 1)) return kApiOutOfMemory;
  std::memcpy(*handle, text.c_str(), text.size() + 1);
  return static_cast<std::int16_t>(status);
}

// --- Placed files ----------------------------------------------------------------------------

std::int16_t VORAApiUpdateLinkedFiles(const UIDRef* document, ConstStr255Param text) {
  // An empty or null text asks for no relinking and counts as success; a caller that goes on to
  // count problems still can.
  if (!text || text[0] == 0) return 0;
  InterfacePtr<IDocument> doc = ApiDocument(document);
  if (!doc) return 1;
  std::uint32_t frameLinks = 0;
  VORAGetVoFrameLinkCountCallback count(0, &frameLinks, PMString(), kFrameKindAllFrames, nullptr);
  if (const std::int32_t status = count.GetStatus()) return static_cast<std::int16_t>(status);
  // A first walk only counts the frame links, because the relinking callback takes that number
  // when it is constructed.
  if (const std::int32_t status = WalkDocument(doc.get(), &count, nullptr, 0, 0, kWalkBothPageKinds,
                                               0, 0, nullptr, nullptr, nullptr, 0)) {
    return static_cast<std::int16_t>(status);
  }
  VORAUpdtLnkdFilesFrameCallback relink(1, frameLinks, PMString(kUpdatingLinkedFilesKey));
  if (const std::int32_t status = relink.GetStatus()) return static_cast<std::int16_t>(status);
  return static_cast<std::int16_t>(WalkDocument(
      doc.get(), &relink, nullptr, 0, 0, kWalkBothPageKinds, 1, 1, nullptr, nullptr, nullptr, 0));
}

std::int16_t VORAApiUpdateLinkedFilesAndCount(const UIDRef* document, ConstStr255Param text,
                                              const ApiResourceCounts& out) {
  // Cleared before anything can fail, so a failing update leaves zeros. The two unused outputs get
  // no other value than this.
  for (std::int32_t* count :
       {out.textFrameProblems, out.changedFiles, out.brokenFiles, out.missingFiles, out.unused[0],
        out.unused[1], out.fontProblems, out.createdItems}) {
    if (count) *count = 0;
  }
  // The check below must see the files after relinking. With an empty text nothing is relinked and
  // the status is 0, so the call then only counts.
  const std::int16_t status = VORAApiUpdateLinkedFiles(document, text);
  if (status != 0) return status;

  InterfacePtr<IDocument> doc = ApiDocument(document);
  const UIDRef docRef = doc ? ::GetUIDRef(doc.get()) : UIDRef();
  // The current error word goes in and the result replaces it. A failing check is therefore seen
  // in the error word and not in the status answered here.
  Globals().errorWord = VORACheckDocumentResources(&docRef, 1, 0, Globals().errorWord);
  const auto put = [](std::int32_t* out, std::size_t value) {
    if (out) *out = static_cast<std::int32_t>(value);
  };
  put(out.textFrameProblems, TextFrameProblemList().size());
  std::size_t byState[4] = {};
  for (const ResourceCheckEntry& entry : LinkProblemList()) {
    // Only states 1 to 3 are counted, which also keeps the index inside the array. Entries with
    // the states 1, 3 and 3 give 1 broken, 0 changed and 2 missing files.
    if (entry.first >= 1 && entry.first <= 3) ++byState[entry.first];
  }
  put(out.brokenFiles, byState[1]);
  put(out.changedFiles, byState[2]);
  put(out.missingFiles, byState[3]);
  put(out.fontProblems, FontProblemList().size());
  put(out.createdItems, ResourceCheckCounts()[0]);
  // The lists are global and would keep this document's problems after the call. They are emptied
  // only now because the counts above are read from them.
  EmptyResourceCheckLists();
  return status;
}

// --- The opcodes' operations -----------------------------------------------------------------

namespace {

using CStr = const unsigned char;

}  // namespace

namespace {

// Where a request carries a link's fields: their slot numbers, 0 for a field it does not
// carry. A request without aux keys is a short form.
struct LinkFieldSlots {
  // The tables below are filled by position, so this order is part of their meaning: moving a
  // member would silently send slots to the wrong fields.
  std::size_t key, extractionRecord, searchCriteria, styleRecord, ruleName, lk, am, note, auxKeys;
};

// A slot the request does not carry is never read: its row names no such slot.
template <class T>
T* SlotOrNull(const ApiArgs& args, std::size_t n) {
  return n != 0 ? args.Pointer<T>(n) : nullptr;
}

ApiLinkFields LinkFieldsFrom(const ApiArgs& args, const LinkFieldSlots& slots) {
  ApiLinkFields fields;
  fields.key = SlotOrNull<CStr>(args, slots.key);
  fields.extractionRecord = SlotOrNull<CStr>(args, slots.extractionRecord);
  fields.searchCriteria = SlotOrNull<CStr>(args, slots.searchCriteria);
  fields.styleRecord = SlotOrNull<CStr>(args, slots.styleRecord);
  fields.ruleName = SlotOrNull<CStr>(args, slots.ruleName);
  fields.lk = SlotOrNull<const std::uint8_t>(args, slots.lk);
  fields.am = SlotOrNull<const std::uint8_t>(args, slots.am);
  fields.note = SlotOrNull<CStr>(args, slots.note);
  fields.auxKeys = SlotOrNull<const char>(args, slots.auxKeys);
  // The form follows from the request's table, not from the pointer: a long request whose aux-key
  // pointer is null is still a long one.
  fields.shortForm = slots.auxKeys == 0;
  return fields;
}

void InsertTextLinkFrom(ModuleCallerRecord* caller, const ApiArgs& args,
                        const LinkFieldSlots& slots) {
  // Slots 1 to 3 are the story, start and end in both forms; only the fields from slot 4 on
  // differ.
  SetCallerStatus(caller, VORAApiInsertTextLink(
                              args.Pointer<const UIDRef>(1), args.Pointer<const std::int32_t>(2),
                              args.Pointer<const std::int32_t>(3), LinkFieldsFrom(args, slots)));
}

}  // namespace

void OpSetFrameLink(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiSetFrameLink(args.Pointer<const UIDRef>(1),
                                              LinkFieldsFrom(args, {2, 3, 4, 5, 6, 7, 8, 9, 10})));
}

void OpSetFrameLinkShort(ModuleCallerRecord* caller, const ApiArgs& args) {
  // The zeros close up the numbering: with no search criteria, slot 4 is the style record, 5 the
  // rule name and 6 lk. The am value, note and aux keys are not carried and stay null.
  SetCallerStatus(caller, VORAApiSetFrameLink(args.Pointer<const UIDRef>(1),
                                              LinkFieldsFrom(args, {2, 3, 0, 4, 5, 6, 0, 0, 0})));
}

void OpInsertTextLink(ModuleCallerRecord* caller, const ApiArgs& args) {
  InsertTextLinkFrom(caller, args, {4, 5, 6, 7, 8, 9, 10, 11, 12});
}

void OpInsertTextLinkShort(ModuleCallerRecord* caller, const ApiArgs& args) {
  InsertTextLinkFrom(caller, args, {4, 5, 0, 6, 7, 8, 0, 0, 0});
}

namespace {

// The link outputs from slot `first` on, in the order extraction record, key, rule, search
// criteria, style record, three notes, aux keys.
ApiLinkOutputs LinkOutputsFrom(const ApiArgs& args, std::size_t first) {
  // Nine slots are taken in a row. With first = 2 the notes are slots 7 to 9 and the aux keys slot
  // 10, so the caller's own outputs go on at 11.
  ApiLinkOutputs out;
  out.extractionRecord = args.Pointer<unsigned char>(first);
  out.key = args.Pointer<unsigned char>(first + 1);
  out.ruleName = args.Pointer<unsigned char>(first + 2);
  out.searchCriteria = args.Pointer<unsigned char>(first + 3);
  out.styleRecord = args.Pointer<unsigned char>(first + 4);
  for (std::size_t i = 0; i < 3; ++i) out.notes[i] = args.Pointer<unsigned char>(first + 5 + i);
  out.auxKeys = args.Pointer<char*>(first + 8);
  return out;
}

}  // namespace

void OpGetFrameLink(ModuleCallerRecord* caller, const ApiArgs& args) {
  ApiLinkOutputs out = LinkOutputsFrom(args, 2);
  out.pageName = args.Pointer<unsigned char>(11);
  out.pageNumber = args.Pointer<std::int32_t>(12);
  out.lk = args.Pointer<std::uint8_t>(13);
  SetCallerStatus(caller, VORAApiGetFrameLink(args.Pointer<const UIDRef>(1), out));
}

void OpGetTextLink(ModuleCallerRecord* caller, const ApiArgs& args) {
  ApiTextLinkQuery query;
  query.reference = args.Pointer<const UIDRef>(1);
  query.position = args.Pointer<const std::int32_t>(2);
  query.direction = args.Pointer<const std::uint8_t>(3);
  query.referenceIsStory = args.Pointer<const std::uint8_t>(19);
  query.boundsKind = args.Pointer<const std::int32_t>(20);
  query.useSelection = args.Pointer<const std::uint8_t>(25);
  ApiTextLinkOutputs out;
  // The link outputs fill slots 4 to 12, and the text follows at 13. The later slots mix inputs
  // and outputs: 19, 20 and 25 are read as part of the query, while 21 to 24 receive the four
  // bounds.
  out.link = LinkOutputsFrom(args, 4);
  out.text = args.Pointer<char*>(13);
  out.link.pageName = args.Pointer<unsigned char>(14);
  out.link.pageNumber = args.Pointer<std::int32_t>(15);
  out.start = args.Pointer<std::int32_t>(16);
  out.end = args.Pointer<std::int32_t>(17);
  out.link.lk = args.Pointer<std::uint8_t>(18);
  for (std::size_t i = 0; i < 4; ++i) out.bounds[i] = args.Pointer<double>(21 + i);
  SetCallerStatus(caller, VORAApiGetTextLink(query, out));
}

void OpChangeKeys(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiChangeKeys(args.Pointer<const UIDRef>(1), args.Pointer<CStr>(2)));
}

void OpChangeItemKeys(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller, VORAApiChangeItemKeys(args.Pointer<const UIDRef>(1),
                                                args.Pointer<const std::uint32_t>(2)));
}

void OpCollectLinkKeys(ModuleCallerRecord* caller, const ApiArgs& args) {
  SetCallerStatus(caller,
                  VORAApiCollectLinkKeys(args.Pointer<Handle>(1), args.Pointer<const PMString>(2),
                                         args.Pointer<const std::uint16_t>(3)));
}

void OpUpdateLinkedFiles(ModuleCallerRecord* caller, const ApiArgs& args) {
  ApiResourceCounts out;
  out.textFrameProblems = args.Pointer<std::int32_t>(3);
  out.changedFiles = args.Pointer<std::int32_t>(4);
  out.brokenFiles = args.Pointer<std::int32_t>(5);
  out.missingFiles = args.Pointer<std::int32_t>(6);
  out.unused[0] = args.Pointer<std::int32_t>(7);
  out.unused[1] = args.Pointer<std::int32_t>(8);
  out.fontProblems = args.Pointer<std::int32_t>(9);
  out.createdItems = args.Pointer<std::int32_t>(10);
  SetCallerStatus(caller, VORAApiUpdateLinkedFilesAndCount(args.Pointer<const UIDRef>(1),
                                                           args.Pointer<CStr>(2), out));
}
