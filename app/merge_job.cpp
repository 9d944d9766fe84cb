#include "app/merge_job.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/build_listing.h"
#include "app/data_job.h"
#include "app/engine_api_client.h"
#include "host/base/file_utils.h"
#include "host/db/persist.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/idle_tasks.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/ui/user_agent.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace vtd {
namespace {

// A build that has not ended after this many idle ticks is taken as one that never will.
constexpr int kMaxBuildTicks = 100000;

// The range modes the command line names, by the engine API's code for each.
struct RangeModeCode {
  std::int32_t mode;
  std::int32_t code;
};
constexpr RangeModeCode kRangeModeCodes[] = {{1, 0}, {3, 1}, {5, 2}, {4, 3}};

struct BuildRequest {
  std::string document;
  std::string ddf;
  std::string data;
  std::optional<std::int32_t> from;
  std::optional<std::int32_t> to;
  std::optional<std::int32_t> rangeMode;
  std::optional<std::uint8_t> header;
  std::optional<std::int32_t> firstPage;
  std::optional<std::int32_t> lastPage;
  std::string outFile;
};

bool ParseWhole(const std::string& text, std::int32_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// FROM-TO: two whole numbers.
bool ParseFromTo(const std::string& text, std::int32_t& from, std::int32_t& to) {
  const std::size_t dash = text.find('-');
  return dash != std::string::npos && ParseWhole(text.substr(0, dash), from) &&
         ParseWhole(text.substr(dash + 1), to);
}

// FROM-TO with 1 <= FROM <= TO.
bool ParseRange(const std::string& text, BuildRequest& request, std::ostream& out) {
  std::int32_t from = 0, to = 0;
  if (!ParseFromTo(text, from, to) || from < 1 || from > to) {
    out << "vtd: the record range " << text << " is not FROM-TO with 1 <= FROM <= TO\n";
    return false;
  }
  request.from = from;
  request.to = to;
  return true;
}

// FROM-TO of whole numbers; which ranges of pages a pass takes is the plug-in's to judge.
bool ParsePages(const std::string& text, BuildRequest& request, std::ostream& out) {
  std::int32_t from = 0, to = 0;
  if (!ParseFromTo(text, from, to)) {
    out << "vtd: the page range " << text << " is not FROM-TO of two whole numbers\n";
    return false;
  }
  request.firstPage = from;
  request.lastPage = to;
  return true;
}

// The options of merge and pass, which share the rest of their command line.
enum class JobKind { kMerge, kPass };

// The command line of merge or pass; answers 0, or 2 with a line on out.
int ParseJobArguments(JobKind kind, const std::vector<std::string>& arguments,
                      BuildRequest& request, std::ostream& out) {
  const char* job = kind == JobKind::kMerge ? "merge" : "pass";
  const bool merge = kind == JobKind::kMerge;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--", 0) != 0) {
      positional.push_back(argument);
      continue;
    }
    if (i + 1 >= arguments.size()) {
      out << "vtd: " << argument << " needs a value\n";
      return 2;
    }
    const std::string& value = arguments[++i];
    if (merge && argument == "--records") {
      if (!ParseRange(value, request, out)) return 2;
    } else if (!merge && argument == "--pages") {
      if (!ParsePages(value, request, out)) return 2;
    } else if (merge && argument == "--range-mode") {
      std::int32_t mode = 0;
      bool known = ParseWhole(value, mode);
      known = known && std::any_of(std::begin(kRangeModeCodes), std::end(kRangeModeCodes),
                                   [mode](const RangeModeCode& c) { return c.mode == mode; });
      if (!known) {
        out << "vtd: the range mode " << value << " is not 1, 3, 4 or 5\n";
        return 2;
      }
      request.rangeMode = mode;
    } else if (merge && argument == "--header") {
      if (value != "on" && value != "off") {
        out << "vtd: --header takes on or off, not " << value << "\n";
        return 2;
      }
      request.header = value == "on" ? 1 : 0;
    } else if (argument == "--out") {
      request.outFile = value;
    } else {
      out << "vtd: " << job << " does not know the option " << argument << "\n";
      return 2;
    }
  }
  if (positional.size() != 3) {
    out << "vtd: " << job << " needs a document, a DDF and a data file\n";
    return 2;
  }
  request.document = positional[0];
  request.ddf = positional[1];
  request.data = positional[2];
  return 0;
}

// Every alert and question of the job, answered as the agent installed before answers it.
class AlertLog : public host::UserAgent {
 public:
  AlertLog() : previous_(host::CurrentUserAgent()), install_(this) {}

  host::UserAnswer Answer(const host::UserRequest& request) override {
    if (request.kind == host::UserRequestKind::kAlert) {
      alerts_.push_back(std::string(host::AlertKindName(request.alertKind)) + ": " +
                        request.text.GetUtf8String());
      if (request.alertKind == host::AlertKind::kError) errorShown_ = true;
    }
    return previous_ ? previous_->Answer(request) : host::testing::DefaultAnswer(request);
  }
  const std::vector<std::string>& Alerts() const { return alerts_; }
  bool ErrorShown() const { return errorShown_; }

 private:
  host::UserAgent* previous_;
  host::ScopedUserAgent install_;
  std::vector<std::string> alerts_;
  bool errorShown_ = false;
};

std::int32_t PageCount(IDocument* document) {
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  return pages ? pages->GetPageCount() : 0;
}

std::string Number(std::int32_t value) {
  return std::to_string(value);
}

// What a job opened before its first message: the plug-in's engine API, the document and
// the data.
struct OpenedInputs {
  InterfacePtr<IVORAModule> module;
  IDocument* document = nullptr;
  OpenedData data;
};

// Answers the exit code of the part done so far (0 to go on).
int OpenInputs(host::Session& session, const BuildRequest& request, OpenedInputs& inputs,
               std::ostream& out) {
  inputs.module = EngineModule(out);
  if (!inputs.module) return 1;
  inputs.document = OpenDocumentFile(session, request.document, out);
  if (!inputs.document) return 1;
  EngineApi api(inputs.module.get());
  return OpenDefinitionData(api, request.ddf, request.data, inputs.data, out);
}

// The job's messages, each reported on out when it fails.
struct MessageCheck {
  std::ostream& out;
  bool failed = false;  // a message failed or the work did not end

  bool operator()(const char* what, std::int32_t status) {
    if (status == kApiDone) return true;
    out << "vtd: " << what << " failed (status " << status << ")\n";
    failed = true;
    return false;
  }
};

// Idle ticks, bounded, until the status read shows the work ended; the status is read once
// more after. Answers whether it ended.
template <typename ReadStatus>
bool TickUntilEnded(host::Session& session, const char* what, ReadStatus read,
                    EngineApi::BuildStatus& status, MessageCheck& check) {
  bool ended = false;
  for (int tick = 0; tick < kMaxBuildTicks; ++tick) {
    read(status);
    if (status.buildState == 0) {
      ended = true;
      break;
    }
    session.IdleTasks().RunOnce();
  }
  read(status);
  if (!ended) {
    check.out << "vtd: the " << what << " did not end within " << kMaxBuildTicks << " idle ticks\n";
    check.failed = true;
  }
  return ended;
}

// The job's alerts and the run's last error, counts and warning codes; an error alert or a
// last error fails the job.
void PrintRunStatus(const AlertLog& alerts, const EngineApi::BuildStatus& status, JobKind kind,
                    MessageCheck& check) {
  std::ostream& out = check.out;
  PrintField(out, "alerts", Number(static_cast<std::int32_t>(alerts.Alerts().size())));
  for (const std::string& alert : alerts.Alerts()) out << "  " << alert << "\n";
  PrintField(out, "last error", Number(status.lastError));
  PrintField(out, "fonts", Number(status.fontCount));
  if (kind == JobKind::kMerge) {
    PrintField(out, "overset",
               Number(status.oversetFrames) + " frames, " + Number(status.oversetTexts) + " texts");
  } else {
    PrintField(out, "overset", Number(status.oversetFrames) + " frames");
    PrintField(out, "frame problems", Number(status.oversetTexts));
  }
  PrintField(out, "records",
             Number(status.missingRecords) + " missing, " + Number(status.moduleDataFailures) +
                 " module failures, " + Number(status.dataErrors) + " data errors");
  PrintField(out, "assets",
             std::to_string(status.assetsFound) + " found, " +
                 std::to_string(status.assetsMissing) + " missing");
  std::string warnings;
  for (std::uint32_t code : status.warningCodes) {
    if (code != 0) warnings += (warnings.empty() ? "" : " ") + std::to_string(code);
  }
  PrintField(out, "warnings", warnings.empty() ? "none" : warnings);
  if (alerts.ErrorShown() || status.lastError != 0) check.failed = true;
}

// What a build ended with.
struct BuildOutcome {
  IDocument* document = nullptr;  // the front document after the build
  bool failed = false;            // a message failed or the build did not end
  bool ended = false;
};

// The build's messages, each reported on out as it fails, and the summary. Answers the exit
// code of the part done so far (0 to go on).
int RunBuild(host::Session& session, const BuildRequest& request, BuildOutcome& outcome,
             std::ostream& out) {
  OpenedInputs inputs;
  if (const int code = OpenInputs(session, request, inputs, out)) return code;
  EngineApi api(inputs.module.get());
  AlertLog alerts;
  MessageCheck check{out};
  check("allowing alerts", api.ShowAlerts(1));
  if (request.header || request.rangeMode) {
    std::optional<std::int32_t> code;
    for (const RangeModeCode& c : kRangeModeCodes) {
      if (request.rangeMode == c.mode) code = c.code;
    }
    check("setting the header flag and range mode",
          api.SetRecordRangeText(request.header ? &*request.header : nullptr,
                                 code ? &*code : nullptr));
  }
  const std::int32_t pagesBefore = PageCount(inputs.document);
  std::int32_t links = 0, recordsPerPage = 0;
  bool started = check("arming the build", api.ArmBuild(&links, &recordsPerPage));
  if (started && request.from) {
    started = check("setting the record range", api.SetRecordRange(*request.from, *request.to));
  }
  started = started && check("starting the build", api.BuildDocumentFile());

  EngineApi::BuildStatus status;
  const auto read = [&api](EngineApi::BuildStatus& s) { api.GetBuildStatus(s); };
  if (started) {
    outcome.ended = TickUntilEnded(session, "build", read, status, check);
  } else {
    read(status);
  }
  outcome.document = GetFrontDocument();

  PrintField(out, "definition", inputs.data.definition);
  PrintField(out, "data file", inputs.data.dataPath);
  PrintField(out, "range",
             request.from ? Number(*request.from) + " to " + Number(*request.to) : "all records");
  PrintField(out, "links", Number(links));
  PrintField(out, "per page", Number(recordsPerPage));
  PrintField(out, "range mode", request.rangeMode ? Number(*request.rangeMode) : "as preferred");
  PrintField(out, "pages before", Number(pagesBefore));
  PrintField(out, "pages after",
             outcome.document ? Number(PageCount(outcome.document)) : "(no document)");
  PrintRunStatus(alerts, status, JobKind::kMerge, check);
  outcome.failed = check.failed;
  return 0;
}

// FILE of --out, else "C:\Documents\NAME SUFFIX.indd" in the user folder.
std::string OutFile(const BuildRequest& request, const char* suffix) {
  if (!request.outFile.empty()) return platform::FromNativePath(request.outFile);
  std::string name =
      FileUtils::GetFileName(IDFile::FromUtf8(platform::FromNativePath(request.document)))
          .GetUtf8String();
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return "C:\\Documents\\" + name + " " + suffix + ".indd";
}

// Save As the target, its folders made first. Answers 0, or 1 with a line on out.
int SaveDocumentAs(host::Session& session, IDocument* document, const std::string& target,
                   std::ostream& out) {
  std::error_code ec;
  platform::CreateFolders(target.substr(0, target.find_last_of('\\')), ec);
  host::DocumentList& documents = session.Documents();
  if (documents.SaveDocumentAs(document, IDFile::FromUtf8(target)) != 0) {
    out << "vtd: cannot save " << target << ": " << documents.LastError() << "\n";
    return 1;
  }
  PrintField(out, "saved", target);
  return 0;
}

}  // namespace

int MergeJob(host::Session& session, const Options& options, std::ostream& out) {
  BuildRequest request;
  if (const int code = ParseJobArguments(JobKind::kMerge, options.arguments, request, out)) {
    return code;
  }
  BuildOutcome outcome;
  if (const int code = RunBuild(session, request, outcome, out)) return code;
  int code = outcome.failed ? 1 : 0;
  if (outcome.ended && outcome.document &&
      SaveDocumentAs(session, outcome.document, OutFile(request, "merged"), out) != 0) {
    code = 1;
  }
  return code;
}

int PullJob(host::Session& session, const Options& options, std::ostream& out) {
  BuildRequest request;
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < options.arguments.size(); ++i) {
    if (options.arguments[i] != "--header") {
      arguments.push_back(options.arguments[i]);
      continue;
    }
    const std::string value = i + 1 < options.arguments.size() ? options.arguments[++i] : "";
    if (value != "on" && value != "off") {
      out << "vtd: --header takes on or off, not " << value << "\n";
      return 2;
    }
    request.header = value == "on" ? 1 : 0;
  }
  if (arguments.size() < 3 || arguments.size() > 4) {
    out << "vtd: pull needs a document, a DDF, a data file and at most one record number\n";
    return 2;
  }
  request.document = arguments[0];
  request.ddf = arguments[1];
  request.data = arguments[2];
  std::int32_t record = 1;
  if (arguments.size() == 4 && !ParseRecordNumber(arguments[3], record, out)) return 2;
  request.from = record;
  request.to = record;
  BuildOutcome outcome;
  if (const int code = RunBuild(session, request, outcome, out)) return code;
  if (outcome.document) PrintBuiltDocument(outcome.document, out);
  return outcome.failed ? 1 : 0;
}

int PassJob(host::Session& session, const Options& options, std::ostream& out) {
  BuildRequest request;
  if (const int code = ParseJobArguments(JobKind::kPass, options.arguments, request, out)) {
    return code;
  }
  OpenedInputs inputs;
  if (const int code = OpenInputs(session, request, inputs, out)) return code;
  EngineApi api(inputs.module.get());
  AlertLog alerts;
  MessageCheck check{out};
  check("allowing alerts", api.ShowAlerts(1));
  bool started = check("preparing the pass", api.PrepareDocumentPass(::GetUIDRef(inputs.document)));
  if (started && request.firstPage) {
    started = check("setting the page range",
                    api.SetPassPageRange(*request.firstPage, *request.lastPage));
  }
  started = started && check("starting the pass", api.StartDocumentPass());

  EngineApi::BuildStatus status;
  const auto read = [&api](EngineApi::BuildStatus& s) { api.GetPassStatus(s); };
  const bool ended = started && TickUntilEnded(session, "pass", read, status, check);
  if (!started) read(status);

  PrintField(out, "definition", inputs.data.definition);
  PrintField(out, "data file", inputs.data.dataPath);
  PrintField(out, "pages",
             request.firstPage ? Number(*request.firstPage) + " to " + Number(*request.lastPage)
                               : "all pages");
  PrintBuiltDocument(inputs.document, out);
  PrintRunStatus(alerts, status, JobKind::kPass, check);
  int code = check.failed ? 1 : 0;
  if (ended && SaveDocumentAs(session, inputs.document, OutFile(request, "passed"), out) != 0) {
    code = 1;
  }
  return code;
}

}  // namespace vtd
