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
  std::string outFile;
};

bool ParseWhole(const std::string& text, std::int32_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// FROM-TO with 1 <= FROM <= TO.
bool ParseRange(const std::string& text, BuildRequest& request, std::ostream& out) {
  const std::size_t dash = text.find('-');
  std::int32_t from = 0, to = 0;
  if (dash == std::string::npos || !ParseWhole(text.substr(0, dash), from) ||
      !ParseWhole(text.substr(dash + 1), to) || from < 1 || from > to) {
    out << "vtd: the record range " << text << " is not FROM-TO with 1 <= FROM <= TO\n";
    return false;
  }
  request.from = from;
  request.to = to;
  return true;
}

// merge's command line; answers 0, or 2 with a line on out.
int ParseMergeArguments(const std::vector<std::string>& arguments, BuildRequest& request,
                        std::ostream& out) {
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
    if (argument == "--records") {
      if (!ParseRange(value, request, out)) return 2;
    } else if (argument == "--range-mode") {
      std::int32_t mode = 0;
      bool known = ParseWhole(value, mode);
      known = known && std::any_of(std::begin(kRangeModeCodes), std::end(kRangeModeCodes),
                                   [mode](const RangeModeCode& c) { return c.mode == mode; });
      if (!known) {
        out << "vtd: the range mode " << value << " is not 1, 3, 4 or 5\n";
        return 2;
      }
      request.rangeMode = mode;
    } else if (argument == "--header") {
      if (value != "on" && value != "off") {
        out << "vtd: --header takes on or off, not " << value << "\n";
        return 2;
      }
      request.header = value == "on" ? 1 : 0;
    } else if (argument == "--out") {
      request.outFile = value;
    } else {
      out << "vtd: merge does not know the option " << argument << "\n";
      return 2;
    }
  }
  if (positional.size() != 3) {
    out << "vtd: merge needs a document, a DDF and a data file\n";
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
  InterfacePtr<IVORAModule> module = EngineModule(out);
  if (!module) return 1;
  IDocument* document = OpenDocumentFile(session, request.document, out);
  if (!document) return 1;
  EngineApi api(module.get());
  OpenedData opened;
  if (const int code = OpenDefinitionData(api, request.ddf, request.data, opened, out)) return code;

  AlertLog alerts;
  const auto check = [&](const char* what, std::int32_t status) {
    if (status == kApiDone) return true;
    out << "vtd: " << what << " failed (status " << status << ")\n";
    outcome.failed = true;
    return false;
  };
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
  const std::int32_t pagesBefore = PageCount(document);
  std::int32_t links = 0, recordsPerPage = 0;
  bool started = check("arming the build", api.ArmBuild(&links, &recordsPerPage));
  if (started && request.from) {
    started = check("setting the record range", api.SetRecordRange(*request.from, *request.to));
  }
  started = started && check("starting the build", api.BuildDocumentFile());

  EngineApi::BuildStatus status;
  for (int tick = 0; started && tick < kMaxBuildTicks; ++tick) {
    api.GetBuildStatus(status);
    if (status.buildState == 0) {
      outcome.ended = true;
      break;
    }
    session.IdleTasks().RunOnce();
  }
  api.GetBuildStatus(status);
  if (started && !outcome.ended) {
    out << "vtd: the build did not end within " << kMaxBuildTicks << " idle ticks\n";
    outcome.failed = true;
  }
  outcome.document = GetFrontDocument();

  PrintField(out, "definition", opened.definition);
  PrintField(out, "data file", opened.dataPath);
  PrintField(out, "range",
             request.from ? Number(*request.from) + " to " + Number(*request.to) : "all records");
  PrintField(out, "links", Number(links));
  PrintField(out, "per page", Number(recordsPerPage));
  PrintField(out, "range mode", request.rangeMode ? Number(*request.rangeMode) : "as preferred");
  PrintField(out, "pages before", Number(pagesBefore));
  PrintField(out, "pages after",
             outcome.document ? Number(PageCount(outcome.document)) : "(no document)");
  PrintField(out, "alerts", Number(static_cast<std::int32_t>(alerts.Alerts().size())));
  for (const std::string& alert : alerts.Alerts()) out << "  " << alert << "\n";
  PrintField(out, "last error", Number(status.lastError));
  PrintField(out, "fonts", Number(status.fontCount));
  PrintField(out, "overset",
             Number(status.oversetFrames) + " frames, " + Number(status.oversetTexts) + " texts");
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
  if (alerts.ErrorShown() || status.lastError != 0) outcome.failed = true;
  return 0;
}

std::string DefaultOutFile(const BuildRequest& request) {
  std::string name =
      FileUtils::GetFileName(IDFile::FromUtf8(platform::FromNativePath(request.document)))
          .GetUtf8String();
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return "C:\\Documents\\" + name + " merged.indd";
}

}  // namespace

int MergeJob(host::Session& session, const Options& options, std::ostream& out) {
  BuildRequest request;
  if (const int code = ParseMergeArguments(options.arguments, request, out)) return code;
  BuildOutcome outcome;
  if (const int code = RunBuild(session, request, outcome, out)) return code;
  int code = outcome.failed ? 1 : 0;
  if (outcome.ended && outcome.document) {
    const std::string target = request.outFile.empty() ? DefaultOutFile(request)
                                                       : platform::FromNativePath(request.outFile);
    std::error_code ec;
    platform::CreateFolders(target.substr(0, target.find_last_of('\\')), ec);
    host::DocumentList& documents = session.Documents();
    if (documents.SaveDocumentAs(outcome.document, IDFile::FromUtf8(target)) != 0) {
      out << "vtd: cannot save " << target << ": " << documents.LastError() << "\n";
      code = 1;
    } else {
      PrintField(out, "saved", target);
    }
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

}  // namespace vtd
