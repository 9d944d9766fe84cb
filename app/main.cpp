#include <iostream>

#include "app/vtd_app.h"

int main(int argc, char** argv) {
  vtd::Options options;
  std::string error;
  if (!vtd::ParseCommandLine(argc, argv, options, error)) {
    std::cerr << "vtd: " << error << "\n";
    return 2;
  }
  if (options.help) {
    vtd::PrintHelp(std::cout);
    return 0;
  }
  return vtd::Run(options, std::cout, std::cerr);
}
