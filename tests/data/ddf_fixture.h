// A session whose scripted user fails the test on anything unexpected, the translations of
// the default record names, and fresh engine globals; the preferences are put back after
// each test. Also the head of one definition as DDF text, for tests that feed DDF files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/ddf_model.h"
#include "data/ddf_reader.h"
#include "data/ddf_writer.h"
#include "host/resources/string_tables.h"
#include "host/session/session.h"
#include "host/testing/scripted_user.h"
#include "host/testing/test_session.h"
#include "host/ui/user_agent.h"
#include "tests/core/pstr.h"

namespace ddf_test {

inline std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The definition as the writer writes it to a handle; the write is to end with `expected`.
inline std::string WrittenText(const RecordDefinition* definition, std::int16_t expected = 0) {
  Handle handle = NewHandle(0);
  EXPECT_EQ(WriteRecordDefinition(definition, kNoFileRef, handle, 0), expected);
  std::string text(static_cast<const char*>(*handle),
                   static_cast<std::size_t>(GetHandleSize(handle)));
  DisposeHandle(handle);
  return text;
}

// The text read into a new DDF "back" of `list`.
inline DDF* LoadText(const std::string& text, DDFList* list) {
  Handle handle = NewHandle(static_cast<std::int32_t>(text.size()));
  std::memcpy(*handle, text.data(), text.size());
  DDF* ddf = nullptr;
  EXPECT_EQ(LoadDDFFromHandle(PStr("back"), kNoFileRef, handle, list, &ddf, 0, 0), 0);
  DisposeHandle(handle);
  return ddf;
}

// A definition's name and signature as DDF text; a path is written as the writer writes it,
// with its backslashes escaped. The caller adds the fields and the closing blank line.
inline std::string DefinitionHead(const std::string& name, const std::string& path = "") {
  std::string text = "\"" + name + "\" recordDefinition;\r\n\tQUORVELJNT signature;\r\n";
  if (!path.empty()) {
    std::string escaped;
    for (char c : path) {
      if (c == '\\') escaped += '\\';
      escaped += c;
    }
    text += "\t\"" + escaped + "\" databasePath;\r\n";
  }
  return text;
}

// The names the engine gives the default definition and its default records.
inline void AddDefaultNames(host::testing::TestSession& test) {
  auto& strings = test.session().Strings();
  strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
  strings.Add(MessageKey(kDefaultSearchCriteriaNameMsg), u"Default Search");
  strings.Add(MessageKey(kDefaultExtractionRecordNameMsg), u"Default Extract");
  strings.Add(MessageKey(kDefaultStyleRecordNameMsg), u"Default Price");
}

class DefinitionsFixture : public ::testing::Test {
 protected:
  DefinitionsFixture() : savedPrefs_(Prefs()) {}

  void SetUp() override {
    user_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    AddDefaultNames();
    Globals() = EngineGlobals{};
  }
  void TearDown() override {
    Globals() = EngineGlobals{};
    Prefs() = savedPrefs_;
    user_.VerifyAllConsumed();
  }

  void AddDefaultNames() { ddf_test::AddDefaultNames(test_); }

  static RecordDefinition* Find(const std::string& name) {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(PStr(name), &definition, 0);
    return definition;
  }

  host::testing::TestSession test_;
  host::testing::ScriptedUser user_;
  host::ScopedUserAgent install_{&user_};
  PrefsBlock savedPrefs_;
};

}  // namespace ddf_test
