/*
 * Gathers facts about links and items during a document walk and leaves the document as it was. A
 * constructor stores the output pointers, opens with BeginConstruction, sets its options and
 * finishes with CompleteConstruction; where a needed part is missing it returns before that last
 * step. In the walk, an accept method judges a candidate first, and the process method then reads
 * the accepted link record or chunk and updates the caller's outputs. The run-parameter callbacks
 * also feed the page number table, which lives outside the callback objects.
 */
#include "walk/query_callbacks.h"

#include <cstring>
#include <string_view>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/rule_actions.h"
#include "core/slug_store.h"
#include "data/ddf_records.h"
#include "links/keyword_links.h"
#include "links/text_tag_run.h"
#include "run/document_pass.h"
#include "walk/inline_item_visitor.h"

namespace {

// The view leaves out the length byte and points into the caller's string, so it must not outlive
// that string: the bytes 3, A, B, C give a view of ABC. The pointer must not be null, since p[0]
// is read at once.
std::string_view PBytes(ConstStr255Param p) {
  return std::string_view(reinterpret_cast<const char*>(p + 1), p[0]);
}

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

PMString FromPStr(ConstStr255Param p) {
  return PMString::FromPlatform(PBytes(p));
}

// Copies the length byte together with the text, so a three-character filter takes four bytes, and
// the caller's buffer is not needed after construction. Null gives an empty vector, meaning no
// filter. A zero-length filter string still gives one byte, so it is a real filter that matches
// only links with an empty extraction record name.
std::vector<unsigned char> CopyFilter(ConstStr255Param filter) {
  if (filter == nullptr) return {};
  return std::vector<unsigned char>(filter, filter + filter[0] + 1);
}

// The filter is absent, or the link's extraction record has its name byte for byte.
bool PassesFilter(const std::vector<unsigned char>& filter, const dbLinkRec& link) {
  // The empty test must come first: without a filter there is no length byte for PStrCompare to
  // read.
  return filter.empty() || PStrCompare(link.extractionRecord, filter.data()) == 0;
}

// The name is taken only while the count is still 0, which is why the counter must be cleared
// before the walk. When a text and a frame callback share the counter, the first match across both
// supplies the name. Without a counter the name is not written either.
void CountExtraction(std::uint32_t* count, PMString* firstName, const ExtractionRecord& record) {
  if (count == nullptr) return;
  if (*count == 0 && firstName != nullptr) *firstName = FromPStr(record.name);
  ++*count;
}

// The steps both run-parameter members take for one link; the extraction record found, or
// null.
const ExtractionRecord* GatherRaParams(VORACallbackMembers& members, const RaParamOutputs& out) {
  const dbLinkRec& link = members.linkRecord;
  std::int32_t number = 0;
  PStringToNum(link.key, &number);
  // Counted before the extraction record is looked up, so a link whose record cannot be found
  // still counts.
  if (out.linkCount != nullptr) ++*out.linkCount;
  // Only a larger number replaces the maximum: starting from 0, the keys 3, 12 and 7 leave 12, and
  // negative keys leave 0.
  if (out.highestKey != nullptr && number > *out.highestKey) *out.highestKey = number;

  const PMString name = FromPStr(link.extractionRecord);
  // Keywords are compared in their translated form, while the link's name is taken as stored.
  if (out.consecutiveFlag != nullptr && name == Translated(kKeywordConsecutiveKey))
    *out.consecutiveFlag = 1;
  // The prefix is matched on the raw bytes, case included. The two postal keywords are excluded by
  // their translated names, so neither raises the flag even if its name has the prefix.
  if (out.barcodeFlag != nullptr && PBytes(link.extractionRecord).starts_with("_BARCODE_") &&
      name != Translated(kKeywordPostNetKey) && name != Translated(kKeywordIntelligentMailKey))
    *out.barcodeFlag = 1;

  // This happens even when all outputs are null, and before the lookup below, so a link without an
  // extraction record still enters its number. Zero is left out.
  if (number != 0) VORAPageNumberTableInsert(number);

  // currentExtraction is read only after a successful lookup. The null result also tells the frame
  // callback that there is no record type to test.
  if (!members.LookupExtractionRecord()) return nullptr;
  const ExtractionRecord& record = *members.currentExtraction;
  // A record has one type, so a link raises at most one of these two counters. Type 0 counts as an
  // import only when its import filter is not zero.
  if (record.type == 2) CountExtraction(out.textFileCount, out.firstTextFileName, record);
  if (record.type == 0 && record.importFilter != 0)
    CountExtraction(out.importCount, out.firstImportName, record);
  return &record;
}

void SetFlag(std::int16_t* flag) {
  if (flag != nullptr) *flag = 1;
}

void VisitWithStoryPartner(IDataBase* database, UID uid, IStoryCallback* storyCallback,
                           std::int16_t* abortFlag) {
  VisitInlineItem(kInlineVisitSmartTagsForm, database, uid, {storyCallback, nullptr, {}, {}},
                  abortFlag);
}

}  // namespace

void AppendUniqueItem(UIDList* list, const UIDRef& item) {
  if (list == nullptr || !item.IsValid() || list->Contains(item.GetUID())) return;
  // The list takes over a database only while it is empty and has none; otherwise it keeps its
  // own. Duplicates are recognised by UID alone, so one list should serve items of one database.
  if (list->IsEmpty() && list->GetDataBase() == nullptr) *list = UIDList(item.GetDataBase());
  list->Append(item.GetUID());
}

// --- Run parameters -------------------------------------------------------------------------

VORAGetRaTextParamsCallback::VORAGetRaTextParamsCallback(
    std::int16_t progressFlag, std::uint32_t* linkCount, std::int32_t* highestKey,
    std::int16_t* consecutiveFlag, std::int16_t* barcodeFlag, const PMString& taskText,
    std::uint32_t* textFileCount, std::uint32_t* importCount, PMString* firstTextFileName,
    PMString* firstImportName)
    : outputs_{linkCount,     highestKey,  consecutiveFlag,   barcodeFlag,
               textFileCount, importCount, firstTextFileName, firstImportName} {
  BeginConstruction();
  // The definition lookup runs only when the members were allocated, and a failure of either check
  // returns before CompleteConstruction.
  if (!members_.Allocated() || !members_.LookupRecordDefinition()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAGetRaTextParamsCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORAGetRaTextParamsCallback::ProcessLink(ITextModel* /*model*/) {
  // The returned record is not needed here, because the picture-type flag is an output of the
  // frame callback only.
  GatherRaParams(members_, outputs_);
  SkipLink();
  return 0;
}

void VORAGetRaTextParamsCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                  IFrameCallback* frameCallback,
                                                  IStoryCallback* storyCallback) {
  ::VisitInlineItem(kInlineVisitSmartTagsForm, database, uid,
                    {storyCallback, frameCallback, {}, {}}, AbortFlag());
}

VORAGetRaFrameParamsCallback::VORAGetRaFrameParamsCallback(
    std::int16_t progressFlag, std::uint32_t* linkCount, std::int32_t* highestKey,
    const PMString& taskText, std::int32_t frameKindMode, std::int16_t* consecutiveFlag,
    std::int16_t* barcodeFlag, std::int16_t* pictureTypeFlag, std::uint32_t* textFileCount,
    std::uint32_t* importCount, PMString* firstTextFileName, PMString* firstImportName,
    std::uint32_t* action29Count)
    : outputs_{linkCount,     highestKey,  consecutiveFlag,   barcodeFlag,
               textFileCount, importCount, firstTextFileName, firstImportName},
      pictureTypeFlag_(pictureTypeFlag),
      action29Count_(action29Count) {
  BeginConstruction();
  frameKindMode_ = frameKindMode;
  if (!members_.Allocated() || !members_.LookupRecordDefinition()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAGetRaFrameParamsCallback::WantsFrame(const UIDRef* item, std::int16_t*) {
  return FrameKindFilter(item);
}

std::int16_t VORAGetRaFrameParamsCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORAGetRaFrameParamsCallback::ProcessItem() {
  const ExtractionRecord* record = GatherRaParams(members_, outputs_);
  // A link without an extraction record leaves the picture-type flag alone, but its frame is still
  // tested for the rule action below.
  if (record != nullptr && record->type == 3) SetFlag(pictureTypeFlag_);
  // The pointer is tested first, so the frame's rule is not examined when nobody wants the count.
  if (action29Count_ != nullptr && FrameRuleHasAction29(item_)) ++*action29Count_;
  return 0;
}

// --- Key lists ------------------------------------------------------------------------------

bool LinkKeyList::Holds(const std::string& key) const {
  const std::string text = list_->GetPlatformString();
  const std::string separator = separator_.GetPlatformString();
  // An empty separator would be found at the same position again and again and the loop would not
  // advance, so the list is then compared as a whole. With no separator the keys 12, 7 and 12
  // therefore give 12712: the last key is not recognised inside 127.
  if (separator.empty()) return text == key;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find(separator, from);
    // Compares one whole piece at a time. For the list 12,7 and the key 7, the first piece is 12
    // (from 0, end 2); the next starts at 3, finds no further separator and runs to the end of the
    // text, where it matches. The key 1 does not match 12. The last piece is compared before the
    // search gives up.
    if (text.compare(from, end == std::string::npos ? std::string::npos : end - from, key) == 0)
      return true;
    if (end == std::string::npos) return false;
    from = end + separator.size();
  }
}

void LinkKeyList::Add(ConstStr255Param key) const {
  if (list_ == nullptr) return;
  // The key is kept as platform bytes, the same form in which Holds reads the list, so the two can
  // be compared byte for byte.
  const std::string bytes(PBytes(key));
  if (!allowDuplicates_ && !list_->IsEmpty() && Holds(bytes)) return;
  // The separator goes in only before a further key, so the list neither starts nor ends with one
  // after ordinary keys. An empty first key leaves the list empty, and the next key then follows
  // without a separator.
  if (!list_->IsEmpty()) list_->Append(separator_);
  list_->Append(PMString::FromPlatform(bytes));
}

VORACollectTextLinkKeysCallback::VORACollectTextLinkKeysCallback(std::int16_t progressFlag,
                                                                 const PMString& taskText,
                                                                 PMString* keyList,
                                                                 const PMString& separator,
                                                                 std::int16_t allowDuplicates)
    : keys_(keyList, separator, allowDuplicates) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORACollectTextLinkKeysCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORACollectTextLinkKeysCallback::ProcessLink(ITextModel* /*model*/) {
  // Keys arrive in the order the walk reaches the links, and the key is read before SkipLink is
  // called.
  keys_.Add(members_.linkRecord.key);
  SkipLink();
  return 0;
}

void VORACollectTextLinkKeysCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                      IFrameCallback* /*frameCallback*/,
                                                      IStoryCallback* storyCallback) {
  VisitWithStoryPartner(database, uid, storyCallback, AbortFlag());
}

VORACollectFrameLinkKeysCallback::VORACollectFrameLinkKeysCallback(
    std::int16_t progressFlag, const PMString& taskText, std::int32_t frameKindMode,
    PMString* keyList, const PMString& separator, std::int16_t allowDuplicates)
    : keys_(keyList, separator, allowDuplicates) {
  BeginConstruction();
  frameKindMode_ = frameKindMode;
  if (!members_.Allocated()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORACollectFrameLinkKeysCallback::WantsFrame(const UIDRef* item, std::int16_t*) {
  return FrameKindFilter(item);
}

std::int16_t VORACollectFrameLinkKeysCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORACollectFrameLinkKeysCallback::ProcessItem() {
  keys_.Add(members_.linkRecord.key);
  return 0;
}

// --- Link checks ----------------------------------------------------------------------------

VORACheckForTextLinksCallback::VORACheckForTextLinksCallback(std::int16_t progressFlag,
                                                             std::int32_t progressTotal,
                                                             const PMString& taskText,
                                                             std::int16_t* foundFlag)
    : foundFlag_(foundFlag) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = progressTotal;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORACheckForTextLinksCallback::AcceptLink(ITextModel* /*model*/,
                                                       IPMUnknown* attribute) {
  return members_.AcceptOwnerForm(attribute);
}

std::int32_t VORACheckForTextLinksCallback::ProcessLink(ITextModel* /*model*/) {
  // Never reset, so once one story has held a link, the end of each later story reports it again,
  // which changes nothing.
  found_ = 1;
  SkipLink();
  return 0;
}

std::int32_t VORACheckForTextLinksCallback::EndStory(ITextModel* /*model*/) {
  // The OR keeps a 1 that another callback or an earlier story put there; a story without links
  // cannot clear it.
  if (foundFlag_ != nullptr) *foundFlag_ |= found_;
  return 0;
}

VORACheckForFrameLinksCallback::VORACheckForFrameLinksCallback(std::int16_t progressFlag,
                                                               std::int32_t progressTotal,
                                                               const PMString& taskText,
                                                               std::int16_t* foundFlag)
    : foundFlag_(foundFlag) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  progressTotal_ = progressTotal;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORACheckForFrameLinksCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORACheckForFrameLinksCallback::ProcessItem() {
  found_ = 1;
  return 0;
}

std::int32_t VORACheckForFrameLinksCallback::GetResult() {
  // The caller's flag changes only here, when the result is asked for; until then a found link is
  // known only to found_.
  if (foundFlag_ != nullptr) *foundFlag_ |= found_;
  return 0;
}

// --- Link counts ----------------------------------------------------------------------------

VORAGetVoTextLinkCountCallback::VORAGetVoTextLinkCountCallback(std::int16_t progressFlag,
                                                               std::uint32_t* linkCount,
                                                               const PMString& taskText,
                                                               ConstStr255Param nameFilter)
    : linkCount_(linkCount), filter_(CopyFilter(nameFilter)) {
  BeginConstruction();
  if (!members_.Allocated()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAGetVoTextLinkCountCallback::AcceptLink(ITextModel* model, IPMUnknown* attribute) {
  return members_.AcceptStrictForm(*this, model, attribute);
}

std::int32_t VORAGetVoTextLinkCountCallback::ProcessLink(ITextModel* /*model*/) {
  // The link is skipped whether or not it passed the filter; the filter decides only about the
  // count.
  if (linkCount_ != nullptr && PassesFilter(filter_, members_.linkRecord)) ++*linkCount_;
  SkipLink();
  return 0;
}

void VORAGetVoTextLinkCountCallback::VisitInlineItem(IDataBase* database, UID uid,
                                                     IFrameCallback* /*frameCallback*/,
                                                     IStoryCallback* storyCallback) {
  VisitWithStoryPartner(database, uid, storyCallback, AbortFlag());
}

VORAGetVoFrameLinkCountCallback::VORAGetVoFrameLinkCountCallback(std::int16_t progressFlag,
                                                                 std::uint32_t* linkCount,
                                                                 const PMString& taskText,
                                                                 std::int32_t frameKindMode,
                                                                 ConstStr255Param nameFilter)
    : linkCount_(linkCount), filter_(CopyFilter(nameFilter)) {
  BeginConstruction();
  frameKindMode_ = frameKindMode;
  if (!members_.Allocated()) return;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORAGetVoFrameLinkCountCallback::WantsFrame(const UIDRef* item, std::int16_t*) {
  return FrameKindFilter(item);
}

std::int16_t VORAGetVoFrameLinkCountCallback::AcceptData(void* chunk) {
  return members_.AcceptLinkChunk(chunk);
}

std::int32_t VORAGetVoFrameLinkCountCallback::ProcessItem() {
  // Adds to whatever the counter holds, so a text and a frame callback can share it: 4 text links
  // and 3 frame links leave 7 when it started at 0.
  if (linkCount_ != nullptr && PassesFilter(filter_, members_.linkRecord)) ++*linkCount_;
  return 0;
}

// --- Item lists -----------------------------------------------------------------------------

VORACreateFrameListCallback::VORACreateFrameListCallback(std::int16_t progressFlag,
                                                         UIDList* itemList,
                                                         const PMString& taskText)
    : itemList_(itemList) {
  // No link record is used here, so there are no members to check and construction always reaches
  // its second step.
  BeginConstruction();
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORACreateFrameListCallback::AcceptData(void* /*chunk*/) {
  // Accepts without looking at the chunk, which is what lets items without a link into the list.
  return ReturnTrueStub();
}

std::int32_t VORACreateFrameListCallback::ProcessItem() {
  if (IsTextTagRun(item_) == 0) AppendUniqueItem(itemList_, item_);
  return 0;
}

VORANameBoxCallback::VORANameBoxCallback(std::int16_t progressFlag, UIDList* itemList,
                                         const PMString& taskText)
    : itemList_(itemList) {
  BeginConstruction();
  // Both settings are made before CompleteConstruction. The key selects the control-box mark in
  // place of the link chunk.
  dataKey_ = kSlugTagControlBoxKind;
  readsItemMark_ = 1;
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORANameBoxCallback::AcceptData(void* chunk) {
  return VORAAcceptRecordPresent(chunk);
}

std::int32_t VORANameBoxCallback::ProcessItem() {
  // The presence of the mark is enough; its content is not read, and an item met twice is listed
  // once.
  AppendUniqueItem(itemList_, item_);
  return 0;
}

VORANamedObjectCallback::VORANamedObjectCallback(std::int16_t progressFlag, ConstStr255Param name,
                                                 UIDList* itemList, const PMString& taskText)
    : itemList_(itemList) {
  BeginConstruction();
  dataKey_ = kSlugTagRunMark;
  // Copies the length byte and the text, at most 256 bytes, which is exactly the size of name_.
  // With a null name, name_ stays a zero-length string and matches only chunks whose name is
  // empty.
  if (name != nullptr) std::memcpy(name_, name, name[0] + 1u);
  CompleteConstruction(progressFlag, taskText);
}

std::int16_t VORANamedObjectCallback::AcceptData(void* chunk) {
  return VORAAcceptRecordPresent(chunk);
}

std::int32_t VORANamedObjectCallback::ProcessItem() {
  const auto* bytes = static_cast<const std::uint8_t*>(chunk_);
  const std::int32_t size = GetPtrSize(chunk_);
  // Four bytes of kind and one length byte must be present before bytes[4] may be read; a shorter
  // chunk is passed over without an error.
  if (size < 5) return 0;
  // Put together byte by byte, so the result depends neither on the machine's byte order nor on
  // alignment: 0, 0, 0, 1 gives 1. The name's end is then checked against the size: a four-letter
  // name needs 4 + 1 + 4 = 9 bytes, so a chunk of 8 is passed over, while extra bytes after the
  // name do no harm.
  const std::uint32_t kind = static_cast<std::uint32_t>(bytes[0]) << 24 |
                             static_cast<std::uint32_t>(bytes[1]) << 16 |
                             static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  // A name that runs past the chunk is not read.
  if (kind != 1 || 4 + 1 + bytes[4] > size) return 0;
  // EqualPStrings returns 0 for equal names. The pointer starts at the length byte, so the name is
  // compared in place without a copy.
  if (EqualPStrings(bytes + 4, name_) == 0) AppendUniqueItem(itemList_, item_);
  return 0;
}
