/*
 * Holds the one current user agent for the whole process and turns a request into a single line of
 * text. Describe names the kind first, using AlertKindName for alerts, then adds the details that
 * kind carries.
 */
#include "host/ui/user_agent.h"

namespace host {
namespace {

// Not owned: nothing here deletes it, so an agent must outlive the time it is installed.
UserAgent* gAgent = nullptr;

}  // namespace

void SetUserAgent(UserAgent* agent) {
  gAgent = agent;
}
UserAgent* CurrentUserAgent() {
  return gAgent;
}

const char* AlertKindName(AlertKind kind) {
  switch (kind) {
    case AlertKind::kError:
      return "error alert";
    case AlertKind::kWarning:
      return "warning alert";
    case AlertKind::kInformation:
      return "information alert";
    case AlertKind::kQuestion:
      return "question";
  }
  // Reached only by a value outside the enumerators.
  return "alert";
}

// A question "Save?" with buttons Yes and No, default 1, gives: question "Save?" [Yes (default) |
// No]
std::string Describe(const UserRequest& request) {
  std::string line;
  switch (request.kind) {
    case UserRequestKind::kAlert:
      line = AlertKindName(request.alertKind);
      break;
    case UserRequestKind::kChooseFolder:
      line = "folder chooser";
      break;
    case UserRequestKind::kDialog:
      line = "dialog 'VIEW' " + std::to_string(request.viewID);
      break;
    case UserRequestKind::kChooseFile:
      line = "file chooser";
      break;
    case UserRequestKind::kSaveFile:
      line = "save file chooser";
      break;
  }
  if (request.kind != UserRequestKind::kDialog) line += " \"" + request.text.GetUtf8String() + "\"";
  if (request.kind == UserRequestKind::kAlert) {
    line += " [";
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
      if (i) line += " | ";
      line += request.buttons[i].GetUtf8String();
      // Buttons count from 1 but i from 0, so default 2 marks buttons[1], and 0 marks none.
      if (static_cast<std::int16_t>(i + 1) == request.defaultButton) line += " (default)";
    }
    line += "]";
  }
  if (request.kind == UserRequestKind::kChooseFile || request.kind == UserRequestKind::kSaveFile) {
    if (!request.defaultName.IsEmpty())
      line += " name \"" + request.defaultName.GetUtf8String() + "\"";
    if (!request.filters.empty()) {
      line += " filters [";
      for (std::size_t i = 0; i < request.filters.size(); ++i) {
        if (i) line += " | ";
        line += request.filters[i].description.GetUtf8String() + " (" +
                request.filters[i].extension.GetUtf8String() + ")";
        // Unlike buttons, filters count from 0, so i is compared as it is; -1 marks none.
        if (static_cast<std::int32_t>(i) == request.filterIndex) line += " (selected)";
      }
      line += "]";
    }
  }
  return line;
}

}  // namespace host
