/*
 * Keeps a story's text with its runs, paragraphs, threads and anchored objects, and edits, saves
 * and loads it. A text or attribute edit becomes a window laid over a length of the store; the
 * store hands back what was there, and that window is recorded for undo. The thread list and the
 * container list are swapped whole or in part under records of their own, and the order of thread
 * and text records matters to undo. Strands are read-only views that hold their story, and the
 * StoryUtils functions build stories and anchor page items on top of the model.
 */
#include <algorithm>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/object/host_object.h"
#include "host/object/host_registration.h"
#include "host/text/data_tag_attr.h"
#include "host/text/story_model.h"
#include "host/text/styles.h"
#include "host/text/text_frame_model.h"
#include "host/text/text_frames.h"

namespace host {
namespace {

// A window with a text part is measured by that text; one with attributes or owned items alone has
// no text to measure and gives its length field.
std::int32_t WindowLength(const TextStore::Window& window) {
  return (window.parts & TextStore::kText) ? static_cast<std::int32_t>(window.text.size())
                                           : window.length;
}

// The text in the document file: UTF-8, with an unpaired surrogate written as the
// three bytes its code unit would take, so that every text reads back unit for unit.
std::string TextToFile(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    // Only a high surrogate followed by a low one is joined. A lone one falls through to the
    // three-byte branch: D800 becomes ED A0 80.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hexadecimal. The increment inside the
      // expression skips the low half, which has now been used.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // The shift binds tighter than the bitwise or. U+00E9 gives C0 | 3 = C3 here and 80 | 29 =
      // A9 on the next line.
      bytes.push_back(static_cast<char>(0xC0 | c >> 6));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | c >> 12));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | c >> 18));
      bytes.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}

// Reads back what TextToFile wrote, lone surrogates included, and refuses malformed bytes. The
// caller's text is replaced only after the last byte has passed.
bool TextFromFile(std::string_view bytes, std::u16string& text) {
  std::u16string result;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // Stays -1 for a byte that cannot begin a character: 80 to BF are continuation bytes, C0 and
    // C1 could begin only overlong forms, and F5 upwards would lie beyond 10FFFF.
    int extra = -1;
    if (lead < 0x80) {
      extra = 0;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
    }
    // The last byte of the sequence must lie inside the input: with 4 bytes and i at 2, one extra
    // byte ends at index 3 and passes, two would end at 4 and fail.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    // The mask keeps the lead byte's payload: 1F for one extra byte, 0F for two, 07 for three.
    std::uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      c = c << 6 | (next & 0x3F);
    }
    // The smallest value each length may carry. E0 80 80 decodes to 0, below 800, and is refused,
    // so a character has one spelling; F4 90 80 80 gives 110000 and fails the upper limit.
    const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < minimum[extra] || c > 0x10FFFF) return false;
    if (c >= 0x10000) {
      // The reverse of the joining above: 1F600 less 10000 is F600, whose upper part 3D gives D83D
      // and whose lower ten bits 200 give DE00.
      result.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(c));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  text = std::move(result);
  return true;
}

void WriteAttrs(JsonWriter& writer, const RunAttrs& attrs) {
  writer.Key("style");
  writer.Uint(attrs.style.Get());
  writer.Key("overrides");
  WriteAttributeList(writer, attrs.overrides);
}

bool ReadAttrs(const JsonValue& value, RunAttrsRef& attrs, std::string& error) {
  // Filled privately and handed over once both parts have been read, so a failure leaves the
  // caller's reference as it was.
  auto read = std::make_shared<RunAttrs>();
  if (!ReadUID(value, "style", read->style, error) ||
      !ReadAttributeList(value, "overrides", read->overrides, error))
    return false;
  attrs = std::move(read);
  return true;
}

// A member that may be left out: false (with error) only when it is there and wrong.
bool ReadOptionalUID(const JsonValue& value, const char* key, UID& uid, std::string& error) {
  // Set first, so that a member left out gives kInvalidUID instead of whatever the variable held.
  uid = kInvalidUID;
  return !value.HasMember(key) || ReadUID(value, key, uid, error);
}

// Reads a list item by item through the given reader. The list is emptied once the member is known
// to be an array, and after a bad item it holds those read before it, so callers use it only on
// success.
template <class Item, class ReadItem>
bool ReadList(const JsonValue& value, const char* key, std::vector<Item>& list, std::string& error,
              ReadItem&& readItem) {
  const JsonValue* member = nullptr;
  if (!ReadMember(value, key, member, error)) return false;
  if (!member->IsArray()) {
    error = std::string("\"") + key + "\" is not a list";
    return false;
  }
  list.clear();
  for (const JsonValue& item : member->GetArray()) {
    Item read{};
    if (!readItem(item, read)) {
      // The key goes in front of the item's own message, so the error says which list it arose in.
      error = std::string("in \"") + key + "\": " + error;
      return false;
    }
    list.push_back(std::move(read));
  }
  return true;
}

// Runs or paragraphs: each its position under the key, its style and its overrides.
template <class Item, TextIndex Item::*Key>
void WriteRuns(JsonWriter& writer, const char* name, const RunList<Item, Key>& items,
               const char* key) {
  writer.Key(name);
  writer.StartArray();
  for (const Item& item : items) {
    writer.StartObject();
    writer.Key(key);
    // Character runs are written by their start and paragraphs by their end; the member pointer
    // picks which.
    writer.Int(item.*Key);
    WriteAttrs(writer, *item.attrs);
    writer.EndObject();
  }
  writer.EndArray();
}

// Checks each position's range alone. Whether the runs fit together and fit the text is left to
// the store's Load, which sees all the lists at once.
template <class Item>
bool ReadRuns(const JsonValue& value, const char* name, std::vector<Item>& items, const char* key,
              TextIndex Item::*position, std::string& error) {
  return ReadList(value, name, items, error, [&](const JsonValue& item, Item& read) {
    std::int64_t number = 0;
    if (!ReadInt(item, key, 0, INT32_MAX, number, error)) return false;
    read.*position = static_cast<TextIndex>(number);
    return ReadAttrs(item, read.attrs, error);
  });
}

}  // namespace

// --- changes recorded for undo ---------------------------------------------------------------

class StoryModel::WindowChange final : public Database::Change {
 public:
  // The length is that of the text now standing where the held window belongs, which is what undo
  // has to replace.
  WindowChange(StoryModel* model, std::int32_t length, TextStore::Window held)
      : model_(model), length_(length), held_(std::move(held)) {}
  void Undo() override { Swap(); }
  void Redo() override { Swap(); }

 private:
  // Undo and redo are the same exchange. After inserting 3 characters the record holds length 3
  // and an empty window; undo lays the empty window over the 3 and keeps them, with length 0, for
  // redo. It uses PutWindow and not Put, which would record a new change.
  void Swap() {
    TextStore::Window other = model_->PutWindow(length_, held_);
    length_ = WindowLength(held_);
    held_ = std::move(other);
  }
  StoryModel* model_;  // kept alive by the record's reference on its object
  std::int32_t length_;
  TextStore::Window held_;
};

class StoryModel::SpansChange final : public Database::Change {
 public:
  SpansChange(StoryModel* model, std::vector<ThreadSpan> held)
      : model_(model), held_(std::move(held)) {}
  // SwapSpans returns the list it replaces, so the one member holds the state to go to next,
  // whichever direction was last.
  void Undo() override { held_ = model_->store_.SwapSpans(std::move(held_)); }
  void Redo() override { held_ = model_->store_.SwapSpans(std::move(held_)); }

 private:
  StoryModel* model_;
  std::vector<ThreadSpan> held_;
};

// Threads taken out of the span list: only they are kept, not the whole list.
class StoryModel::SpansRemoval final : public Database::Change {
 public:
  // The first index is the place in the span list as it was before the removal, so undo can insert
  // there directly.
  SpansRemoval(StoryModel* model, std::size_t first, std::vector<ThreadSpan> removed)
      : model_(model), first_(first), removed_(std::move(removed)) {}
  void Undo() override {
    // Takes the list out of the store to work on it. The store has no threads until the second
    // swap, so nothing may ask it about spans in between.
    std::vector<ThreadSpan> spans = model_->store_.SwapSpans({});
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(first_), removed_.begin(),
                 removed_.end());
    model_->store_.SwapSpans(std::move(spans));
  }
  void Redo() override { Remove(model_->store_, first_, removed_.size()); }

  // Also used by RemoveThreads for the first removal, so that the change and its redo do exactly
  // the same. It records nothing itself.
  static std::vector<ThreadSpan> Remove(TextStore& store, std::size_t first, std::size_t count) {
    std::vector<ThreadSpan> spans = store.SwapSpans({});
    const auto from = spans.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<ThreadSpan> removed(from, from + static_cast<std::ptrdiff_t>(count));
    spans.erase(from, from + static_cast<std::ptrdiff_t>(count));
    store.SwapSpans(std::move(spans));
    return removed;
  }

 private:
  StoryModel* model_;
  std::size_t first_;
  std::vector<ThreadSpan> removed_;
};

class StoryModel::ContainersChange final : public Database::Change {
 public:
  ContainersChange(StoryModel* model, std::vector<UID> held)
      : model_(model), held_(std::move(held)) {}
  void Undo() override { std::swap(held_, model_->containers_); }
  void Redo() override { std::swap(held_, model_->containers_); }

 private:
  StoryModel* model_;
  std::vector<UID> held_;
};

// --- the text model ----------------------------------------------------------------------------

StoryModel::StoryModel(IPMUnknown* boss) : CPMPersist<ITextModel>(boss) {
  // A story is never without text: even a new one holds the final return, with empty attributes
  // until Init is called again with real ones.
  Init(std::u16string(1, kTextChar_CR), std::make_shared<RunAttrs>(), std::make_shared<RunAttrs>());
}

// Null when the model is null or another implementation of ITextModel. The constness is dropped
// here once for callers that edit.
StoryModel* StoryModel::Of(const ITextModel* model) {
  return const_cast<StoryModel*>(dynamic_cast<const StoryModel*>(model));
}

// The local pointer gives up its reference on return, so the result is a borrowed one, good only
// as long as something else keeps the story alive.
StoryModel* StoryModel::Of(const UIDRef& story) {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  return Of(model.get());
}

// Adds the final return unless the text already ends in one: "abc" becomes 4 units long, and an
// empty text 1. The whole store is replaced and nothing is recorded for undo, so this is for
// filling a new story, not for editing.
void StoryModel::Init(std::u16string text, RunAttrsRef chars, RunAttrsRef paras) {
  if (text.empty() || text.back() != kTextChar_CR) text.push_back(kTextChar_CR);
  store_ = TextStore(std::move(text), std::move(chars), std::move(paras));
  damage_.AddAll();
}

IFrameList* StoryModel::QueryFrameList() const {
  InterfacePtr<IFrameList> list(this, IID_IFRAMELIST);
  // A list without frames counts as no list; callers get null in both cases.
  return list && list->GetFrameCount() > 0 ? list.forget() : nullptr;
}

// Outside the text the answer is 0, which lets callers compare the result with a character without
// checking the index first.
UTF16TextChar StoryModel::GetChar(TextIndex index) const {
  return index >= 0 && index < TotalLength() ? store_.Text()[static_cast<std::size_t>(index)] : 0;
}

// Spans store only their ends, so the start comes from the span before. With ends 5 and 8, index 6
// gives start 5 and length 3.
bool StoryModel::GetStoryThread(TextIndex index, TextStoryThreadSpan* span) const {
  if (index < 0 || index >= TotalLength() || !span) return false;
  const std::size_t i = store_.SpanAt(index);
  const ThreadSpan& found = store_.Spans()[i];
  span->start = store_.SpanStart(i);
  span->span = found.end - span->start;
  span->table = found.table;
  span->cell = found.cell;
  return true;
}

UID StoryModel::GetTableAnchoredAt(TextIndex index) const {
  if (index < 0 || index >= TotalLength()) return kInvalidUID;
  const ThreadSpan& span = store_.Spans()[store_.SpanAt(index)];
  // A table's anchor character is the last one of the thread it closes. If that thread ends at 6,
  // index 5 answers with the table and the other indexes with kInvalidUID.
  return span.end == index + 1 ? span.anchors : kInvalidUID;
}

std::vector<UID> StoryModel::GetTables() const {
  std::vector<UID> tables;
  for (const ThreadSpan& span : store_.Spans()) {
    if (span.anchors != kInvalidUID) tables.push_back(span.anchors);
  }
  return tables;
}

// A change must stay within one thread and spare that thread's last character, its return or table
// anchor. In a thread ending at 5, start 1 with length 3 passes (4 < 5), and with length 4 fails.
bool StoryModel::IsEditable(TextIndex start, std::int32_t length) const {
  // The length is compared with what remains after start, because start + length could overflow
  // for large arguments.
  if (start < 0 || length < 0 || start >= TotalLength() || length > TotalLength() - start)
    return false;
  return length == 0 || start + length < store_.Spans()[store_.SpanAt(start)].end;
}

RunAttrsRef StoryModel::InsertedAttrs(TextIndex at) const {
  // New text takes the attributes of the character before it. At the start of a thread that
  // character belongs to another thread, so the one at the index is used.
  const TextIndex neighbour = at > store_.SpanStart(store_.SpanAt(at)) ? at - 1 : at;
  RunAttrsRef attrs = store_.Chars()[store_.CharRunAt(neighbour)].attrs;
  const auto& values = attrs->overrides.Values();
  // Data tags do not spread to text inserted beside them; without a tag the run's own attributes
  // are shared as they are.
  if (std::none_of(values.begin(), values.end(), [](const AttributeValueRef& value) {
        return IsDataTagClass(value->GetClass());
      }))
    return attrs;
  // A copy, because the attributes are shared with the run they came from, and clearing them in
  // place would remove the tag there too.
  auto untagged = std::make_shared<RunAttrs>(*attrs);
  untagged->overrides.ClearOverride(kDataTagTextAttrBoss);
  untagged->overrides.ClearOverride(kPricingDataTagTextAttrBoss);
  return untagged;
}

// Builds a window holding one character run over the whole text and a paragraph for each return in
// it. Text after the last return gets no entry and falls to the paragraph it is inserted into. For
// "a", return, "b" there is one paragraph, ending at 2.
TextStore::Window StoryModel::TextWindow(TextIndex at, std::u16string_view text, RunAttrsRef chars,
                                         RunAttrsRef paras) {
  TextStore::Window window;
  window.start = at;
  window.length = static_cast<std::int32_t>(text.size());
  window.parts = TextStore::kAll;
  window.text = std::u16string(text);
  if (!text.empty()) window.chars.push_back({0, std::move(chars)});
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kTextChar_CR) window.paras.push_back({static_cast<TextIndex>(i + 1), paras});
  }
  return window;
}

// The one place where a window reaches the store, for first changes as well as for undo and redo,
// so that damage is noted for all of them. It returns the window that was replaced.
TextStore::Window StoryModel::PutWindow(std::int32_t length, const TextStore::Window& window) {
  if (window.parts & (TextStore::kText | TextStore::kChars))
    damage_.Add(window.start, length, WindowLength(window));
  return store_.Put(length, window);
}

// Lays the window over the length of old text and records the way back: the new content's length
// and the old window. A model without a database changes with no record. Callers open the
// transaction, so that several puts and their companions undo as one.
void StoryModel::Put(std::int32_t length, const TextStore::Window& window) {
  TextStore::Window old = PutWindow(length, window);
  if (IDataBase* database = GetDataBase()) {
    database->RecordChange(HostObject::Of(this), std::make_unique<WindowChange>(
                                                     this, WindowLength(window), std::move(old)));
  }
}

void StoryModel::SetContainers(std::vector<UID> containers) {
  // An equal list returns early, so that setting the same containers leaves no undo step.
  if (containers == containers_) return;
  DatabaseTransaction transaction(GetDataBase());
  std::swap(containers, containers_);
  if (IDataBase* database = GetDataBase()) {
    // After the swap the parameter holds the old list, which is what undo needs.
    database->RecordChange(HostObject::Of(this),
                           std::make_unique<ContainersChange>(this, std::move(containers)));
  }
}

// The last place to insert at is the index of the final return, so new text never comes after it.
bool StoryModel::Insert(TextIndex at, std::u16string_view text) {
  if (at < 0 || at >= TotalLength()) return false;
  if (text.empty()) return true;
  DatabaseTransaction transaction(GetDataBase());
  const RunAttrsRef paras = store_.Paras()[store_.ParagraphAt(at)].attrs;
  Put(0, TextWindow(at, text, InsertedAttrs(at), paras));
  return true;
}

bool StoryModel::Delete(TextIndex start, std::int32_t length) {
  if (!IsEditable(start, length)) return false;
  if (length == 0) return true;
  DatabaseTransaction transaction(GetDataBase());
  // Must come before the text goes: afterwards the store no longer lists these objects, and they
  // would stay in the database with nothing pointing at them.
  DeleteOwnedObjects(start, length);
  TextStore::Window empty;
  empty.start = start;
  // All parts are named but left empty, so text, runs, paragraphs and owned entries of the range
  // go together.
  empty.parts = TextStore::kAll;
  Put(length, empty);
  return true;
}

// With neither length nor text to replace it goes over to Insert or Delete, whose rules then hold.
bool StoryModel::Replace(TextIndex start, std::int32_t length, std::u16string_view text) {
  if (!IsEditable(start, length)) return false;
  if (length == 0) return Insert(start, text);
  if (text.empty()) return Delete(start, length);
  DatabaseTransaction transaction(GetDataBase());
  // The new text looks like the first character it replaces. Unlike InsertedAttrs this keeps a
  // data tag, so replacing tagged text leaves it tagged.
  const RunAttrsRef chars = store_.Chars()[store_.CharRunAt(start)].attrs;
  const RunAttrsRef paras = store_.Paras()[store_.ParagraphAt(start)].attrs;
  DeleteOwnedObjects(start, length);
  Put(length, TextWindow(start, text, chars, paras));
  return true;
}

// Works on an extracted window, applies the change to each run or paragraph in it, and puts the
// window back only if something differs. Setting what is already set therefore succeeds without an
// undo step.
template <class Change>
bool StoryModel::ChangeAttrs(TextIndex start, std::int32_t length, bool paragraphs,
                             Change&& change) {
  if (start < 0 || length < 0 || start > TotalLength() - length) return false;
  TextStore::Window window;
  if (paragraphs) {
    if (start >= TotalLength()) return false;
    const std::size_t first = store_.ParagraphAt(start);
    // The maximum covers length 0: at start 4 the end would be 3, so 4 is used and the paragraph
    // around the index is changed.
    const std::size_t last = store_.ParagraphAt(std::max(start, start + length - 1));
    // Paragraph attributes belong to whole paragraphs, so the range is widened from the first
    // one's start to the last one's end.
    const TextIndex from = store_.ParagraphStart(first);
    window = store_.Extract(from, store_.Paras()[last].end - from, TextStore::kParas);
  } else {
    if (length == 0) return true;
    window = store_.Extract(start, length, TextStore::kChars);
  }
  bool changed = false;
  auto apply = [&](RunAttrsRef& attrs) {
    // Copied because the store's runs and the windows kept for undo may share the same attributes;
    // changing them in place would alter the past as well.
    auto next = std::make_shared<RunAttrs>(*attrs);
    change(*next);
    if (!(*next == *attrs)) changed = true;
    attrs = std::move(next);
  };
  for (CharRun& run : window.chars) apply(run.attrs);
  for (Paragraph& paragraph : window.paras) apply(paragraph.attrs);
  if (!changed) return true;
  DatabaseTransaction transaction(GetDataBase());
  Put(window.length, window);
  return true;
}

bool StoryModel::ApplyAttributes(TextIndex start, std::int32_t length,
                                 const AttributeBossList& list, bool paragraphs) {
  return ChangeAttrs(start, length, paragraphs,
                     [&list](RunAttrs& attrs) { attrs.overrides.ApplyAttributes(list); });
}

bool StoryModel::ClearAttributes(TextIndex start, std::int32_t length,
                                 const std::vector<ClassID>& classes, bool paragraphs) {
  return ChangeAttrs(start, length, paragraphs, [&classes](RunAttrs& attrs) {
    for (ClassID attributeClass : classes) attrs.overrides.ClearOverride(attributeClass);
  });
}

bool StoryModel::ApplyStyle(TextIndex start, std::int32_t length, UID style, bool paragraphs) {
  return ChangeAttrs(start, length, paragraphs, [style](RunAttrs& attrs) { attrs.style = style; });
}

// Inserts a table's anchor character followed by one return for each cell, then splits the threads
// to match. With one thread ending at 10 and a table of 2 cells at 5, the ends become 6 (with the
// anchor), 7, 8 and 13.
bool StoryModel::InsertTable(TextIndex at, UID table, const std::vector<GridID>& cells) {
  if (at < 0 || at >= TotalLength() || table == kInvalidUID || cells.empty()) return false;
  const std::size_t span = store_.SpanAt(at);
  // A table can be placed in primary text only, not inside another table's cell.
  if (store_.Spans()[span].table != kInvalidUID) return false;
  DatabaseTransaction transaction(GetDataBase());
  std::u16string text(1, kTextChar_Table);
  text.append(cells.size(), kTextChar_CR);
  const RunAttrsRef paras = store_.Paras()[store_.ParagraphAt(at)].attrs;
  TextStore::Window window = TextWindow(at, text, InsertedAttrs(at), paras);
  // TextWindow makes paragraphs at returns, and the anchor character is none. This entry ends a
  // paragraph right after the anchor, so that the first cell does not share one with the text
  // before the table.
  window.paras.insert(window.paras.begin(), Paragraph{1, paras});
  Put(0, window);

  // Read after Put, so that the threads behind the insertion already have the ends of the longer
  // text.
  std::vector<ThreadSpan> spans = store_.Spans();
  std::vector<ThreadSpan> inserted{{at + 1, kInvalidUID, kInvalidGridID, table}};
  for (std::size_t i = 0; i < cells.size(); ++i)
    inserted.push_back({at + 2 + static_cast<TextIndex>(i), table, cells[i], kInvalidUID});
  // They go in front of the thread that held the index: its text before the table now belongs to
  // the thread closed by the anchor, and its rest follows the cells.
  spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(span), inserted.begin(), inserted.end());
  std::vector<ThreadSpan> old = store_.SwapSpans(std::move(spans));
  if (IDataBase* database = GetDataBase()) {
    database->RecordChange(HostObject::Of(this),
                           std::make_unique<SpansChange>(this, std::move(old)));
  }
  return true;
}

// Copies a range with positions counted from its start. A thread is taken if it ends within the
// range; one that runs past the end is left out, which is how MoveTextTo leaves the final primary
// thread behind.
StoryModel::Piece StoryModel::Extract(TextIndex start, std::int32_t length) const {
  Piece piece;
  piece.window = store_.Extract(start, length, TextStore::kAll);
  for (const ThreadSpan& span : store_.Spans()) {
    if (span.end > start && span.end <= start + length) {
      ThreadSpan moved = span;
      moved.end -= start;
      piece.threads.push_back(moved);
    }
  }
  return piece;
}

// Adds a piece before the final return or, if replacingFinalCR is set, in place of it; in that
// case the piece has to bring its own final return.
void StoryModel::Append(const Piece& piece, bool replacingFinalCR) {
  DatabaseTransaction transaction(GetDataBase());
  const TextIndex at = TotalLength() - 1;
  TextStore::Window window = piece.window;
  window.start = at;
  // Copied before Put, because the threads are joined by hand from the old ends and the piece's,
  // not from ends the store has already moved.
  std::vector<ThreadSpan> spans = store_.Spans();
  Put(replacingFinalCR ? 1 : 0, window);
  // The threads before, the piece's threads, then the final primary text to the new end.
  const ThreadSpan last = spans.back();
  spans.pop_back();
  for (ThreadSpan span : piece.threads) {
    // From the piece's count to this story's: with the final return at 4, a thread ending at 3 in
    // the piece ends at 7 here.
    span.end += at;
    spans.push_back(span);
  }
  // The old last thread is put back, stretched to the new end, unless the piece's own last thread
  // already reaches it.
  if (spans.empty() || spans.back().end != TotalLength()) {
    spans.push_back(last);
    spans.back().end = TotalLength();
  }
  // For plain text Put has already left the right threads, and no second record is needed.
  if (spans == store_.Spans()) return;
  std::vector<ThreadSpan> old = store_.SwapSpans(std::move(spans));
  if (IDataBase* database = GetDataBase()) {
    database->RecordChange(HostObject::Of(this),
                           std::make_unique<SpansChange>(this, std::move(old)));
  }
}

// Moves all text but the final return to the end of the target. Tables and anchored objects change
// their story and are not deleted, so DeleteOwnedObjects must not be called here.
bool StoryModel::MoveTextTo(StoryModel& target) {
  // The piece names its tables and objects by UID, which means something only within one database.
  if (&target == this || target.GetDataBase() != GetDataBase()) return false;
  const std::int32_t length = TotalLength() - 1;
  if (length == 0) return true;
  IDataBase* database = GetDataBase();
  DatabaseTransaction transaction(database);
  // Taken while the text and threads are still whole; everything after this works from the copy.
  const Piece piece = Extract(0, length);
  for (const OwnedEntry& entry : piece.window.owned) {
    if (InterfacePtr<IAnchoredObject> object =
            InstantiateUID<IAnchoredObject>(UIDRef(database, entry.object)))
      object->SetStoryUID(target.GetUID());
  }
  for (const ThreadSpan& span : piece.threads) {
    if (span.anchors != kInvalidUID) SetTableStory(UIDRef(database, span.anchors), target.GetUID());
  }
  // The threads first, so that undo finds them as the text it puts back expects.
  if (store_.Spans().size() > 1) {
    // One primary thread ending at 1 fits the text that Put leaves below, a lone return.
    std::vector<ThreadSpan> old = store_.SwapSpans({{1, kInvalidUID, kInvalidGridID, kInvalidUID}});
    if (database)
      database->RecordChange(HostObject::Of(this),
                             std::make_unique<SpansChange>(this, std::move(old)));
  }
  TextStore::Window empty;
  empty.parts = TextStore::kAll;
  Put(length, empty);
  target.Append(piece);
  return true;
}

// Deletes text together with the threads that end in it, which Delete refuses to do. With thread
// ends 6, 7, 8 and 13 and a table anchored at 5, start 5, length 3 and spans 0 to 3 remove the
// table; the text before it then belongs to the thread that stays.
bool StoryModel::RemoveThreads(TextIndex start, std::int32_t length, std::size_t firstSpan,
                               std::size_t endSpan) {
  const std::vector<ThreadSpan>& spans = store_.Spans();
  // The last span is the primary text's end, which always stays.
  if (firstSpan >= endSpan || endSpan >= spans.size() || start < store_.SpanStart(firstSpan) ||
      length <= 0 || start + length != spans[endSpan - 1].end)
    return false;
  IDataBase* database = GetDataBase();
  DatabaseTransaction transaction(database);
  // Read from the store, so it has to precede the removal of the text that holds these objects.
  DeleteOwnedObjects(start, length);
  // The threads first, so that undo finds them as the text it puts back expects.
  std::vector<ThreadSpan> removed = SpansRemoval::Remove(store_, firstSpan, endSpan - firstSpan);
  if (database) {
    database->RecordChange(HostObject::Of(this),
                           std::make_unique<SpansRemoval>(this, firstSpan, std::move(removed)));
  }
  TextStore::Window empty;
  empty.start = start;
  empty.parts = TextStore::kAll;
  Put(length, empty);
  return true;
}

// Ties an object to a U+FFFC that has none yet. An index outside the text fails as well, since
// GetChar gives 0 there.
bool StoryModel::SetOwnedItem(TextIndex at, UID object) {
  if (GetChar(at) != kTextChar_ObjectReplacementCharacter || store_.OwnedAt(at) ||
      object == kInvalidUID)
    return false;
  DatabaseTransaction transaction(GetDataBase());
  TextStore::Window window;
  window.start = at;
  window.length = 1;
  // Only the owned part is laid over the character; its text and attributes stay.
  window.parts = TextStore::kOwned;
  window.owned.push_back({0, object});
  Put(1, window);
  return true;
}

// Deletes the range's anchored objects with all that lies below them. UIDs are gathered before
// deleting, so that the walk does not run over a tree being taken apart. Callers have a
// transaction open and remove the text afterwards.
void StoryModel::DeleteOwnedObjects(TextIndex start, std::int32_t length) {
  IDataBase* database = GetDataBase();
  if (!database) return;
  for (const OwnedEntry& entry : store_.Extract(start, length, TextStore::kOwned).owned) {
    std::vector<UID> doomed;
    PageItemUtils::WalkItem(UIDRef(database, entry.object),
                            [&doomed](const UIDRef& ref) { doomed.push_back(ref.GetUID()); });
    for (UID uid : doomed) database->DeleteUID(uid);
  }
}

// --- persistence -------------------------------------------------------------------------------

void StoryModel::WriteJson(JsonWriter& writer) const {
  writer.StartObject();
  writer.Key("text");
  const std::string text = TextToFile(store_.Text());
  // The length is passed along because a text may contain U+0000, where a terminated string would
  // end.
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  writer.Key("threads");
  writer.StartArray();
  for (const ThreadSpan& span : store_.Spans()) {
    writer.StartObject();
    writer.Key("end");
    writer.Int(span.end);
    // The table members are written only when set; ReadOptionalUID gives kInvalidUID for those
    // left out.
    if (span.anchors != kInvalidUID) {
      writer.Key("anchors");
      writer.Uint(span.anchors.Get());
    }
    if (span.table != kInvalidUID) {
      writer.Key("table");
      writer.Uint(span.table.Get());
      writer.Key("cell");
      writer.Uint(span.cell.Get());
    }
    writer.EndObject();
  }
  writer.EndArray();
  WriteRuns(writer, "characterRuns", store_.Chars(), "start");
  WriteRuns(writer, "paragraphs", store_.Paras(), "end");
  writer.Key("ownedItems");
  writer.StartArray();
  for (const OwnedEntry& entry : store_.Owned()) {
    writer.StartObject();
    writer.Key("at");
    writer.Int(entry.at);
    writer.Key("object");
    writer.Uint(entry.object.Get());
    writer.EndObject();
  }
  writer.EndArray();
  // Containers deleted since are left out: their UIDs may be given out again after a load.
  std::vector<UID> containers;
  IDataBase* database = GetDataBase();
  for (UID container : containers_) {
    // A container must also still name this story, since one threaded into another story is that
    // story's to write.
    if (database && database->IsValidUID(container) &&
        ContainerStory(UIDRef(database, container)) == GetUID())
      containers.push_back(container);
  }
  if (!containers.empty()) {
    writer.Key("frames");
    WriteUIDArray(writer, containers);
  }
  writer.EndObject();
}

// Everything is read into locals and checked by the store's Load before the model changes, so a
// faulty file leaves the story as it was, with the reason in error.
bool StoryModel::ReadJson(const JsonValue& value, std::string& error) {
  const JsonValue* textMember = nullptr;
  if (!ReadMember(value, "text", textMember, error)) return false;
  std::u16string text;
  if (!textMember->IsString() ||
      !TextFromFile(std::string_view(textMember->GetString(), textMember->GetStringLength()),
                    text)) {
    error = "\"text\" is not a text";
    return false;
  }
  constexpr std::int64_t kMaxIndex = INT32_MAX;
  std::vector<ThreadSpan> spans;
  std::vector<CharRun> chars;
  std::vector<Paragraph> paras;
  std::vector<OwnedEntry> owned;
  std::int64_t number = 0;
  const bool read =
      ReadList(value, "threads", spans, error,
               [&](const JsonValue& item, ThreadSpan& span) {
                 UID cell;
                 // An end is at least 1, as a thread holds at least one character.
                 if (!ReadInt(item, "end", 1, kMaxIndex, number, error) ||
                     !ReadOptionalUID(item, "anchors", span.anchors, error) ||
                     !ReadOptionalUID(item, "table", span.table, error) ||
                     !ReadOptionalUID(item, "cell", cell, error))
                   return false;
                 span.end = static_cast<TextIndex>(number);
                 // The cell is stored as a plain number like a UID and is read as one before it
                 // becomes a GridID.
                 span.cell = GridID(cell.Get());
                 return true;
               }) &&
      ReadRuns(value, "characterRuns", chars, "start", &CharRun::start, error) &&
      ReadRuns(value, "paragraphs", paras, "end", &Paragraph::end, error) &&
      ReadList(value, "ownedItems", owned, error, [&](const JsonValue& item, OwnedEntry& entry) {
        if (!ReadInt(item, "at", 0, kMaxIndex, number, error) ||
            !ReadUID(item, "object", entry.object, error))
          return false;
        entry.at = static_cast<TextIndex>(number);
        return true;
      });
  if (!read) return false;
  std::vector<UID> containers;
  // The frames may be missing, as WriteJson leaves them out for a story without any; present but
  // malformed they fail the load.
  if (value.HasMember("frames") && !ReadUIDArray(value, "frames", containers, error)) return false;
  TextStore loaded;
  if (!loaded.Load(std::move(text), std::move(chars), std::move(paras), std::move(owned),
                   std::move(spans), error))
    return false;
  store_ = std::move(loaded);
  containers_ = std::move(containers);
  damage_.AddAll();
  return true;
}

// The snapshot holds the store alone; the container list is not part of it.
std::unique_ptr<PersistState> StoryModel::SaveState() {
  return std::make_unique<ValueState<TextStore>>(store_);
}

// The whole text may differ after this, so all of it counts as damaged. A state of another type is
// ignored.
void StoryModel::RestoreState(const PersistState& state) {
  if (const auto* saved = dynamic_cast<const ValueState<TextStore>*>(&state)) {
    store_ = saved->value;
    damage_.AddAll();
  }
}

namespace {

// --- strands -------------------------------------------------------------------------------------

// The strands hold their story while they live.
template <class T>
class StrandBase : public CPMUnknown<T> {
 public:
  explicit StrandBase(IPMUnknown* boss) : CPMUnknown<T>(boss) {}
  // The added reference passes to the pointer, which releases it when the strand goes. Until this
  // is called Inside answers false for any index.
  void Init(const StoryModel* model) {
    model->AddRef();
    model_.reset(const_cast<StoryModel*>(model));
  }

 protected:
  const ITextModel* Model() const { return model_.get(); }
  // The cast holds because Init accepts nothing but a StoryModel.
  const TextStore& Store() const { return static_cast<const StoryModel*>(model_.get())->Store(); }
  bool Inside(TextIndex index) const { return model_ && index >= 0 && index < Store().Length(); }

 private:
  InterfacePtr<ITextModel> model_;
};

// One implementation for both attribute strands; the class of the object it sits on decides
// whether it answers with character runs or paragraphs. It reads the store at each call, so it
// shows edits made since it was created.
class AttributeStrand : public StrandBase<IAttributeStrand> {
 public:
  explicit AttributeStrand(IPMUnknown* boss) : StrandBase(boss) {}

  // Each out pointer may be null, and none is written when the index lies outside the text.
  bool GetRun(TextIndex index, TextIndex* start, std::int32_t* length, UID* style,
              AttributeBossList* overrides) const override {
    if (!Inside(index)) return false;
    TextIndex from = 0;
    TextIndex to = 0;
    const RunAttrs& attrs = Find(index, from, to);
    if (start) *start = from;
    if (length) *length = to - from;
    if (style) *style = attrs.style;
    if (overrides) *overrides = attrs.overrides;
    return true;
  }
  AttributeBossList GetLocalOverrides(TextIndex index, std::int32_t* countToRunEnd) const override {
    if (countToRunEnd) *countToRunEnd = 0;
    if (!Inside(index)) return AttributeBossList();
    TextIndex from = 0;
    TextIndex to = 0;
    const RunAttrs& attrs = Find(index, from, to);
    // Counts from the index, not from the run's start: in a run from 4 to 10, index 6 gives 4.
    // Adding it to the index reaches the next run.
    if (countToRunEnd) *countToRunEnd = to - index;
    return attrs.overrides;
  }
  UID GetStyleUID(TextIndex index, std::int32_t* countToRunEnd) const override {
    if (countToRunEnd) *countToRunEnd = 0;
    if (!Inside(index)) return kInvalidUID;
    TextIndex from = 0;
    TextIndex to = 0;
    const RunAttrs& attrs = Find(index, from, to);
    if (countToRunEnd) *countToRunEnd = to - index;
    return attrs.style;
  }
  std::int32_t GetRunCount() const override {
    return static_cast<std::int32_t>(Paragraphs() ? Store().Paras().size()
                                                  : Store().Chars().size());
  }

 private:
  bool Paragraphs() const { return ::GetClass(this) == kParaAttrStrandBoss; }
  // The index must already have been checked with Inside. The reference points into the store and
  // is good only until the next change.
  const RunAttrs& Find(TextIndex index, TextIndex& from, TextIndex& to) const {
    const TextStore& store = Store();
    if (Paragraphs()) {
      const std::size_t i = store.ParagraphAt(index);
      from = store.ParagraphStart(i);
      to = store.Paras()[i].end;
      return *store.Paras()[i].attrs;
    }
    const std::size_t i = store.CharRunAt(index);
    from = store.Chars()[i].start;
    to = store.CharRunEnd(i);
    return *store.Chars()[i].attrs;
  }
};
HOST_REGISTER_IMPLEMENTATION(AttributeStrand, kAttributeStrandImpl);

class OwnedItemStrand : public StrandBase<IOwnedItemStrand> {
 public:
  explicit OwnedItemStrand(IPMUnknown* boss) : StrandBase(boss) {}

  void CollectOwnedItems(TextIndex start, std::int32_t length,
                         OwnedItemDataList* list) const override {
    if (!list || length <= 0 || !Inside(start)) return;
    // A length reaching past the text is cut to what remains: with 10 characters, start 7 and
    // length 20 give 3.
    const std::int32_t reach = std::min(length, Store().Length() - start);
    IDataBase* database = ::GetDataBase(Model());
    for (const OwnedEntry& entry : Store().Extract(start, reach, TextStore::kOwned).owned) {
      // Extract counts from the window's start, so start is added back to get the index in the
      // story. Entries are added to the list without clearing it.
      list->push_back({entry.at + start, entry.object,
                       database ? database->GetClass(entry.object) : kInvalidClass});
    }
  }
  UID GetOwnedUID(TextIndex at) const override {
    const OwnedEntry* entry = Inside(at) ? Store().OwnedAt(at) : nullptr;
    return entry ? entry->object : kInvalidUID;
  }
};
HOST_REGISTER_IMPLEMENTATION(OwnedItemStrand, kOwnedItemStrandImpl);

}  // namespace

// Makes a new strand at each call and binds it to this story before anyone can use it. An unknown
// strand class gives null.
IPMUnknown* StoryModel::QueryStrand(ClassID strandClass, InterfaceID interfaceID) const {
  const bool owned = strandClass == kOwnedItemStrandBoss;
  if (!owned && strandClass != kCharAttrStrandBoss && strandClass != kParaAttrStrandBoss)
    return nullptr;
  InterfacePtr<IPMUnknown> strand(
      ::CreateObject(strandClass, owned ? IID_IOWNEDITEMSTRAND : IID_IATTRIBUTESTRAND));
  if (owned) {
    if (auto* impl = dynamic_cast<OwnedItemStrand*>(strand.get())) impl->Init(this);
  } else if (auto* impl = dynamic_cast<AttributeStrand*>(strand.get())) {
    impl->Init(this);
  }
  // The caller gets a reference of its own from QueryInterface, while the local pointer drops the
  // one from creation.
  return strand ? strand->QueryInterface(interfaceID) : nullptr;
}

namespace {

// --- the story list and anchored objects -------------------------------------------------------

struct StoryListState {
  std::vector<UID> stories;
};

class StoryList : public ModelPersist<IStoryList, StoryListState> {
 public:
  explicit StoryList(IPMUnknown* boss) : ModelPersist(boss) {}

  std::int32_t GetStoryCount() const override {
    return static_cast<std::int32_t>(state_.stories.size());
  }
  UID GetNthStoryUID(std::int32_t n) const override {
    return n >= 0 && n < GetStoryCount() ? state_.stories[static_cast<std::size_t>(n)]
                                         : kInvalidUID;
  }
  std::int32_t GetStoryIndex(UID story) const override {
    const auto it = std::find(state_.stories.begin(), state_.stories.end(), story);
    return it == state_.stories.end() ? -1 : static_cast<std::int32_t>(it - state_.stories.begin());
  }
  void AppendStory(UID story) override {
    Modify([story](StoryListState& state) { state.stories.push_back(story); });
  }
  void RemoveStory(UID story) override {
    // Tested before Modify, so that an unknown story does not count as a change of the list.
    if (GetStoryIndex(story) < 0) return;
    Modify([story](StoryListState& state) { std::erase(state.stories, story); });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("stories");
    WriteUIDArray(writer, state_.stories);
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUIDArray(value, "stories", state_.stories, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(StoryList, kStoryListImpl);

// The object between a story's U+FFFC and a page item. Its state is the UID of the story it stands
// in, which MoveTextTo has to update when the text moves.
class AnchoredObject : public ModelPersist<IAnchoredObject, UID> {
 public:
  explicit AnchoredObject(IPMUnknown* boss) : ModelPersist(boss) {}

  UID GetStoryUID() const override { return state_; }
  void SetStoryUID(UID story) override {
    Modify([story](UID& state) { state = story; });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("story");
    writer.Uint(state_.Get());
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    return ReadUID(value, "story", state_, error);
  }
};
HOST_REGISTER_IMPLEMENTATION(AnchoredObject, kAnchoredObjectImpl);

// The character and paragraph strands are separate classes over one implementation, which tells
// them apart by class. An anchored object also has a hierarchy, so that the page item can be its
// child, and the story list is added to the document class, where NewStory asks for it.
void DefineStoryClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kTextStoryBoss,
      kInvalidClass,
      "kTextStoryBoss",
      {{IID_ITEXTMODEL, kTextModelImpl}, {IID_ITEXTMODELCMDS, kTextModelCmdsImpl}}});
  classes.Define(ClassDefinition{kCharAttrStrandBoss,
                                 kInvalidClass,
                                 "kCharAttrStrandBoss",
                                 {{IID_IATTRIBUTESTRAND, kAttributeStrandImpl}}});
  classes.Define(ClassDefinition{kParaAttrStrandBoss,
                                 kInvalidClass,
                                 "kParaAttrStrandBoss",
                                 {{IID_IATTRIBUTESTRAND, kAttributeStrandImpl}}});
  classes.Define(ClassDefinition{kOwnedItemStrandBoss,
                                 kInvalidClass,
                                 "kOwnedItemStrandBoss",
                                 {{IID_IOWNEDITEMSTRAND, kOwnedItemStrandImpl}}});
  classes.Define(ClassDefinition{
      kAnchoredObjectBoss,
      kInvalidClass,
      "kAnchoredObjectBoss",
      {{IID_IANCHOREDOBJECT, kAnchoredObjectImpl}, {IID_IHIERARCHY, kHierarchyImpl}}});
  classes.AddIn(kDocBoss, {IID_ISTORYLIST, kStoryListImpl});
}
HOST_DEFINE_CLASSES(DefineStoryClasses);

}  // namespace
HOST_REGISTER_IMPLEMENTATION(StoryModel, kTextModelImpl);
}  // namespace host

namespace StoryUtils {

InterfacePtr<ITextModel> GetTextModel(const UIDRef& story) {
  return InstantiateUID<ITextModel>(story);
}

// Creates the story object, fills it with the text in the document's root styles and enters it in
// the story list. It gets no frame here. Without a document, database or list the result is an
// invalid reference.
UIDRef NewStory(IDocument* document, const WideString& text) {
  if (!document) return UIDRef();
  IDataBase* database = document->GetDocumentDataBase();
  InterfacePtr<IStoryList> list(document, IID_ISTORYLIST);
  if (!database || !list) return UIDRef();
  host::DatabaseTransaction transaction(database);
  const UID uid = database->NewUID(kTextStoryBoss);
  host::StoryModel* model = host::StoryModel::Of(UIDRef(database, uid));
  if (!model) return UIDRef();
  auto chars = std::make_shared<host::RunAttrs>();
  chars->style = StyleUtils::GetRootStyle(document, kCharAttrStrandBoss);
  auto paras = std::make_shared<host::RunAttrs>();
  paras->style = StyleUtils::GetRootStyle(document, kParaAttrStrandBoss);
  model->Init(text.Text(), std::move(chars), std::move(paras));
  list->AppendStory(uid);
  return UIDRef(database, uid);
}

// Hangs a spline or group item below a new anchored object and ties that object to the U+FFFC at
// the index. Class, database and character are checked before the transaction opens, so a refusal
// changes nothing.
UIDRef AnchorPageItem(const UIDRef& story, const UIDRef& item, TextIndex at) {
  host::StoryModel* model = host::StoryModel::Of(story);
  IDataBase* database = story.GetDataBase();
  const ClassID itemClass = database ? database->GetClass(item.GetUID()) : kInvalidClass;
  if (!model || item.GetDataBase() != database ||
      (itemClass != kSplineItemBoss && itemClass != kGroupItemBoss) ||
      model->GetChar(at) != kTextChar_ObjectReplacementCharacter || model->Store().OwnedAt(at))
    return UIDRef();
  host::DatabaseTransaction transaction(database);
  const UID anchored = database->NewUID(kAnchoredObjectBoss);
  const UIDRef anchoredRef(database, anchored);
  InstantiateUID<IAnchoredObject>(anchoredRef)->SetStoryUID(story.GetUID());
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(item);
  // The item leaves its old parent before it gets the new one, so that it is never the child of
  // two. An item without a parent skips this step.
  if (InterfacePtr<IHierarchy> parent =
          InstantiateUID<IHierarchy>(UIDRef(database, hierarchy->GetParentUID()))) {
    parent->RemoveChild(item.GetUID());
  }
  // The link has to be set on both sides, the item's parent here and the anchored object's child
  // on the next line.
  hierarchy->SetParentUID(anchored);
  InstantiateUID<IHierarchy>(anchoredRef)->AddChild(item.GetUID());
  // Its result can be dropped, because the character and its free place were checked above and
  // nothing since has touched the text.
  model->SetOwnedItem(at, anchored);
  return anchoredRef;
}

}  // namespace StoryUtils
