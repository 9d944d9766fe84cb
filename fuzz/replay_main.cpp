// The plain driver of a fuzz target: feeds every file named on the command line, and every
// file of each folder named (in name order), to LLVMFuzzerTestOneInput once, so that the
// corpus and the regressions run as tests with any compiler. A folder that does not exist
// holds no input. An input that runs longer than VTD_FUZZ_INPUT_SECONDS (default 25) or
// leaves the process larger than VTD_FUZZ_RSS_LIMIT_MB (default 2048) fails the run.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

char currentInput[4096];

void OnAlarm(int) {
  const char prefix[] = "replay: timeout on ";
  [[maybe_unused]] ssize_t n = write(2, prefix, sizeof prefix - 1);
  n = write(2, currentInput, std::strlen(currentInput));
  n = write(2, "\n", 1);
  _exit(70);
}

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtol(text, nullptr, 10);
}

std::vector<std::string> Inputs(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      std::vector<std::string> files;
      for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
      }
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::exists(argv[i], ec)) {
      inputs.emplace_back(argv[i]);
    }
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  const long seconds = EnvNumber("VTD_FUZZ_INPUT_SECONDS", 25);
  const long rssLimitMb = EnvNumber("VTD_FUZZ_RSS_LIMIT_MB", 2048);
  signal(SIGALRM, OnAlarm);

  const std::vector<std::string> inputs = Inputs(argc, argv);
  for (const std::string& path : inputs) {
    std::snprintf(currentInput, sizeof currentInput, "%s", path.c_str());
    // Named first, so that a failure's report follows the name of its input.
    std::fprintf(stderr, "replay: %s\n", path.c_str());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A copy of its own, so that a read past the input's end is caught.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    alarm(static_cast<unsigned>(seconds));
    LLVMFuzzerTestOneInput(data.data(), data.size());
    alarm(0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (usage.ru_maxrss / 1024 > rssLimitMb) {
      std::fprintf(stderr, "replay: %s grew the process to %ld MB\n", path.c_str(),
                   usage.ru_maxrss / 1024);
      return 71;
    }
  }
  std::printf("replay: %zu inputs ran\n", inputs.size());
  return 0;
}
