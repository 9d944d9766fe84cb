// vtd: the headless host application. It creates a session in a user folder, loads the
// plug-in module from its own folder, runs start-up, performs one job, and shuts down.
#pragma once

#include <charconv>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class IDocument;
namespace host {
class Session;
}

namespace vtd {

struct Options {
  std::string userFolder;  // native; default: a folder under the user's home
  std::string job;
  std::vector<std::string> arguments;
  bool help = false;
};

// Parses the command line; false with a one-line message on a usage error.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);

// The jobs vtd knows, with a one-line description each.
struct Job {
  const char* name;
  const char* usage;
  const char* description;
};
const std::vector<Job>& Jobs();
void PrintHelp(std::ostream& out);

// A whole decimal number of the type's range, and nothing else.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end && !text.empty();
}

// Opens the document file of the native path through the session's document list; null
// with a message on out when it does not open.
IDocument* OpenDocumentFile(host::Session& session, const std::string& nativePath,
                            std::ostream& out);

// Runs the whole application; answers the process's exit code.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace vtd
