#include "core/engine_services.h"

#include "core/engine_globals.h"
#include "host/base/idfile.h"
#include "host/db/database.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/object/interface_ptr.h"

void VORASetStoredFile(const IDFile& file) {
  EngineGlobals& g = Globals();
  g.storedFile = file;
  g.storedFileFlag = 1;
}

bool VORAIsStoredFileDocument(const UIDRef& document) {
  const EngineGlobals& g = Globals();
  if (g.storedFileFlag == 0) return false;
  InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(document);
  return doc && doc->GetFile() == g.storedFile;
}
