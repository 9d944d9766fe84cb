/*
 * Prints each story's length, data tags and tables from the host's text model. For every story
 * PrintTags walks the character attribute runs and joins neighbours that belong to one tag, and
 * PrintTables lists the stored overrides of each table. Text taken from the document passes
 * through Quoted, which keeps each excerpt short and on one line.
 */
#include "app/text_listing.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/object/interface_ptr.h"
#include "host/text/data_tag_attr.h"
#include "host/text/tables.h"
#include "host/text/text_model.h"
#include "platform/text.h"

namespace vtd {
namespace {

// At most this many UTF-16 units of a tag's text are shown.
constexpr std::size_t kShownTextUnits = 60;

// The text as a quoted line: line ends, controls, anchors and other invisible characters
// as escapes, so that whatever a document holds prints as one line.
std::string Quoted(std::u16string_view text) {
  // Decided before the text is shortened, because the closing quote gets its dots from this flag.
  const bool cut = text.size() > kShownTextUnits;
  if (cut) text = text.substr(0, kShownTextUnits);
  std::string quoted = "\"";
  std::u16string plain;
  // Ordinary characters gather in plain and are converted together. Each escape must be preceded
  // by a flush, or it would land ahead of the characters that come before it.
  auto flush = [&] {
    quoted += platform::Utf16ToUtf8(plain);
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A high surrogate counts as a pair only with a low one right behind it. One left alone, for
    // instance when the cut at 60 units falls inside a pair, goes on to be escaped, so the
    // conversion to UTF-8 gets no half pairs.
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    if (pair) {
      plain += text.substr(i, 2);
      ++i;
      continue;
    }
    const bool invisible = c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) ||
                           c == 0x2028 || c == 0x2029 || c == kTextChar_ObjectReplacementCharacter;
    if (!invisible && c != u'"' && c != u'\\') {
      plain += c;
      continue;
    }
    flush();
    if (c == u'"' || c == u'\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == kTextChar_CR) {
      quoted += "\\r";
    } else if (c == kTextChar_LF) {
      quoted += "\\n";
    } else {
      // Six characters and the terminator need seven bytes; a UTF-16 unit never takes more than
      // four hex digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      quoted += escape;
    }
  }
  flush();
  quoted += cut ? "\"..." : "\"";
  return quoted;
}

// One data tag: adjacent runs that carry a data-tag attribute of one class and stamp.
struct TagRun {
  TextIndex start = 0;
  std::int32_t length = 0;
  ClassID attributeClass;
  std::uint32_t stamp = 0;
  std::string owner;
  std::int32_t dataSize = 0;
};

// The data tag of the run's overrides; false when it has none.
bool TagOf(const AttributeBossList& overrides, TagRun* tag) {
  // The first data tag class whose attribute can be queried wins. Only the tag's own fields are
  // written; start and length stay as GetRun set them.
  for (std::int32_t i = 0; i < overrides.CountBosses(); ++i) {
    if (!IsDataTagClass(overrides.GetClassN(i))) continue;
    InterfacePtr<IVORADataTagAttr> attribute(
        static_cast<IVORADataTagAttr*>(overrides.QueryBossN(i, IID_IVORADATATAGATTR)));
    if (!attribute) continue;
    tag->attributeClass = overrides.GetClassN(i);
    tag->stamp = attribute->GetStamp();
    tag->owner = attribute->GetOwnerName().GetUtf8String();
    tag->dataSize = attribute->GetDataSize();
    return true;
  }
  return false;
}

void PrintTag(const TagRun& tag, const ITextModel* model, std::ostream& out) {
  out << "  data tag " << tag.start << "+" << tag.length << " "
      << Quoted(model->GetText().substr(static_cast<std::size_t>(tag.start),
                                        static_cast<std::size_t>(tag.length)))
      << ": stamp " << tag.stamp << ", owner " << Quoted(PMString(tag.owner).Text()) << ", "
      << tag.dataSize << " bytes of data"
      << (tag.attributeClass == kPricingDataTagTextAttrBoss ? " (pricing mode)" : "") << "\n";
}

void PrintTags(const ITextModel* model, std::ostream& out) {
  InterfacePtr<IAttributeStrand> runs(static_cast<IAttributeStrand*>(
      model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
  if (!runs) return;
  TagRun open;
  bool isOpen = false;
  for (TextIndex at = 0; at < model->TotalLength();) {
    TagRun run;
    AttributeBossList overrides;
    // A run without length would leave the position where it is and the loop would not end, so it
    // stops the walk.
    if (!runs->GetRun(at, &run.start, &run.length, nullptr, &overrides) || run.length <= 0) break;
    at = run.start + run.length;
    const bool tagged = TagOf(overrides, &run);
    // One tag can be split into several runs, for example where other formatting changes inside
    // it. Runs 0+5 and 5+3 of equal class and stamp print as one tag 0+8, with the owner and data
    // size of the first run.
    if (isOpen && tagged && run.attributeClass == open.attributeClass && run.stamp == open.stamp) {
      open.length += run.length;
      continue;
    }
    if (isOpen) PrintTag(open, model, out);
    // An untagged run is stored too, but with isOpen false: it is never printed, and it keeps
    // equal tags on either side of it from being joined.
    open = run;
    isOpen = tagged;
  }
  // The loop prints a tag only when the next run ends it, so a tag reaching the end of the story
  // is printed here.
  if (isOpen) PrintTag(open, model, out);
}

void PrintTables(const ITextModel* model, IDataBase* database, std::ostream& out) {
  for (UID uid : model->GetTables()) {
    const UIDRef ref(database, uid);
    InterfacePtr<ITableModel> table = InstantiateUID<ITableModel>(ref);
    InterfacePtr<ITableAttrAccessor> attributes = InstantiateUID<ITableAttrAccessor>(ref);
    // The table model is required, while a table without an attribute accessor still gets its size
    // line.
    if (!table) continue;
    out << "  table " << uid.Get() << " at " << table->GetAnchorTextIndex() << ", "
        << table->GetRowCount() << " x " << table->GetColumnCount() << "\n";
    if (!attributes) continue;
    // The named copy keeps the list alive while the loop below goes through its values.
    const AttributeBossList overrides = attributes->GetTableOverrides();
    for (const host::AttributeValueRef& value : overrides.Values()) {
      if (!value->IsStreamed()) continue;
      out << "    override " << host::HexId(value->GetClass().Get()) << ", "
          << value->Stream().size() << " bytes stored\n";
    }
  }
}

}  // namespace

void PrintDocumentText(IDocument* document, std::ostream& out) {
  InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
  IDataBase* database = document->GetDocumentDataBase();
  // The list is tested in the loop condition, so a document without one prints nothing.
  for (std::int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
    const UID uid = stories->GetNthStoryUID(i);
    InterfacePtr<ITextModel> model = StoryUtils::GetTextModel(UIDRef(database, uid));
    if (!model) continue;
    out << "story " << uid.Get() << ", " << model->TotalLength() << " characters\n";
    PrintTags(model, out);
    PrintTables(model, database, out);
  }
}

}  // namespace vtd
