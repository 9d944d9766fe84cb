// Letting go of the engine's process-wide state, for tests and fuzz targets that run one
// case after another in one process.
#pragma once

#include "core/engine_globals.h"
#include "data/data_source.h"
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

}  // namespace engine_state
