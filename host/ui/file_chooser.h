// The host kit's file choosers, answered by the user agent. SDKFileHelper keeps what a
// chooser leaves behind: the chosen file and whether one was chosen. FileChooser is the
// base the choosers share (title, proposed file name, type list, the request put to the
// user); the open chooser asks for a file to read, the save chooser for a file to write.
// SaveFileDialog is the host's save dialog itself, for plug-ins that build a chooser of
// their own on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/ui/user_agent.h"

class SDKFileHelper {
 public:
  SDKFileHelper() = default;
  virtual ~SDKFileHelper() = default;

  bool IsChosen() const { return chosen_; }
  // The chosen file; empty when none was chosen.
  const IDFile& GetIDFile() const { return file_; }
  // The chosen file's Windows path.
  PMString GetPath() const;

 protected:
  void SetChosenFile(const IDFile& file);
  void ClearChosenFile();

 private:
  IDFile file_;
  bool chosen_ = false;
};

namespace host {

// The host's file-type information of a family of files: the creator and type codes its
// files get (this system stores neither), its extension and the family's name, a
// translatable host string.
struct FileTypeInfo {
  std::uint32_t creator = 0;
  std::uint32_t fileType = 0;
  PMString extension;
  PMString familyName;
};

// The current file-type information of a family: "PubFileFamily" is the host's
// publications. None for a family the host does not know.
std::optional<FileTypeInfo> GetCurrentFileTypeInfo(std::string_view family);

// The host's save-file dialog: a type list, a proposed file name and a title in; the file
// the user named and the filter they left selected out.
class SaveFileDialog {
 public:
  // Null when the host cannot show a dialog: no user agent is installed to answer it.
  static std::unique_ptr<SaveFileDialog> Create();

  // Filters are offered in the order added, as given.
  void AddFilter(const PMString& description, const PMString& extension);
  // The caller's option word, handed to the user agent with the request.
  void SetOptions(std::uint32_t options) { options_ = options; }

  // Runs the dialog. `filterIndex` goes in as the filter to show selected (one outside the
  // list shows the first) and comes out as the one the user chose. True with `chosen` set
  // when the user confirms; a cancel leaves `chosen` and `filterIndex` as they were.
  bool Run(const PMString& proposedName, std::int32_t& filterIndex, const PMString& title,
           IDFile& chosen);

 private:
  SaveFileDialog() = default;

  std::vector<UserFileFilter> filters_;
  std::uint32_t options_ = 0;
};

// One entry of a host kit chooser's type list. The codes are kept as the caller gave them;
// the dialog shows the description and the extension.
struct FileChooserFilter {
  std::uint32_t creator = 0;
  std::uint32_t fileType = 0;
  PMString extension;
  PMString description;
};

class FileChooser : public SDKFileHelper {
 public:
  // Sets the title and translates it.
  void SetTitle(const PMString& title);
  const PMString& GetTitle() const { return title_; }

  // Sets the file name proposed in the dialog's name box and translates it (a string not
  // marked translatable stays as it is). Empty at first: the name box starts empty.
  void SetDefaultName(const PMString& name);
  const PMString& GetDefaultName() const { return defaultName_; }

  // Appends a filter; its description is translated, its extension is taken as given.
  // Without filters the chooser offers any file.
  void AddFilter(std::uint32_t creator, std::uint32_t fileType, const PMString& extension,
                 const PMString& description);
  const std::vector<FileChooserFilter>& GetFilters() const { return filters_; }

  // Asks the user, with the first filter selected. Afterwards IsChosen tells whether a file
  // was chosen; a cancel, or no user agent, leaves none chosen.
  void ShowDialog();

 protected:
  explicit FileChooser(const PMString& defaultTitle);
  // The kind of request the chooser puts to the user.
  virtual UserRequestKind RequestKind() const = 0;

 private:
  PMString title_;
  PMString defaultName_;
  std::vector<FileChooserFilter> filters_;
};

}  // namespace host

// The open chooser, for a file to read.
class SDKFileOpenChooser : public host::FileChooser {
 public:
  // Titled with the translated "Open".
  SDKFileOpenChooser();

 protected:
  host::UserRequestKind RequestKind() const override { return host::UserRequestKind::kChooseFile; }
};

// The save chooser, for a file to write: the user names a file, which may not exist yet.
class SDKFileSaveChooser : public host::FileChooser {
 public:
  // Titled with the translated "Save As".
  SDKFileSaveChooser();

 protected:
  host::UserRequestKind RequestKind() const override { return host::UserRequestKind::kSaveFile; }
};
