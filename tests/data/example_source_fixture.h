// A source fixture whose definitions are the examples' own: the plug-in attached, the
// definition "Sample" of examples/Sample.ddf current and examples/Sample.txt the open
// source, with the file prompt off so the example's missing picture is marked without
// asking.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "host/session/plugin_loader.h"
#include "tests/data/source_fixture.h"

namespace source_test {

inline std::string ExamplePath(const std::string& name) {
  return std::string(VTD_EXAMPLES_DIR) + "/" + name;
}

inline std::string ReadExample(const std::string& name) {
  std::ifstream in(ExamplePath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExampleSourceFixture : public SourceFixture {
 public:
  void SetUp() override {
    SourceFixture::SetUp();
    std::string error;
    ASSERT_TRUE(test_.session().PlugIns().Attach(GetPlugIn(), error)) << error;
    Prefs().verifyDataFile = 0;
    Prefs().PromptOnFileErrors = 0;

    // The example's definitions take the place of the fixture's.
    DisposeDDF(ddf_, &ManagerDDFList(), 0);
    ddf_ = nullptr;
    const std::string ddf = ReadExample("Sample.ddf");
    Handle handle = NewHandle(static_cast<std::int32_t>(ddf.size()));
    std::memcpy(*handle, ddf.data(), ddf.size());
    DDF* loaded = nullptr;
    const std::int16_t err =
        LoadDDFFromHandle(PStr("Sample.ddf"), kNoFileRef, handle, &ManagerDDFList(), &loaded, 0, 0);
    DisposeHandle(handle);
    ASSERT_EQ(err, 0);
    for (std::int32_t n = 0; loaded; ++n) {
      RecordDefinition* definition = nullptr;
      GetListRecordDefinitionAt(loaded->definitions, n, &definition, 0);
      if (!definition) break;
      if (Text(definition->body.name) == "Sample") definition_ = definition;
    }
    ASSERT_NE(definition_, nullptr);
    SetCurrentDbDefName(PStr("Sample"));
    SetCurrentRecordDefinition(definition_);
    source_ = OpenData(WriteData(ReadExample("Sample.txt"), "Sample.txt"));
    ASSERT_NE(source_, nullptr);
  }
  void TearDown() override {
    Globals().firstOnLinkTracker = nullptr;
    SourceFixture::TearDown();
  }

 protected:
  OpenSourceRecord* source_ = nullptr;
};

}  // namespace source_test
