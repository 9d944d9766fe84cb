// What the targets of data files and index files share: the definitions a data file is
// read under, and the lookups an open index answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ddf_records.h"
#include "data/index_file.h"

namespace fuzz {

// Definitions of the fields F1, F2 and F3, key F1, with settings that between them reach
// every reading path: comma fields with the double quote, records and encoding detected,
// key case off; TAB fields, CR LF records, platform text, key case on; the custom
// delimiter "||", LF records, UTF-8, the single quote. The first is the one the index
// file corpus was built under.
const std::vector<const RecordDefinition*>& DataDefinitions();

// The data file that the index file corpus names, with a fixed modification time, so that
// an index built over it at any time is current.
inline constexpr const char* kIndexedDataPath = "C:\\data\\data.txt";
void WriteIndexedDataFile();

// The placeholder an index build starts from: a header of zeros naming the data file.
void WriteIndexPlaceholder(const std::string& indexPath, const std::string& dataPath);

// Every lookup of an open index, each over a bounded number of records and keys: records by
// number (the record map and the array filled at load) with their fields, keys by position
// and by search (with and without prefix and suffix) with their groups walked, and every
// field's bytes read, so that a view outside the data file is caught.
void ExerciseIndex(IndexRecord* record, const RecordDefinition* definition);
// The index file at the path loaded under the definition, exercised, and closed again.
// With `built` (an index the build has just written), the process aborts when the index
// does not load or a record number below its count finds no record.
void LoadAndExerciseIndex(const char* path, const RecordDefinition* definition, bool built = false);

}  // namespace fuzz
