/*
 * Puts file choosers to the current user agent as requests and takes over the file it answers
 * with. FileChooser::ShowDialog and SaveFileDialog::Run each fill a UserRequest and hand it to
 * AskForFile, which settles the filter shown, asks the agent and makes an IDFile of the path. A
 * FileChooser keeps the result in its SDKFileHelper base, while SaveFileDialog hands it back
 * through its arguments.
 */
#include "host/ui/file_chooser.h"

PMString SDKFileHelper::GetPath() const {
  PMString path(file_.GetPath());
  path.SetTranslatable(false);
  return path;
}

void SDKFileHelper::SetChosenFile(const IDFile& file) {
  file_ = file;
  chosen_ = true;
}

void SDKFileHelper::ClearChosenFile() {
  file_.Clear();
  chosen_ = false;
}

namespace host {
namespace {

// The first character lands in the highest byte: "PUBL" gives 0x5055424C. The cast through
// unsigned char keeps a character above 0x7F from spreading its sign into the higher bytes.
constexpr std::uint32_t FourChars(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The dialog always shows a filter selected when it has any.
std::int32_t ShownFilter(std::int32_t index, std::size_t count) {
  if (count == 0) return -1;
  // With 3 filters, index 2 stays 2, while 3 and -1 both become 0.
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0;
}

// Puts a file chooser's request to the user agent. True with the chosen file and the filter
// the user left selected; on a cancel, or without an agent, both stay as they were.
bool AskForFile(UserRequest& request, IDFile& chosen, std::int32_t& filterIndex) {
  UserAgent* agent = CurrentUserAgent();
  if (!agent) return false;
  request.defaultButton = 0;
  request.filterIndex = ShownFilter(request.filterIndex, request.filters.size());
  const UserAnswer answer = agent->Answer(request);
  // A chosen path that is empty counts as a cancel. Returning before either output is written
  // keeps the caller's values.
  if (answer.action != UserAnswer::Action::kChoosePath || answer.windowsPath.empty()) {
    return false;
  }
  // An agent cannot select a filter the list does not have: the one shown stays.
  const bool inList = answer.filterIndex >= 0 &&
                      static_cast<std::size_t>(answer.filterIndex) < request.filters.size();
  // Falls back to the index that went through ShownFilter, not to the caller's: with two filters,
  // an incoming 7 was shown as 0 and comes back as 0.
  filterIndex = inList ? answer.filterIndex : request.filterIndex;
  chosen = IDFile::FromUtf8(answer.windowsPath);
  return true;
}

// Once translated, a chooser's text is shown as it stands.
PMString Translated(const PMString& text) {
  PMString translated(text);
  translated.Translate();
  translated.SetTranslatable(false);
  return translated;
}

}  // namespace

std::optional<FileTypeInfo> GetCurrentFileTypeInfo(std::string_view family) {
  if (family != "PubFileFamily") return std::nullopt;
  return FileTypeInfo{FourChars("HOST"), FourChars("PUBL"), PMString("indd"),
                      PMString("Publication")};
}

std::unique_ptr<SaveFileDialog> SaveFileDialog::Create() {
  if (!CurrentUserAgent()) return nullptr;
  // std::make_unique could not reach the private constructor.
  return std::unique_ptr<SaveFileDialog>(new SaveFileDialog());
}

void SaveFileDialog::AddFilter(const PMString& description, const PMString& extension) {
  filters_.push_back(UserFileFilter{description, extension});
}

bool SaveFileDialog::Run(const PMString& proposedName, std::int32_t& filterIndex,
                         const PMString& title, IDFile& chosen) {
  UserRequest request;
  request.kind = UserRequestKind::kSaveFile;
  request.text = title;
  request.filters = filters_;
  request.filterIndex = filterIndex;
  request.defaultName = proposedName;
  request.options = options_;
  return AskForFile(request, chosen, filterIndex);
}

FileChooser::FileChooser(const PMString& defaultTitle) {
  // RequestKind is still pure virtual while this constructor runs, so nothing here may call it.
  SetTitle(defaultTitle);
}

void FileChooser::SetTitle(const PMString& title) {
  title_ = Translated(title);
}

void FileChooser::SetDefaultName(const PMString& name) {
  defaultName_ = Translated(name);
}

void FileChooser::AddFilter(std::uint32_t creator, std::uint32_t fileType,
                            const PMString& extension, const PMString& description) {
  filters_.push_back(FileChooserFilter{creator, fileType, extension, Translated(description)});
}

void FileChooser::ShowDialog() {
  // Cleared before asking, so that a cancel on a second run does not leave the first run's file
  // chosen.
  ClearChosenFile();
  UserRequest request;
  request.kind = RequestKind();
  request.text = title_;
  request.defaultName = defaultName_;
  for (const FileChooserFilter& filter : filters_) {
    request.filters.push_back(UserFileFilter{filter.description, filter.extension});
  }
  request.filterIndex = 0;
  IDFile chosen;
  // The filter the user picks ends in this local: a chooser keeps the file but not the filter.
  std::int32_t filterIndex = request.filterIndex;
  if (AskForFile(request, chosen, filterIndex)) SetChosenFile(chosen);
}

}  // namespace host

SDKFileOpenChooser::SDKFileOpenChooser() : FileChooser(PMString("Open")) {}

SDKFileSaveChooser::SDKFileSaveChooser() : FileChooser(PMString("Save As")) {}
