#include "core/engine_globals.h"

EngineGlobals& Globals() {
  static EngineGlobals globals;
  return globals;
}
