#include "host/ui/choosers.h"

#include "host/ui/user_agent.h"

namespace host {

bool ChooseFolder(const PMString& title, IDFile& chosen) {
  UserAgent* agent = CurrentUserAgent();
  if (!agent) return false;
  UserRequest request;
  request.kind = UserRequestKind::kChooseFolder;
  request.text = title;
  request.text.SetTranslatable(false);
  request.defaultButton = 0;
  const UserAnswer answer = agent->Answer(request);
  if (answer.action != UserAnswer::Action::kChoosePath || answer.windowsPath.empty()) {
    return false;
  }
  chosen = IDFile::FromUtf8(answer.windowsPath);
  return true;
}

}  // namespace host
