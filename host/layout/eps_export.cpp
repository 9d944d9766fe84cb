/*
 * Writes chosen pages of a document as PostScript-like text and keeps the session settings around
 * such an export. The settings commands copy their data into objects on the session workspace, and
 * the export reads the page range from there, so a new range has to be set before the export is
 * processed. The export turns the range into page numbers, reads names, frame texts and fonts page
 * by page, builds the whole output in memory and writes it last. The functions of EPSExportUtils
 * hand out filled commands and leave processing them to the caller.
 */
#include "host/layout/eps_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/doc/sections.h"
#include "host/ids/db_ids.h"
#include "host/ids/text_ids.h"
#include "host/layout/fonts.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_registration.h"
#include "host/object/interface_ptr.h"
#include "host/session/session_preferences.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "platform/files.h"

namespace host {
namespace {

// Do methods return nothing, so a failure is told through the global error code; "return Fail();"
// sets it and leaves in one statement.
void Fail() {
  ErrorUtils::PMSetGlobalErrorCode(kFailure);
}

class EPSExportSettingsImpl : public CPMUnknown<IEPSExportSettings> {
 public:
  explicit EPSExportSettingsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
  const EPSExportSettings& Get() const override { return settings_; }
  std::int32_t GetSetting(std::int32_t n) const override {
    // Setting numbers start at 1 and array indexes at 0: n = 17 reads values[16], while 0 and 18
    // are turned away before the array is touched.
    return n >= 1 && n <= kEPSExportSettingCount ? settings_.values[n - 1] : 0;
  }
  PMString GetPageRange() const override { return settings_.pageRange; }
  void Set(const EPSExportSettings& settings) override { settings_ = settings; }
  void SetSetting(std::int32_t n, std::int32_t value) override {
    if (n >= 1 && n <= kEPSExportSettingCount) settings_.values[n - 1] = value;
  }
  void SetPageRange(const PMString& range) override {
    settings_.pageRange = range;
    // The range is syntax, not wording. The flag keeps translation away from text such as "+1-+3",
    // which RangePages reads character by character.
    settings_.pageRange.SetTranslatable(false);
  }

 private:
  EPSExportSettings settings_;
};
HOST_REGISTER_IMPLEMENTATION(EPSExportSettingsImpl, kEPSExportPreferencesImpl);
// The command data holds the same settings.
class EPSExportPrefsCmdData : public EPSExportSettingsImpl {
 public:
  using EPSExportSettingsImpl::EPSExportSettingsImpl;
};
// This implementation goes on the command's boss and the one above on the workspace, so a command
// holds settings of its own until Do copies them over.
HOST_REGISTER_IMPLEMENTATION(EPSExportPrefsCmdData, kEPSExportPrefsCmdDataImpl);

// A number the session keeps, 0 at its start.
template <class Interface>
class SessionNumber : public CPMUnknown<Interface> {
 public:
  // The base is written with its argument because it depends on the template parameter; the short
  // CPMUnknown(boss) of the non-template classes would not name it here.
  explicit SessionNumber(IPMUnknown* boss) : CPMUnknown<Interface>(boss) {}
  std::int32_t Get() const override { return value_; }
  void Set(std::int32_t value) override { value_ = value; }

 private:
  std::int32_t value_ = 0;
};
using EPSExportLimitPreference = SessionNumber<IEPSExportLimitPreference>;
using ExportSwitch = SessionNumber<IExportSwitch>;
HOST_REGISTER_IMPLEMENTATION(EPSExportLimitPreference, kEPSExportLimitPreferenceImpl);
HOST_REGISTER_IMPLEMENTATION(ExportSwitch, kExportSwitchImpl);

class WarningService : public CPMUnknown<IWarningService> {
 public:
  explicit WarningService(IPMUnknown* boss) : CPMUnknown(boss) {}
  bool IsEnabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  bool enabled_ = true;
};
HOST_REGISTER_IMPLEMENTATION(WarningService, kWarningServiceImpl);

class EPSExportCmdData : public CPMUnknown<IEPSExportCmdData> {
 public:
  explicit EPSExportCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
  void Set(const IDFile& file, const UIDRef& document, std::int32_t option) override {
    file_ = file;
    document_ = document;
    option_ = option;
  }
  const IDFile& GetFile() const override { return file_; }
  const UIDRef& GetDocument() const override { return document_; }
  std::int32_t GetOption() const override { return option_; }

 private:
  IDFile file_;
  UIDRef document_;
  std::int32_t option_ = 0;
};
HOST_REGISTER_IMPLEMENTATION(EPSExportCmdData, kEPSExportCmdDataImpl);

class EPSExportUIOption : public CPMUnknown<IEPSExportUIOption> {
 public:
  explicit EPSExportUIOption(IPMUnknown* boss) : CPMUnknown(boss) {}
  bool GetSuppressDialog() const override { return suppress_; }
  void SetSuppressDialog(bool suppress) override { suppress_ = suppress; }

 private:
  bool suppress_ = false;
};
HOST_REGISTER_IMPLEMENTATION(EPSExportUIOption, kEPSExportUIOptionImpl);

class SetEPSExportPrefsCmd : public Command {
 public:
  explicit SetEPSExportPrefsCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IEPSExportSettings> data(this, IID_IEPSEXPORTPREFSCMDDATA);
    InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
    // Both ends are tested before the copy, so a failing command leaves the preferences as they
    // were.
    if (!data || !preferences) return Fail();
    preferences->Set(data->Get());
  }
};
HOST_REGISTER_IMPLEMENTATION(SetEPSExportPrefsCmd, kSetEPSExportPrefsCmdImpl);

class SetEPSExportLimitCmd : public Command {
 public:
  explicit SetEPSExportLimitCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IIntData> data(this, IID_IINTDATA);
    InterfacePtr<IEPSExportLimitPreference> preference(
        QuerySessionPreferences<IEPSExportLimitPreference>());
    if (!data || !preference) return Fail();
    // The number is stored as it comes, with no check of its range.
    preference->Set(data->Get());
  }
};
HOST_REGISTER_IMPLEMENTATION(SetEPSExportLimitCmd, kSetEPSExportLimitCmdImpl);

// The page numbers (counted from 1) a range names, in its order; nullopt for a range that
// does not parse or names a page the document lacks.
std::optional<std::vector<std::int32_t>> RangePages(const std::string& range,
                                                    std::int32_t pageCount) {
  std::vector<std::int32_t> pages;
  // A document without pages gives an empty list here, not nullopt; the export command has to test
  // for both.
  if (range.empty()) {
    for (std::int32_t n = 1; n <= pageCount; ++n) pages.push_back(n);
    return pages;
  }
  // Reads one "+N": a plus sign and one to nine digits. The limit of 10 characters keeps the value
  // at 999999999 or below, so the cast to 32 bits cannot overflow. An empty text, "3" without its
  // plus, "+0" and a number past the last page all give nullopt; "+007" is page 7.
  const auto number = [pageCount](const std::string& text) -> std::optional<std::int32_t> {
    if (text.size() < 2 || text.size() > 10 || text[0] != '+') return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    if (value < 1 || value > pageCount) return std::nullopt;
    return static_cast<std::int32_t>(value);
  };
  std::size_t at = 0;
  // The comparison is <= so that a comma at the end is noticed: in "+1," the second pass starts at
  // 3, the size, and finds an empty piece, which fails. With no comma left, min turns npos into
  // the size, at becomes size + 1 and the loop ends.
  while (at <= range.size()) {
    const std::size_t comma = std::min(range.find(',', at), range.size());
    const std::string piece = range.substr(at, comma - at);
    const std::size_t dash = piece.find('-');
    const auto first = number(piece.substr(0, dash));
    // A piece without a dash is a range of one page. With a second dash, as in "+1-+2-+3", the
    // rest "+2-+3" is no number and the whole range fails.
    const auto last = dash == std::string::npos ? first : number(piece.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    // Order and repeats are kept: with five pages, "+2-+4,+1" gives 2, 3, 4, 1, and "+1,+1" gives
    // page 1 twice.
    for (std::int32_t n = *first; n <= *last; ++n) pages.push_back(n);
    at = comma + 1;
  }
  return pages;
}

// The text as a PostScript string: the bytes of its UTF-8, with ( ) \ escaped and what is no
// printable ASCII as an octal escape.
std::string PostScriptString(const std::string& utf8) {
  std::string out = "(";
  // The bytes are taken as unsigned. Where plain char is signed, a byte such as 0xC3 would be
  // negative, and %03o would print many more than three digits.
  for (unsigned char c : utf8) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      // Three digits are written each time because PostScript reads up to three: a line feed
      // followed by "1" becomes \0121, where a shorter \121 would be read as another character.
      // The two UTF-8 bytes of U+00E9, 0xC3 and 0xA9, become \303\251.
      std::snprintf(escaped, sizeof escaped, "\\%03o", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

// One page's part of the output, its frames in the order the spread lists them. Fonts are not kept
// here, since they are gathered over all exported pages into one list.
struct PageText {
  std::string name;
  std::vector<std::string> frames;
};

// What the page's text frames show, automatic page numbers and section names filled in;
// the installed fonts of that text join fonts.
PageText ReadPage(IDataBase* database, UID page, const ISectionList* sections,
                  std::vector<std::string>& fonts) {
  PageText text;
  const PMString name = sections ? sections->GetPageName(page) : PMString();
  text.name = name.GetUtf8String();
  PageSection section;
  // Without a section list the section keeps its default values, and the marker is taken from
  // those.
  if (sections) sections->GetSectionOf(page, &section);
  const std::u16string marker = section.settings.marker.Text();
  const UIDRef spreadRef(database, PageItemUtils::GetSpreadUID(UIDRef(database, page)));
  InterfacePtr<ISpread> spread = InstantiateUID<ISpread>(spreadRef);
  // A page whose spread cannot be had still returns its name, so it keeps its place in the output
  // with no frame lines.
  if (!spread) return text;
  UIDList items(database);
  spread->GetItemsOnPage(spread->GetPageIndex(page), &items, false, false, false);
  for (UID uid : items) {
    const UIDRef item(database, uid);
    const ClassID itemClass = database->GetClass(uid);
    // Both kinds of text container are read through ITextColumn, but each offers it under a
    // different interface ID. Other items get no column, hence no model, and are skipped below.
    const bool container = itemClass == kMultiColumnItemBoss || itemClass == kTextOnPathItemBoss;
    InterfacePtr<ITextColumn> column =
        container ? InstantiateUID<ITextColumn>(item, itemClass == kMultiColumnItemBoss
                                                          ? IID_IMULTICOLUMNTEXTFRAME
                                                          : IID_IPATHTEXTCOLUMN)
                  : InterfacePtr<ITextColumn>();
    InterfacePtr<ITextModel> model(column ? column->QueryTextModel() : nullptr);
    if (!model) continue;
    // Start and span mark the part of the story this frame holds. A story running through two
    // frames is therefore written in two pieces, each with the frame it belongs to.
    const TextIndex start = column->TextStart();
    const std::int32_t span = column->TextSpan();
    std::u16string shown;
    for (char16_t c :
         model->GetText().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(span))) {
      // The characters are replaced in a copy, and the story stays as it is. The result can be
      // longer than the span: on a page named "iv", "Page " and U+0018 are 6 characters and give
      // "Page iv" with 7.
      if (c == kTextChar_PageNumber)
        shown += name.Text();
      else if (c == kTextChar_SectionName)
        shown += marker;
      else
        shown += c;
    }
    // A frame with no text is added too and later gives the line "() show".
    text.frames.push_back(WideString(shown).GetUtf8());
    // The fonts are looked up by positions in the model, so start and span are passed and not the
    // filled-in text, whose length may differ.
    for (const UsedFont& font : FontsOfText(database, *model, start, span)) {
      const InstalledFont* installed = FindInstalledFont(font.familyName, font.styleName);
      // The linear search keeps each name once while leaving the list in order of first use, also
      // across pages, because the caller passes the same list each time. A font that is not
      // installed adds nothing.
      if (installed &&
          std::find(fonts.begin(), fonts.end(), installed->postScriptName) == fonts.end())
        fonts.push_back(installed->postScriptName);
    }
  }
  return text;
}

// Returns true only when every byte was written and the file closed without an error.
bool WriteFile(const IDFile& file, const std::string& bytes) {
  const std::u16string& path = file.GetPath().Text();
  // The open call takes a zero-terminated path. With a zero character inside, it would stop there
  // and open a file of a shorter name.
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  // Opening cuts an existing file to nothing, so this comes after the export has all its text
  // ready.
  const int fd = platform::WOpen(path.c_str(), platform::kOpenWriteOnly | platform::kOpenCreate |
                                                   platform::kOpenTruncate | platform::kOpenBinary);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A write may take fewer bytes than offered: if 6 of 10 go out, the next pass offers the last
    // 4 from offset 6.
    const int n = platform::Write(fd, bytes.data() + written,
                                  static_cast<unsigned int>(bytes.size() - written));
    // Zero ends the loop like an error; otherwise a write that makes no progress would repeat
    // forever.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // Close stands first so that it also runs after a short write. With the operands swapped, &&
  // would skip it and leave the descriptor open.
  return platform::Close(fd) == 0 && written == bytes.size();
}

class EPSExportCmd : public Command {
 public:
  explicit EPSExportCmd(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    InterfacePtr<IEPSExportCmdData> data(this, IID_IEPSEXPORTCMDDATA);
    InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
    if (!data || !preferences) return Fail();
    IDataBase* database = data->GetDocument().GetDataBase();
    InterfacePtr<IPageList> pageList =
        database ? InstantiateUID<IPageList>(data->GetDocument()) : InterfacePtr<IPageList>();
    if (!pageList) return Fail();
    const auto pages =
        RangePages(preferences->GetPageRange().GetUtf8String(), pageList->GetPageCount());
    // The list is empty when the range is empty and the document has no pages; that fails like a
    // range that does not parse.
    if (!pages || pages->empty()) return Fail();
    InterfacePtr<ISectionList> sections = InstantiateUID<ISectionList>(data->GetDocument());

    // All pages are read before any output is built, because the font lines stand in the header
    // and need the fonts of the last page as well.
    std::vector<std::string> fonts;
    std::vector<PageText> texts;
    // Range numbers count from 1 and the page list from 0, hence n - 1. A null section list is
    // passed on and leaves the page names empty.
    for (std::int32_t n : *pages)
      texts.push_back(ReadPage(database, pageList->GetNthPageUID(n - 1), sections.get(), fonts));
    std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Host\n%%Pages: " + std::to_string(texts.size()) + "\n";
    // Without fonts the whole line is left out, so the keyword never stands without a resource
    // after it.
    if (!fonts.empty()) {
      eps += "%%DocumentSuppliedResources:";
      for (const std::string& font : fonts) eps += " font " + font;
      eps += "\n";
    }
    eps += "%%EndComments\n";
    for (const std::string& font : fonts)
      eps += "%%BeginResource: font " + font + "\n/" + font + " findfont pop\n%%EndResource\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // The name is the page's own label, while the number counts pages in this output: range "+3"
      // on a page named "iii" gives "%%Page: iii 1".
      eps += "%%Page: " + texts[i].name + " " + std::to_string(i + 1) + "\n";
      for (const std::string& frame : texts[i].frames) eps += PostScriptString(frame) + " show\n";
    }
    eps += "%%EOF\n";
    if (!WriteFile(data->GetFile(), eps)) Fail();
  }
};
HOST_REGISTER_IMPLEMENTATION(EPSExportCmd, kEPSExportCmdImpl);

void DefineEPSExportClasses(ClassTable& classes) {
  // These four sit on the workspace and so are shared by the whole session.
  classes.AddIn(kWorkspaceBoss, {IID_IEPSEXPORTPREFERENCES, kEPSExportPreferencesImpl});
  classes.AddIn(kWorkspaceBoss, {IID_IEPSEXPORTLIMITPREFERENCE, kEPSExportLimitPreferenceImpl});
  classes.AddIn(kWorkspaceBoss, {IID_IEXPORTSWITCH, kExportSwitchImpl});
  classes.AddIn(kWorkspaceBoss, {IID_IWARNINGSERVICE, kWarningServiceImpl});
  classes.Define(ClassDefinition{kSetEPSExportPrefsCmdBoss,
                                 kInvalidClass,
                                 "kSetEPSExportPrefsCmdBoss",
                                 {{IID_ICOMMAND, kSetEPSExportPrefsCmdImpl},
                                  {IID_IEPSEXPORTPREFSCMDDATA, kEPSExportPrefsCmdDataImpl}}});
  classes.Define(
      ClassDefinition{kSetEPSExportLimitCmdBoss,
                      kInvalidClass,
                      "kSetEPSExportLimitCmdBoss",
                      {{IID_ICOMMAND, kSetEPSExportLimitCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
  // The UI option is on the command's boss, unlike the session settings, so suppressing the dialog
  // applies to this one command.
  classes.Define(ClassDefinition{kEPSExportCmdBoss,
                                 kInvalidClass,
                                 "kEPSExportCmdBoss",
                                 {{IID_ICOMMAND, kEPSExportCmdImpl},
                                  {IID_IEPSEXPORTCMDDATA, kEPSExportCmdDataImpl},
                                  {IID_IEPSEXPORTUIOPTION, kEPSExportUIOptionImpl}}});
}
HOST_DEFINE_CLASSES(DefineEPSExportClasses);

}  // namespace
}  // namespace host

namespace EPSExportUtils {

IEPSExportSettings* QueryPreferences() {
  // The ID is given because IEPSExportSettings declares no kDefaultIID; its two uses, preferences
  // and command data, are told apart by ID alone.
  return QuerySessionPreferences<IEPSExportSettings>(IID_IEPSEXPORTPREFERENCES);
}

ICommand* NewSetPreferencesCmd(const EPSExportSettings& settings) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetEPSExportPrefsCmdBoss));
  InterfacePtr<IEPSExportSettings> data(command, IID_IEPSEXPORTPREFSCMDDATA);
  // On this early return the InterfacePtr drops its reference, so a command without its data
  // interface is released and not leaked.
  if (!data) return nullptr;
  data->Set(settings);
  // Hands the reference over to the caller; returning the bare pointer would let the InterfacePtr
  // release it on the way out.
  return command.forget();
}

ICommand* NewSetLimitCmd(std::int32_t value) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetEPSExportLimitCmdBoss));
  InterfacePtr<IIntData> data(command, IID_IINTDATA);
  if (!data) return nullptr;
  data->Set(value);
  return command.forget();
}

ICommand* NewExportCmd(const IDFile& file, const UIDRef& document, std::int32_t option) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
  InterfacePtr<IEPSExportCmdData> data(command, IID_IEPSEXPORTCMDDATA);
  if (!data) return nullptr;
  // Neither the file nor the document is checked here; an unusable one shows as a failure when the
  // command is processed.
  data->Set(file, document, option);
  return command.forget();
}

}  // namespace EPSExportUtils
