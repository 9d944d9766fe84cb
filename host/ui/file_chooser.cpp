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

FileChooser::FileChooser(const PMString& defaultTitle) {
  SetTitle(defaultTitle);
}

void FileChooser::SetTitle(const PMString& title) {
  title_ = title;
  title_.Translate();
  title_.SetTranslatable(false);
}

void FileChooser::FillRequest(UserRequest&) const {}

void FileChooser::ShowDialog() {
  ClearChosenFile();
  UserAgent* agent = CurrentUserAgent();
  if (!agent) return;
  UserRequest request;
  request.kind = RequestKind();
  request.text = title_;
  request.defaultButton = 0;
  FillRequest(request);
  const UserAnswer answer = agent->Answer(request);
  if (answer.action == UserAnswer::Action::kChoosePath && !answer.windowsPath.empty()) {
    SetChosenFile(IDFile::FromUtf8(answer.windowsPath));
  }
}

}  // namespace host

SDKFileOpenChooser::SDKFileOpenChooser() : FileChooser(PMString("Open")) {}
