/*
 * Copies the running session's language option into an untranslatable string, and leaves the
 * argument untouched when it returns false.
 */
#include "host/ui/interface_language.h"

#include "host/session/session.h"

namespace host {

bool GetInterfaceLanguageName(PMString& name) {
  const Session* session = Session::Current();
  if (!session || session->Options().interfaceLanguage.empty()) return false;
  name = PMString(session->Options().interfaceLanguage);
  name.SetTranslatable(false);
  return true;
}

}  // namespace host
