#include "host/layout/eps_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/file_utils.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/command_processor.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/session/session.h"
#include "host/session/session_preferences.h"
#include "host/testing/document_builder.h"
#include "host/testing/test_session.h"
#include "platform/files.h"

namespace {

class EPSExportTest : public ::testing::Test {
 protected:
  // Three one-page spreads: page 1 "Page <number>" in Helvetica Bold, page 2 Times and a
  // family the host lacks, page 3 Courier.
  void SetUp() override {
    const UIDRef first = doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"Page \u0018", 0);
    doc_.ApplyFont(doc_.StoryOf(first), 0, 6, "Helvetica", "Bold");
    const UIDRef second = doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"Times (and) Futura", 1);
    doc_.ApplyFont(doc_.StoryOf(second), 0, 11, "Times", "Roman");
    doc_.ApplyFont(doc_.StoryOf(second), 12, 6, "Futura", "");
    const UIDRef third = doc_.AddTextFrame(PMRect(36, 36, 236, 136), u"Mono \u0019", 2);
    doc_.ApplyFont(doc_.StoryOf(third), 0, 4, "Courier", "Regular");
  }
  ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return CmdUtils::ProcessCommand(command);
  }
  ErrorCode Export(const std::string& range, std::string* eps) {
    InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
    EPSExportSettings settings = preferences->Get();
    settings.pageRange = PMString(range.c_str());
    EXPECT_EQ(Process(EPSExportUtils::NewSetPreferencesCmd(settings)), kSuccess);
    const IDFile file = IDFile::FromUtf8("C:\\out.eps");
    std::error_code ec;
    platform::Remove(file.GetUtf8Path(), ec);
    const ErrorCode result = Process(EPSExportUtils::NewExportCmd(file, doc_.Root(), 1));
    eps->clear();
    FileUtils::ReadWholeFile(file.GetUtf8Path(), *eps);
    return result;
  }
  // The lines of the file that name resources or hold text.
  static std::vector<std::string> Body(const std::string& eps) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < eps.size()) {
      const std::size_t end = eps.find('\n', at);
      const std::string line = eps.substr(at, end - at);
      if (line.rfind("%%BeginResource", 0) == 0 || line.rfind("%%Page:", 0) == 0 ||
          line.find(" show") != std::string::npos)
        lines.push_back(line);
      at = end == std::string::npos ? eps.size() : end + 1;
    }
    return lines;
  }

  host::testing::TestSession test_;
  host::testing::DocumentBuilder doc_{3};
};

TEST_F(EPSExportTest, TheSettingsAndTheLimitAreSetByTheirCommandsAndLogged) {
  InterfacePtr<IEPSExportSettings> preferences(EPSExportUtils::QueryPreferences());
  ASSERT_TRUE(preferences);
  EPSExportSettings settings = preferences->Get();
  EXPECT_EQ(settings.values.size(), 17u);
  settings.values[16] = 27;
  settings.values[3] = 4;
  settings.pageRange = PMString("+3");
  ASSERT_EQ(Process(EPSExportUtils::NewSetPreferencesCmd(settings)), kSuccess);
  EXPECT_EQ(preferences->GetSetting(17), 27);
  EXPECT_EQ(preferences->GetSetting(4), 4);
  EXPECT_EQ(preferences->GetSetting(18), 0);
  EXPECT_EQ(preferences->GetPageRange(), PMString("+3"));

  InterfacePtr<IEPSExportLimitPreference> limit(
      QuerySessionPreferences<IEPSExportLimitPreference>());
  ASSERT_TRUE(limit);
  ASSERT_EQ(Process(EPSExportUtils::NewSetLimitCmd(999999)), kSuccess);
  EXPECT_EQ(limit->Get(), 999999);
  const auto& log = test_.session().Commands().CommandLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].commandClass, kSetEPSExportPrefsCmdBoss);
  EXPECT_EQ(log.back().commandClass, kSetEPSExportLimitCmdBoss);

  // A failing command changes nothing.
  test_.session().Commands().SetCommandFailure(kSetEPSExportLimitCmdBoss, kFailure);
  EXPECT_NE(Process(EPSExportUtils::NewSetLimitCmd(5)), kSuccess);
  EXPECT_EQ(limit->Get(), 999999);
}

TEST_F(EPSExportTest, AnExportWritesTheRangesPagesWithOneResourcePerInstalledFont) {
  struct Case {
    const char* range;
    std::vector<std::string> body;  // empty: the export fails and writes nothing
  };
  const Case cases[] = {
      {"+2",
       {"%%BeginResource: font Times-Roman", "%%Page: 2 1", "(Times \\(and\\) Futura\\015) show"}},
      {"+1-+2",
       {"%%BeginResource: font Helvetica-Bold", "%%BeginResource: font Times-Roman", "%%Page: 1 1",
        "(Page 1\\015) show", "%%Page: 2 2", "(Times \\(and\\) Futura\\015) show"}},
      {"+3,+1",
       {"%%BeginResource: font Courier", "%%BeginResource: font Helvetica-Bold", "%%Page: 3 1",
        "(Mono \\015) show", "%%Page: 1 2", "(Page 1\\015) show"}},
      {"",
       {"%%BeginResource: font Helvetica-Bold", "%%BeginResource: font Times-Roman",
        "%%BeginResource: font Courier", "%%Page: 1 1", "(Page 1\\015) show", "%%Page: 2 2",
        "(Times \\(and\\) Futura\\015) show", "%%Page: 3 3", "(Mono \\015) show"}},
      {"+4", {}},
      {"+0", {}},
      {"2", {}},
      {"+2-+1", {}},
      {"+1,", {}},
  };
  for (const Case& c : cases) {
    std::string eps;
    const ErrorCode result = Export(c.range, &eps);
    if (c.body.empty()) {
      EXPECT_NE(result, kSuccess) << c.range;
      EXPECT_TRUE(eps.empty()) << c.range;
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
      continue;
    }
    EXPECT_EQ(result, kSuccess) << c.range;
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u) << c.range;
    EXPECT_EQ(Body(eps), c.body) << c.range;
  }

  // Its option and UI option stay with it in the log.
  const auto& log = test_.session().Commands().CommandLog();
  InterfacePtr<ICommand> command(EPSExportUtils::NewExportCmd(IDFile(), doc_.Root(), 1));
  InterfacePtr<IEPSExportUIOption>(command, IID_IEPSEXPORTUIOPTION)->SetSuppressDialog(true);
  EXPECT_NE(CmdUtils::ProcessCommand(command), kSuccess);  // no file
  ASSERT_EQ(log.back().commandClass, kEPSExportCmdBoss);
  EXPECT_EQ(InterfacePtr<IEPSExportCmdData>(log.back().command, IID_IEPSEXPORTCMDDATA)->GetOption(),
            1);
  EXPECT_TRUE(InterfacePtr<IEPSExportUIOption>(log.back().command, IID_IEPSEXPORTUIOPTION)
                  ->GetSuppressDialog());
}

}  // namespace
