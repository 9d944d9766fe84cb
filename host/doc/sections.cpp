/*
 * Keeps page sections as an unordered set of records keyed by first page, and works out order,
 * membership and page names from the page list on each read. GetSections filters and sorts the
 * records, GetSectionOf searches that result, and GetPageName adds the numbering from
 * SectionUtils. Changes by command take one path: SectionUtils::NewSectionCmd fills the command,
 * its Do checks the page, and StartSection stores the record. ReadJson fills the same list from
 * stored data. Both writers keep at most one record for a page.
 */
#include "host/doc/sections.h"

#include <algorithm>
#include <string>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/doc/document.h"
#include "host/doc/model_persist.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"

namespace host {
namespace {

// A record whose page has left the page list stays here and is still written out; it merely drops
// out of GetSections, and counts again if the page returns.
struct SectionListState {
  // The sections started by command, in the order they were started; the page list's order
  // is worked out when they are read, so sections follow their pages when pages move.
  std::vector<PageSection> started;
};

PMString Untranslated(std::string text) {
  PMString string(text);
  string.SetTranslatable(false);
  return string;
}

class SectionListImpl : public ModelPersist<ISectionList, SectionListState> {
 public:
  explicit SectionListImpl(IPMUnknown* boss) : ModelPersist(boss) {}

  std::vector<PageSection> GetSections() const override {
    InterfacePtr<IPageList> pages(this, IID_IPAGELIST);
    std::vector<PageSection> sections;
    // Without pages there is no first page to hang the implied section on, so the result is empty.
    if (!pages || pages->GetPageCount() == 0) return sections;
    // The pointers lead into state_.started, which must stay unchanged until the records are
    // copied out below.
    std::vector<std::pair<std::int32_t, const PageSection*>> placed;
    for (const PageSection& section : state_.started) {
      const std::int32_t index = pages->GetPageIndex(section.firstPage);
      if (index >= 0) placed.emplace_back(index, &section);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Sections started at page indexes 2 and 5 give three entries: a default one at index 0, then
    // those two. If one was started at index 0, nothing is added.
    if (placed.empty() || placed.front().first != 0)
      sections.push_back(PageSection{pages->GetNthPageUID(0), PageSectionSettings{}});
    for (const auto& entry : placed) sections.push_back(*entry.second);
    return sections;
  }

  std::int32_t GetSectionOf(UID page, PageSection* section) const override {
    InterfacePtr<IPageList> pages(this, IID_IPAGELIST);
    const std::int32_t index = pages ? pages->GetPageIndex(page) : -1;
    if (index < 0) return -1;
    // The page has an index, so the document has pages and GetSections returns at least the
    // section at index 0. That makes 0 a valid starting value for holding.
    const std::vector<PageSection> sections = GetSections();
    std::int32_t holding = 0;
    for (std::size_t s = 1; s < sections.size(); ++s) {
      // With sections starting at indexes 0, 4 and 9, the page at index 6 passes 4, stops at 9 and
      // gets section 1.
      if (pages->GetPageIndex(sections[s].firstPage) > index) break;
      holding = static_cast<std::int32_t>(s);
    }
    if (section) *section = sections[static_cast<std::size_t>(holding)];
    return holding;
  }

  PMString GetPageName(UID page) const override {
    PageSection section;
    if (GetSectionOf(page, &section) < 0) return Untranslated("");
    InterfacePtr<IPageList> pages(this, IID_IPAGELIST);
    // The page list exists here, since GetSectionOf found the page in it. The section starts at or
    // before the page, so the distance is 0 or more: prefix "A-", start 1, lower roman and a
    // distance of 2 give number 3 and the name "A-iii".
    const std::int32_t distance =
        pages->GetPageIndex(page) - pages->GetPageIndex(section.firstPage);
    PMString name = section.settings.prefix;
    name.Append(SectionUtils::FormatPageNumber(section.settings.startNumber + distance,
                                               section.settings.style));
    // The name began as a copy of the prefix, so the prefix's own translatable setting must be
    // overridden.
    name.SetTranslatable(false);
    return name;
  }

  // Does not check that the page belongs to the document; NewSectionCmd does that before calling.
  void StartSection(UID page, const PageSectionSettings& settings) override {
    Modify([&](SectionListState& state) {
      auto it = std::find_if(state.started.begin(), state.started.end(),
                             [page](const PageSection& s) { return s.firstPage == page; });
      if (it != state.started.end()) {
        // The settings are replaced as a whole, not merged, and no second record for the page
        // arises.
        it->settings = settings;
      } else {
        state.started.push_back(PageSection{page, settings});
      }
    });
  }

  void WriteJson(JsonWriter& writer) const override {
    writer.StartObject();
    writer.Key("sections");
    writer.StartArray();
    for (const PageSection& section : state_.started) {
      writer.StartObject();
      writer.Key("page");
      writer.Uint(section.firstPage.Get());
      writer.Key("prefix");
      WriteString(writer, section.settings.prefix);
      writer.Key("marker");
      WriteString(writer, section.settings.marker);
      writer.Key("style");
      // The enum's numeric value is what gets stored, so renumbering PageNumberStyle would change
      // the meaning of existing data. A new style also needs the upper limit in ReadJson raised.
      writer.Int(static_cast<std::int32_t>(section.settings.style));
      writer.Key("start");
      writer.Int(section.settings.startNumber);
      writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
  }
  bool ReadJson(const JsonValue& value, std::string& error) override {
    const JsonValue* list = nullptr;
    if (!ReadMember(value, "sections", list, error)) return false;
    if (!list->IsArray()) {
      error = "\"sections\" is not a list";
      return false;
    }
    // Clearing waits until the value has proved to be a list. If a later entry fails, the list
    // holds the entries read before it, so the state is complete only when true is returned.
    state_.started.clear();
    for (const JsonValue& item : list->GetArray()) {
      if (!item.IsObject()) {
        error = "a section is no object";
        return false;
      }
      PageSection section;
      std::int64_t style = 0;
      std::int64_t start = 0;
      // The limits make the two casts below lossless: style is one of the five enumerators and
      // start fits 32 bits.
      if (!ReadUID(item, "page", section.firstPage, error) ||
          !ReadString(item, "prefix", section.settings.prefix, error) ||
          !ReadString(item, "marker", section.settings.marker, error) ||
          !ReadInt(item, "style", 0, 4, style, error) ||
          !ReadInt(item, "start", INT32_MIN, INT32_MAX, start, error))
        return false;
      section.settings.style = static_cast<PageNumberStyle>(style);
      section.settings.startNumber = static_cast<std::int32_t>(start);
      // StartSection updates just the first record it finds for a page, so a second one would keep
      // old settings.
      const bool twice =
          std::any_of(state_.started.begin(), state_.started.end(),
                      [&](const PageSection& s) { return s.firstPage == section.firstPage; });
      if (twice) {
        error = "two sections start at one page";
        return false;
      }
      state_.started.push_back(section);
    }
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(SectionListImpl, kSectionListImpl);

class SectionCmdData : public CPMUnknown<ISectionCmdData> {
 public:
  explicit SectionCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(UID page, const PageSectionSettings& settings) override {
    page_ = page;
    settings_ = settings;
  }
  UID GetPage() const override { return page_; }
  const PageSectionSettings& GetSettings() const override { return settings_; }

 private:
  UID page_;
  PageSectionSettings settings_;
};
HOST_REGISTER_IMPLEMENTATION(SectionCmdData, kSectionCmdDataImpl);

// A command without its data, an item list that names no document, or a page that is not
// one of the document's pages fails and changes nothing.
class NewSectionCmd : public Command {
 public:
  explicit NewSectionCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    InterfacePtr<ISectionCmdData> data(this, IID_ISECTIONCMDDATA);
    const UIDList& items = GetItemList();
    // The item list names the document alone; the page travels in the command data.
    if (!data || items.Length() != 1) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    InterfacePtr<ISectionList> sections = InstantiateUID<ISectionList>(items.GetRef(0));
    InterfacePtr<IPageList> pages = InstantiateUID<IPageList>(items.GetRef(0));
    if (!sections || !pages || pages->GetPageIndex(data->GetPage()) < 0)
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    sections->StartSection(data->GetPage(), data->GetSettings());
  }
};
HOST_REGISTER_IMPLEMENTATION(NewSectionCmd, kNewSectionCmdImpl);

void DefineSectionClasses(ClassTable& classes) {
  classes.Define(ClassDefinition{
      kNewSectionCmdBoss,
      kInvalidClass,
      "kNewSectionCmdBoss",
      {{IID_ICOMMAND, kNewSectionCmdImpl}, {IID_ISECTIONCMDDATA, kSectionCmdDataImpl}}});
  // The section list sits on the same object as the page list, which is why SectionListImpl can
  // query IID_IPAGELIST from itself.
  classes.AddIn(kDocBoss, {IID_ISECTIONLIST, kSectionListImpl});
}
HOST_DEFINE_CLASSES(DefineSectionClasses);

// Takes the largest value that still fits, again and again. The table must stay in descending
// order, with the subtractive pairs as entries of their own: 1994 gives M, CM, XC, IV. The caller
// keeps the number within 1 to 3999.
std::string Roman(std::int32_t number) {
  static constexpr struct {
    std::int32_t value;
    const char* text;
  } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                   {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                   {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string text;
  for (const auto& numeral : kNumerals) {
    for (; number >= numeral.value; number -= numeral.value) text += numeral.text;
  }
  return text;
}

// Base 26 without a zero digit, hence the n - 1 in both places. For 28, 27 % 26 = 1 gives B and 27
// / 26 = 1 gives A in front: "AB". For 26, 25 gives Z and 25 / 26 = 0 ends the loop.
std::string Letters(std::int32_t number) {
  std::string text;
  for (std::int64_t n = number; n > 0; n = (n - 1) / 26)
    text.insert(text.begin(), static_cast<char>('A' + (n - 1) % 26));
  return text;
}

// Shifts each character without a test, so the text may hold capitals A to Z only, as Roman and
// Letters produce.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace
}  // namespace host

namespace SectionUtils {

PMString FormatPageNumber(std::int32_t number, PageNumberStyle style) {
  // The decimal form is the fallback: a style replaces it only when it can express the number, so
  // 0 in upper roman stays "0".
  std::string text = std::to_string(number);
  const bool roman = number >= 1 && number <= 3999;
  switch (style) {
    case PageNumberStyle::kUpperRoman:
      if (roman) text = host::Roman(number);
      break;
    case PageNumberStyle::kLowerRoman:
      if (roman) text = host::Lower(host::Roman(number));
      break;
    case PageNumberStyle::kUpperLetters:
      if (number >= 1) text = host::Letters(number);
      break;
    case PageNumberStyle::kLowerLetters:
      if (number >= 1) text = host::Lower(host::Letters(number));
      break;
    case PageNumberStyle::kArabic:
      break;
  }
  return host::Untranslated(text);
}

ICommand* NewSectionCmd(const UIDRef& document, UID page, const PageSectionSettings& settings) {
  ICommand* command = CmdUtils::CreateCommand(kNewSectionCmdBoss);
  if (!command) return nullptr;
  InterfacePtr<ISectionCmdData> data(command, IID_ISECTIONCMDDATA);
  if (!data) {
    // The command is held by a plain pointer, so its reference must be given back by hand on this
    // path.
    command->Release();
    return nullptr;
  }
  data->Set(page, settings);
  command->SetItemList(UIDList(document));
  return command;
}

}  // namespace SectionUtils
