// The example documents are the writer's own output for documents the tests build, so that
// opening one and saving a copy gives the same bytes. After a deliberate change of the file
// format, write them anew with VTD_WRITE_SAMPLE=1 and review the difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sample_file {

inline std::string ReadNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Expects the file at the native path to hold exactly the text; writes it first when
// VTD_WRITE_SAMPLE is 1.
inline void ExpectSampleFile(const std::string& path, const std::string& text) {
  if (const char* write = std::getenv("VTD_WRITE_SAMPLE"); write && *write == '1') {
    std::ofstream(path, std::ios::binary) << text;
  }
  EXPECT_EQ(ReadNative(path), text) << path;
}

}  // namespace sample_file
