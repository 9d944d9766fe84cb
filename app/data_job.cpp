/*
 * Runs the data, params and search jobs of the command line. Each job checks its arguments before
 * it asks for the engine module, then calls OpenDefinitionData, which finds the first definition's
 * name by scanning the DDF text itself, makes that definition current and opens the data file. The
 * jobs' own messages must come after that, since they name neither definition nor data file and
 * work on what was opened. A job that gets through its messages then runs the idle tasks once.
 */
#include "app/data_job.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine_api_client.h"
#include "core/file_layer.h"
#include "core/module_gateway.h"
#include "core/plugin_ids.h"
#include "core/sibling_modules.h"
#include "host/base/file_utils.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/object/interface_ptr.h"
#include "host/session/idle_tasks.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"
#include "platform/paths.h"
#include "run/engine_api.h"

namespace vtd {
namespace {

// --- DDF's first definition ---------------------------------------------------------------

bool SameKeyword(const std::string& token, const char* keyword) {
  std::size_t n = std::strlen(keyword);
  // With the lengths equal, the loop cannot read past the token. Bytes outside A to Z have to
  // match exactly, whatever the locale.
  if (token.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (fold(static_cast<unsigned char>(token[i])) != fold(static_cast<unsigned char>(keyword[i])))
      return false;
  }
  return true;
}

// A definition's name as the reader takes a text value: the bytes between the quote marks
// of a quoted token, cut to a name's 31 bytes.
std::string NameValue(const std::string& token) {
  // The scanner keeps each quote mark as a NUL byte, so trimming NULs at both ends strips the
  // marks: NUL, Staff, NUL gives Staff. A token of quote marks alone gives an empty name.
  std::size_t first = token.find_first_not_of('\0');
  if (first == std::string::npos) return std::string();
  std::size_t last = token.find_last_not_of('\0');
  std::string value = token.substr(first, last - first + 1);
  return value.substr(0, 31);
}

// The names of the definitions that DDF text makes, scanned with the reader's token rules
// (separators, quotes, escapes, dropped line ends), in text order.
std::vector<std::string> DefinitionNames(const std::string& text) {
  std::vector<std::string> names;
  std::vector<std::string> statement;
  std::string token;
  bool quoted = false;
  bool escape = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Line ends vanish before any other rule applies, also inside quotes, so a word split over two
    // lines joins into one token.
    if (c == '\r' || c == '\n') continue;
    // Separators count only outside quotes, and a run of them adds no empty tokens. This test
    // comes before the escape rules, so a backslash does not keep a separator in the token.
    if (!quoted && (c == '\t' || c == ' ' || c == ',' || c == ';')) {
      if (!token.empty()) statement.push_back(token);
      token.clear();
      escape = false;
      if (c == ';') {
        // The keyword comes last and the name just before it: "Staff" recordDefinition; adds
        // Staff. A statement still open at the end of the text adds nothing.
        if (statement.size() >= 2 && SameKeyword(statement.back(), "recordDefinition")) {
          std::string name = NameValue(statement[statement.size() - 2]);
          if (!name.empty()) names.push_back(name);
        }
        statement.clear();
      }
      continue;
    }
    if (c == '\\' && !escape) {
      escape = true;
      continue;
    }
    // A quote mark flips the quoted state and leaves a NUL in the token for NameValue to trim; an
    // escaped one is kept as an ordinary character.
    if ((c == '"' || c == '\'') && !escape) {
      quoted = !quoted;
      token.push_back('\0');
      continue;
    }
    token.push_back(ch);
    escape = false;
  }
  return names;
}

// The first of them in the order the plug-in lists definitions: unsigned bytes up to the
// first NUL.
bool FirstDefinitionName(const std::string& text, std::string& first) {
  bool found = false;
  for (const std::string& name : DefinitionNames(text)) {
    const std::string key = name.substr(0, name.find('\0'));
    // The comparison is strict, so of two names with equal keys the earlier in the text stays.
    // With Staff before Clients in the text, Clients wins. Only the keys are cut at a NUL; first
    // receives the whole name.
    if (!found || key < first.substr(0, first.find('\0'))) first = name;
    found = true;
  }
  return found;
}

// Gives a word for each status that counts as an answer about the record; null tells DataJob to
// report a failure. kApiDone splits on hasData, since a fetch can succeed without handing over a
// data block.
const char* FetchState(std::int32_t status, bool hasData) {
  switch (status) {
    case kApiDone:
      return hasData ? "value" : "empty";
    case kApiNoValue:
      return "no value";
    case kApiNoRecord:
      return "no record";
    default:
      return nullptr;
  }
}

}  // namespace

void PrintField(std::ostream& out, const std::string& label, const std::string& value) {
  out << label;
  for (std::size_t n = label.size(); n < 15; ++n) out << ' ';
  out << value << "\n";
}

// A record number of the command line: a whole number of 1 or more.
bool ParseRecordNumber(const std::string& text, std::int32_t& record, std::ostream& out) {
  // from_chars stops at the first character it cannot use, so end has to reach the end of the
  // text: 12x is refused, as are an empty text, a leading plus or space, and a number beyond 32
  // bits, which sets ec. On false, record may already be overwritten, as with 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), record);
  if (ec != std::errc() || end != text.data() + text.size() || record < 1) {
    out << "vtd: the record number " << text << " is not a whole number of 1 or more\n";
    return false;
  }
  return true;
}

int OpenDefinitionData(EngineApi& api, const std::string& ddfArgument,
                       const std::string& dataArgument, OpenedData& opened, std::ostream& out) {
  const std::string ddfPath = platform::FromNativePath(ddfArgument);
  opened.dataPath = platform::FromNativePath(dataArgument);
  // OpenDataFile copies the path into the caller record's name field without a length check of its
  // own, so the limit has to be kept here. Staying below kCallerNameSize leaves a zero byte of the
  // zeroed record after the path.
  if (opened.dataPath.size() >= kCallerNameSize) {
    out << "vtd: the data file's path is longer than " << kCallerNameSize - 1 << " bytes\n";
    return 1;
  }
  std::string ddfText;
  if (!FileUtils::ReadWholeFile(ddfPath, ddfText)) {
    out << "vtd: cannot read " << ddfPath << "\n";
    return 1;
  }
  if (!FirstDefinitionName(ddfText, opened.definition)) {
    out << "vtd: " << ddfPath << " holds no record definition\n";
    return 1;
  }
  const std::string& definition = opened.definition;
  std::int32_t status = api.SelectDefinition(definition);
  opened.known = status == kApiDone;
  // The DDF is loaded only when the engine does not know the name, and the selection is then tried
  // again. A definition already known by that name is used as it stands; the one in the DDF does
  // not replace it. Other failing statuses skip the load and end in the message below.
  if (status == kApiNoDefinition) {
    status = api.LoadDdf(ddfPath);
    if (status != kApiDone) {
      out << "vtd: cannot take the definitions of " << ddfPath << " (error " << status << ")\n";
      return 1;
    }
    status = api.SelectDefinition(definition);
  }
  if (status != kApiDone) {
    out << "vtd: cannot make the definition " << definition << " current (status " << status
        << ")\n";
    return 1;
  }
  // Both selections above need the bare name, so the note for the summary is added only after
  // them. The local definition refers to this same string and carries the note from here on.
  opened.definition = definition + (opened.known ? " (already in the session's definitions)"
                                                 : " (taken from " + ddfPath + ")");
  // A failed count does not fail the opening; countError goes back in opened for the caller to
  // look at.
  status = api.OpenDataFile(opened.dataPath, &opened.count, &opened.countError);
  if (status != kApiDone) {
    out << "vtd: cannot open " << opened.dataPath << " as the data of " << definition << " (status "
        << status << ")\n";
    return 1;
  }
  return 0;
}

int DataJob(host::Session& session, const Options& options, std::ostream& out) {
  const auto& arguments = options.arguments;
  if (arguments.size() < 2 || arguments.size() > 3) {
    out << "vtd: data needs a DDF, a data file and at most one record number\n";
    return 2;
  }
  std::int32_t record = 1;
  if (arguments.size() == 3 && !ParseRecordNumber(arguments[2], record, out)) return 2;

  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return 1;
  EngineApi api(module.get());
  OpenedData opened;
  if (const int code = OpenDefinitionData(api, arguments[0], arguments[1], opened, out))
    return code;
  const std::string& dataPath = opened.dataPath;
  const std::uint32_t count = opened.count;
  const std::uint16_t countError = opened.countError;
  std::int32_t status = kApiDone;
  PrintField(out, "definition", opened.definition);
  PrintField(out, "data file", dataPath);
  PrintField(out, "records",
             countError == 0 ? std::to_string(count)
                             : "not counted (error " + std::to_string(countError) + ")");
  PrintField(out, "record", std::to_string(record));

  std::vector<std::string> names;
  // The names are asked for by index from 0, and the first status other than kApiDone serves as
  // the end of the list.
  for (std::uint32_t index = 0;; ++index) {
    std::string name;
    if (api.ExtractionRecordAt(index, name) != kApiDone) break;
    names.push_back(name);
  }
  int code = 0;
  for (const std::string& name : names) {
    std::string value;
    bool hasData = false;
    status = api.Fetch(record, name, session.Memory(), value, hasData);
    const char* state = FetchState(status, hasData);
    if (!state) {
      // A failed field sets the exit code to 1, but the remaining ones are still fetched and
      // printed.
      PrintField(out, "  " + name, "failed (status " + std::to_string(status) + ")");
      code = 1;
      continue;
    }
    std::string line = state;
    // Pads the state to 10 characters so the values line up: "value" gets 5 spaces, "no record"
    // gets 1. The difference is unsigned and would wrap for a state longer than 10, so a new word
    // in FetchState has to fit.
    if (hasData) line += std::string(10 - line.size(), ' ') + value;
    PrintField(out, "  " + name, line);
  }

  // The plug-in saves changed definitions on its idle tick, as it does after any change.
  session.IdleTasks().RunOnce();
  return code;
}

namespace {

struct SearchArguments {
  std::string ddf, data, field, result;
  // Keeps an empty VALUE apart from a missing one: the first is searched for as empty text, the
  // second takes every record.
  bool hasValue = false;
  std::string value;
  bool exact = false, distinct = false;
};

// The positional arguments and the options in any order; false with a line on out.
bool ParseSearchArguments(const std::vector<std::string>& arguments, SearchArguments& parsed,
                          std::ostream& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--exact") {
      parsed.exact = true;
    } else if (argument == "--distinct") {
      parsed.distinct = true;
    } else if (argument == "--result") {
      // The next argument is taken whatever it looks like, even with leading hyphens. An empty one
      // is refused, so an empty result further down can only mean that the option was not given.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        out << "vtd: --result needs a field\n";
        return false;
      }
      parsed.result = arguments[++i];
    } else if (argument.rfind("--", 0) == 0) {
      out << "vtd: search knows no option " << argument << "\n";
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() < 3 || positional.size() > 4 || positional[2].empty()) {
    out << "vtd: search needs a DDF, a data file, a field and at most one value\n";
    return false;
  }
  parsed.ddf = positional[0];
  parsed.data = positional[1];
  parsed.field = positional[2];
  parsed.hasValue = positional.size() == 4;
  if (parsed.hasValue) parsed.value = positional[3];
  if (parsed.result.empty()) parsed.result = parsed.field;
  return true;
}

}  // namespace

int SearchJob(host::Session& session, const Options& options, std::ostream& out) {
  SearchArguments search;
  if (!ParseSearchArguments(options.arguments, search, out)) return 2;

  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return 1;
  EngineApi api(module.get());
  OpenedData opened;
  if (const int code = OpenDefinitionData(api, search.ddf, search.data, opened, out)) return code;
  std::uint32_t count = 0;
  std::uint16_t header = 0;
  // The opening has already asked for a count, but the header flag comes with this message, and
  // the search needs it to know whether to skip the first record.
  std::int32_t status = api.RecordCount(&count, &header);
  if (status != kApiDone) {
    out << "vtd: the engine did not count the records (status " << status << ")\n";
    return 1;
  }
  std::vector<EngineApi::SearchMatch> matches;
  status = api.Search(search.field, search.hasValue ? &search.value : nullptr, search.result,
                      search.exact, header != 0, search.distinct, matches);
  // Runs before the status is looked at, so definitions changed by the opening get their idle tick
  // even when the search failed.
  session.IdleTasks().RunOnce();

  PrintField(out, "definition", opened.definition);
  PrintField(out, "data file", opened.dataPath);
  PrintField(out, "records", std::to_string(count));
  PrintField(out, "header", header ? "the first record, skipped" : "none");
  PrintField(out, "search",
             search.field +
                 (search.hasValue ? " = " + search.value : std::string(", every record")) +
                 (search.exact ? " (exact)" : " (letter case ignored)"));
  PrintField(out, "result", search.result + (search.distinct ? " (distinct values)" : ""));
  if (status != kApiDone) {
    out << "vtd: the search failed (status " << status << ")\n";
    return 1;
  }
  PrintField(out, "matches", std::to_string(matches.size()));
  for (const EngineApi::SearchMatch& match : matches) {
    PrintField(out, "  record " + std::to_string(match.record), match.value);
  }
  return 0;
}

int ParamsJob(host::Session& session, const Options& options, std::ostream& out) {
  const auto& arguments = options.arguments;
  if (arguments.size() != 4) {
    out << "vtd: params needs a DDF, a data file, a record number and a text\n";
    return 2;
  }
  std::int32_t record = 1;
  if (!ParseRecordNumber(arguments[2], record, out)) return 2;

  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return 1;
  EngineApi api(module.get());
  OpenedData opened;
  if (const int code = OpenDefinitionData(api, arguments[0], arguments[1], opened, out))
    return code;

  PMString text;
  text.SetUtf8(arguments[3]);
  // The command line counts records from 1 and ExpandParams from 0, so record 1 is sent as 0.
  // DataJob passes its number to Fetch unchanged. The expansion replaces the content of text,
  // which is printed below.
  const std::int32_t status = api.ExpandParams(text, record - 1);
  session.IdleTasks().RunOnce();
  if (status != kApiDone) {
    out << "vtd: the engine did not expand the text (status " << status << ")\n";
    return 1;
  }
  out << text.GetUtf8String() << "\n";
  return 0;
}

}  // namespace vtd
