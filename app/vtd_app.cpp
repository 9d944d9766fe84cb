/*
 * Holds vtd's command line, its table of jobs and the run of one job. ParseCommandLine fills the
 * options and accepts only a job name from JobTable; Run then builds the session, loads and starts
 * the plug-in, calls the function the table gives for that name, and shuts the plug-in down. The
 * help text comes from the same table, so a new job needs one entry there. Jobs share
 * OpenDocumentFile, and a document it returns is closed by the job that opened it.
 */
#include "app/vtd_app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "app/data_job.h"
#include "app/layout_listing.h"
#include "app/link_job.h"
#include "app/merge_job.h"
#include "app/select_job.h"
#include "app/slug_listing.h"
#include "app/text_listing.h"
#include "host/base/file_utils.h"
#include "host/doc/document.h"
#include "host/doc/document_list.h"
#include "host/session/idle_tasks.h"
#include "host/session/plugin_loader.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/ui/user_agent.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace vtd {
namespace {

// Run looks for this file in the executable's folder, so the two must be installed side by side.
constexpr const char* kPlugInModuleName = "Voltrane Tag Display.pln";

// An empty HOME is treated like an unset one, giving "/tmp/.vtd"; with HOME set to "/home/u" the
// answer is "/home/u/.vtd".
std::string DefaultUserFolder() {
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.vtd";
}

// The native folder of the running executable: the plug-in module lies beside it.
std::string ExecutableFolder() {
  char buffer[4096];
  // readlink writes no terminator, so the string is built from the returned length.
  // "/opt/vtd/bin/vtd" gives "/opt/vtd/bin"; when the link cannot be read, the current folder
  // stands in.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// The longest result, "0x" with eight digits and the terminator, takes 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  return buffer;
}

// Each argument is a folder whose files are listed by name, without its subfolders. A missing
// folder is marked as such in the output and does not change the exit code.
int InfoJob(host::Session& session, const Options& options, std::ostream& out) {
  for (const auto& plugIn : session.PlugIns().PlugIns()) {
    out << "plug-in        " << plugIn.name << "\n";
    out << "plug-in ID     " << Hex(plugIn.id.Get()) << "\n";
    out << "implementations registered  " << session.Registry().CountRegistered(plugIn.id) << "\n";
    out << "module         " << plugIn.modulePath << "\n";
    out << "resources      " << plugIn.resourceFolder << "\n";
  }
  out << "drive C:       " << platform::UserFolder() << "\n";
  out << "application    " << platform::kApplicationFolder << "\n";
  out << "plug-ins       " << platform::kApplicationFolder << "\\Plug-Ins\n";
  out << "roaming data   " << platform::kRoamingAppDataFolder << "\n";
  for (const auto& argument : options.arguments) {
    std::string folder = platform::FromNativePath(argument);
    out << "examples       " << folder << (platform::IsFolder(folder) ? "" : " (missing)") << "\n";
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : platform::ListFolder(folder, ec)) {
      if (!entry.isFolder) files.push_back(entry.name);
    }
    // Sorted so that the output does not depend on the order in which the file system lists
    // entries.
    std::sort(files.begin(), files.end());
    for (const auto& name : files) out << "  " << name << "\n";
  }
  return 0;
}

// Opens the one document file a job names and prints its name; answers the job's exit code
// when it cannot (2 for a wrong command line, 1 for a file that does not open), else 0.
int OpenJobDocument(host::Session& session, const Options& options, const char* job,
                    std::ostream& out, IDFile& file, IDocument*& document) {
  if (options.arguments.size() != 1) {
    out << "vtd: " << job << " needs one document file\n";
    return 2;
  }
  // Kept for the caller apart from the document, since DocumentJob later names the copy after this
  // file and compares the two byte by byte.
  file = IDFile::FromUtf8(platform::FromNativePath(options.arguments[0]));
  document = OpenDocumentFile(session, options.arguments[0], out);
  // Every nonzero answer leaves document null, so a caller can return at once with nothing to
  // close.
  if (!document) return 1;
  out << "document       " << document->GetName().GetUtf8String() << "\n";
  return 0;
}

// Opens a document, lists its stored chunks and its stories' data tags and tables, saves a
// copy in the user folder and checks that the copy holds exactly the bytes of the file it
// was opened from.
int DocumentJob(host::Session& session, const Options& options, std::ostream& out) {
  IDFile file;
  IDocument* document = nullptr;
  if (const int code = OpenJobDocument(session, options, "doc", out, file, document)) return code;
  host::DocumentList& documents = session.Documents();
  PrintDocumentChunks(document, out);
  PrintDocumentText(document, out);
  // The listing of links goes through the session as well as the document and can fail; the job
  // then ends with 1 and writes no copy.
  if (!PrintDocumentLinks(session, document, out)) {
    documents.CloseDocument(document);
    return 1;
  }

  std::error_code ec;
  const std::string copyFolder = "C:\\Documents";
  platform::CreateFolders(copyFolder, ec);
  // The copy keeps the name of its source: a file "a.indd" from any folder is written as
  // "C:\Documents\a.indd", under the user folder that stands for drive C:.
  IDFile copy = IDFile::FromUtf8(copyFolder + "\\" + FileUtils::GetFileName(file).GetUtf8String());
  int code = 0;
  if (documents.SaveACopy(document, copy) != 0) {
    out << "vtd: cannot save a copy: " << documents.LastError() << "\n";
    code = 1;
  } else {
    std::string original, copied;
    // Both reads must succeed before the contents are compared, so a file that cannot be read
    // counts as different and the job answers 1.
    bool same = FileUtils::ReadWholeFile(file.GetUtf8Path(), original) &&
                FileUtils::ReadWholeFile(copy.GetUtf8Path(), copied) && original == copied;
    out << "copy           " << copy.GetUtf8Path() << (same ? " (identical)" : " (DIFFERS)")
        << "\n";
    if (!same) code = 1;
  }
  documents.CloseDocument(document);
  return code;
}

// Opens a document and prints its layout (app/layout_listing.h); saves nothing.
int LayoutJob(host::Session& session, const Options& options, std::ostream& out) {
  IDFile file;
  IDocument* document = nullptr;
  if (const int code = OpenJobDocument(session, options, "layout", out, file, document))
    return code;
  PrintDocumentLayout(document, out);
  session.Documents().CloseDocument(document);
  return 0;
}

using JobProc = int (*)(host::Session&, const Options&, std::ostream&);
// Ties the part of a job that help prints to the function that carries it out. Every function has
// the one signature, so Run can call whichever entry matches.
struct JobEntry {
  Job job;
  JobProc run;
};

// Built on first use and kept for the whole program. ParseCommandLine and Run match names against
// it exactly, and PrintHelp lists the jobs in the order given here. Names must stay unique: Run
// calls each entry that matches, so a repeated name would run twice.
const std::vector<JobEntry>& JobTable() {
  static const std::vector<JobEntry> table = {
      {{"info", "info [FOLDER...]",
        "load the plug-in, start it and print what it loaded and the folders it uses"},
       &InfoJob},
      {{"doc", "doc FILE",
        "open a document, list its stored chunks, the data tags and tables of its stories and "
        "its frame and text links as the engine API reads them, and save a copy in the user "
        "folder that must be byte-identical to the file"},
       &DocumentJob},
      {{"data", "data DDF DATAFILE [RECORD]",
        "print one record of a data file through the engine API: each extraction record's "
        "name, fetch state and value"},
       &DataJob},
      {{"params", "params DDF DATAFILE RECORD TEXT",
        "print TEXT with its placeholders (<$Name>, <$Name++>, <$Name-->, [$Name]) expanded "
        "for RECORD (from 1) through the engine API"},
       &ParamsJob},
      {{"search", "search DDF DATAFILE FIELD [VALUE] [--result FIELD] [--exact] [--distinct]",
        "print the records whose FIELD equals VALUE (every record without one; letter case "
        "ignored unless --exact) with their value of the result field (default FIELD), "
        "through the engine API's record search; --distinct keeps each value's first record"},
       &SearchJob},
      {{"merge",
        "merge DOCUMENT DDF DATAFILE [--records FROM-TO] [--range-mode 1|3|4|5] [--header on|off] "
        "[--out FILE]",
        "build a document file from a template document, record by record, through the engine "
        "API, save it and print a summary of the build"},
       &MergeJob},
      {{"pull", "pull DOCUMENT DDF DATAFILE [RECORD] [--header on|off]",
        "build a template document for one record (default 1) through the engine API and "
        "print its stories' text and what its linked frames hold; saves nothing"},
       &PullJob},
      {{"select", "select DOCUMENT (UID[,UID...] | --page N) [--keep-groups]",
        "select page items (or page N's) through the host's layout selection and print the "
        "selection's target frames and their link as the engine API answers them; saves "
        "nothing"},
       &SelectJob},
      {{"pass", "pass DOCUMENT DDF DATAFILE [--pages FROM-TO] [--out FILE]",
        "pull a document's links in place in one document pass through the engine API, print "
        "its stories' text and a summary of the pass, and save it"},
       &PassJob},
      {{"layout", "layout FILE",
        "open a document and print each page item's page and bounds in it (or \"pasteboard\" "
        "and its bounds in its spread), its rotation, and each text frame's line spans and "
        "overset; saves nothing"},
       &LayoutJob},
      {{"link",
        "link DOCUMENT (--frame UID | --text STORY START END) EXTRACTION [--key KEY] [--rule RULE] "
        "[--out FILE]",
        "give a page item or a story's range a variable link through the engine API, print it "
        "as the engine API reads it back, and save the document"},
       &LinkJob},
  };
  return table;
}

}  // namespace

// Null means the file did not open and the reason is already printed, so callers add only their
// exit code. An open document stays in the session's list until the caller passes it to
// CloseDocument.
IDocument* OpenDocumentFile(host::Session& session, const std::string& nativePath,
                            std::ostream& out) {
  const IDFile file = IDFile::FromUtf8(platform::FromNativePath(nativePath));
  host::DocumentList& documents = session.Documents();
  IDocument* document = documents.OpenDocument(file);
  if (!document)
    out << "vtd: cannot open " << file.GetUtf8Path() << ": " << documents.LastError() << "\n";
  return document;
}

// Copies the printable half of the table once, keeping the job functions private to this code; the
// reference stays valid until the program ends.
const std::vector<Job>& Jobs() {
  static const std::vector<Job> jobs = [] {
    std::vector<Job> result;
    for (const auto& entry : JobTable()) result.push_back(entry.job);
    return result;
  }();
  return jobs;
}

void PrintHelp(std::ostream& out) {
  out << "usage: vtd [--user-folder DIR] JOB [ARGUMENTS]\n\n"
         "  --user-folder DIR  the folder that stands for drive C: (default ~/.vtd)\n"
         "  --help             this text\n\njobs:\n";
  for (const auto& job : Jobs()) {
    out << "  " << job.usage << "\n      " << job.description << "\n";
  }
}

// On false, error holds the reason. Help counts as success even without a job, so a caller has to
// look at options.help before it uses options.job.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // Recognized in any position, as --user-folder is, so neither ever reaches a job's own
    // arguments: "doc --help" asks for the general help.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--user-folder") {
      if (i + 1 >= argc) {
        error = "--user-folder needs a folder";
        return false;
      }
      options.userFolder = argv[++i];
    } else if (argument.rfind("--", 0) == 0 && options.job.empty()) {
      error = "unknown option " + argument;
      return false;
    } else if (options.job.empty()) {
      options.job = argument;
    } else {
      options.arguments.push_back(argument);
    }
  }
  // Tested only after the whole line is read, so an unknown option before the job or a missing
  // folder is still reported when --help is also given.
  if (options.help) return true;
  if (options.job.empty()) {
    error = "no job given (vtd --help lists them)";
    return false;
  }
  for (const auto& entry : JobTable()) {
    if (options.job == entry.job.name) return true;
  }
  error = "unknown job " + options.job + " (vtd --help lists them)";
  return false;
}

// Answers the job's exit code, or 1 when the plug-in does not load. The order matters: the alert
// handler must be in place before the plug-in loads, and the plug-in started before a job sends it
// messages.
int Run(const Options& options, std::ostream& out, std::ostream& err) {
  platform::UseRealClock();
  platform::UseMachineTimeZone();

  host::SessionOptions sessionOptions;
  sessionOptions.userFolder = options.userFolder.empty() ? DefaultUserFolder() : options.userFolder;
  host::Session session(sessionOptions);
  // Without a screen, every alert and question takes its default button.
  host::testing::DefaultButtonUser user(&err);
  // Declared after the session and the user, so it is destroyed before both and never outlives the
  // user it points to.
  host::ScopedUserAgent agent(&user);

  std::string error;
  std::string module = platform::FromNativePath(ExecutableFolder() + "/" + kPlugInModuleName);
  // A failed load returns before Startup, so there is no Shutdown to match it.
  if (!session.PlugIns().Load(module, error)) {
    err << "vtd: " << error << "\n";
    return 1;
  }
  session.PlugIns().Startup();
  // What start-up deferred (the idle task's first tick, due at once) runs before the job.
  session.IdleTasks().RunDue();

  // Stays 1 when no entry matches, so options that skipped ParseCommandLine cannot end as success.
  int code = 1;
  for (const auto& entry : JobTable()) {
    if (options.job == entry.job.name) code = entry.run(session, options, out);
  }
  // A failure of the scripted user turns a success into 1, but a job's own code stays: 2 for a
  // usage error is still 2.
  if (user.Failed()) {
    err << "vtd: " << user.Failure() << "\n";
    if (code == 0) code = 1;
  }
  // Comes after the job has returned and while the session still exists, since the plug-in belongs
  // to that session.
  session.PlugIns().Shutdown();
  return code;
}

}  // namespace vtd
