// A session whose scripted user fails the test on anything unexpected, the translations of
// the default record names, and fresh engine globals; the preferences are put back after
// each test. Also the head of one definition as DDF text, for tests that feed DDF files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/engine_globals.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "data/ddf_model.h"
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

  // The names the engine gives the default definition and its default records.
  void AddDefaultNames() {
    auto& strings = test_.session().Strings();
    strings.Add(MessageKey(kDefaultDefinitionNameMsg), u"Default");
    strings.Add(MessageKey(kDefaultSearchCriteriaNameMsg), u"Default Search");
    strings.Add(MessageKey(kDefaultExtractionRecordNameMsg), u"Default Extract");
    strings.Add(MessageKey(kDefaultStyleRecordNameMsg), u"Default Price");
  }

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
