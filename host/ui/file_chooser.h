// The host kit's file choosers, answered by the user agent. SDKFileHelper keeps what a
// chooser leaves behind: the chosen file and whether one was chosen. FileChooser is the
// base the choosers share (the title, the request put to the user); the open chooser
// offers any file. A save chooser adds its proposed name and filters on the same base.
#pragma once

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

class FileChooser : public SDKFileHelper {
 public:
  // Sets the title and translates it.
  void SetTitle(const PMString& title);
  const PMString& GetTitle() const { return title_; }

  // Asks the user. Afterwards IsChosen tells whether a file was chosen; a cancel, or no
  // user agent, leaves none chosen.
  void ShowDialog();

 protected:
  explicit FileChooser(const PMString& defaultTitle);
  // The kind of request the chooser puts to the user.
  virtual UserRequestKind RequestKind() const = 0;
  // Adds what a chooser of its kind tells the user beyond the title.
  virtual void FillRequest(UserRequest& request) const;

 private:
  PMString title_;
};

}  // namespace host

// The open chooser, for any file.
class SDKFileOpenChooser : public host::FileChooser {
 public:
  // Titled with the translated "Open".
  SDKFileOpenChooser();

 protected:
  host::UserRequestKind RequestKind() const override { return host::UserRequestKind::kChooseFile; }
};
