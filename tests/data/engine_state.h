// Letting go of the engine's process-wide state, for tests and fuzz targets that run one
// case after another in one process.
#pragma once

#include "core/current_definition.h"
#include "core/engine_globals.h"
#include "data/data_source.h"
#include "data/ddf_manager.h"
#include "data/ddf_model.h"
#include "data/record_range.h"
#include "data/trans_table.h"

namespace engine_state {

// Lets go of the data sources, the tables and the DDFs a case left, and of the globals.
inline void ReleaseEngineState() {
  ShutdownDataSources(0);
  ClearRecordList(&RecordRemapTable());
  ClearTransTables();
  SetCurrentRecordDefinition(nullptr);
  DisposeDDFs(0);
  ResetGlobals();
}

// The default DDF open and its definition current, as start-up leaves them; answers the
// open's error.
inline std::int16_t SelectDefaultDefinition() {
  char path[kDDFPathSize] = {};
  Str255 name = {};
  const std::int16_t err = OpenDefaultDDF(0, path, name, 0);
  if (err == 0) SelectCurrentDbDef(name);
  return err;
}

}  // namespace engine_state
