// vtd's data jobs: the values of one record of a data file, and a text with its
// placeholders expanded for one record, read the way a sibling module reads them, through
// the engine API messages of the plug-in's module interface on the session.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/vtd_app.h"

namespace host {
class Session;
}

namespace vtd {

class EngineApi;

// What the data jobs and the build jobs do first: DDF's first definition made current (its
// definitions taken into the session's when they lack it) and the data file opened as its
// source. Answers the exit code, 0 when the data are open.
struct OpenedData {
  std::string definition;
  bool known = false;
  std::string dataPath;
  std::uint32_t count = 0;
  std::uint16_t countError = 0;
};
int OpenDefinitionData(EngineApi& api, const std::string& ddfArgument,
                       const std::string& dataArgument, OpenedData& opened, std::ostream& out);

// A summary line: the label padded to 15 characters, then the value.
void PrintField(std::ostream& out, const std::string& label, const std::string& value);
// A record number of the command line: a whole number of 1 or more (else a line on out).
bool ParseRecordNumber(const std::string& text, std::int32_t& record, std::ostream& out);

// data DDF DATAFILE [RECORD]: makes DDF's first definition current (taking DDF's
// definitions into the session's definitions when they do not hold it yet; DDF itself is
// only read), opens DATAFILE as its data source (its index is built once in the session's
// "Index Files" and found again on later runs), and prints, for the record (counted from
// 1, default 1), each extraction record's name, fetch state and value. The definitions
// changed on the way are saved by the plug-in's next idle tick, its data sources closed
// when it shuts down. Answers the exit code: 0, 1 on failure, 2 on a usage error.
int DataJob(host::Session& session, const Options& options, std::ostream& out);

// params DDF DATAFILE RECORD TEXT: as data, makes DDF's first definition current and opens
// DATAFILE, then prints TEXT (UTF-8) with its placeholders (<$Name>, <$Name++> for the next
// record, <$Name--> for the previous one, or [$Name]) expanded for the record (counted from
// 1) by the engine API's expansion, as a sibling module has a text expanded. A placeholder
// whose value cannot be fetched stays. Answers the exit code: 0, 1 on failure, 2 on a usage
// error.
int ParamsJob(host::Session& session, const Options& options, std::ostream& out);

// search DDF DATAFILE FIELD [VALUE] [--result FIELD] [--exact] [--distinct]: as data, makes
// DDF's first definition current and opens DATAFILE, then prints each record whose FIELD
// (an extraction record) equals VALUE (every record without one), with ASCII letter case
// ignored unless --exact, and the value of the result field (default FIELD) there; with
// --distinct only the first record of each value. A header record is skipped when the
// engine reports one. Answers the exit code: 0, 1 when a message fails, 2 on a usage
// error.
int SearchJob(host::Session& session, const Options& options, std::ostream& out);

}  // namespace vtd
