// EPS export. The application-wide export preferences (0xA09, on the session workspace)
// hold numbered settings and a page range; command 0xA10 sets them all to a copy its data
// (0xA0B) holds, so a caller copies the preferences into the data, changes what it wants and
// processes the command. A second preference (0xA3C) holds one number, set by command 0xA71
// with an IIntData. Both are settings of the session, kept until it ends, outside undo.
//
// The export command (0xA0F) writes the pages the preferences' range names as a stand-in EPS
// file: a DSC header, one "%%BeginResource: font NAME" ... "%%EndResource" block per
// installed font the text of those pages uses (NAME its PostScript name, in order of first
// use), then per page its name and the text its text frames show, one "(...) show" line per
// frame; an automatic page number (U+0018) shows the page's number in its section, a section
// name (U+0019) the section's marker. A range is "+N" for page N of the document's page list
// (counted from 1), "+N-+M" for the pages from N to M, pieces apart by commas; an empty range
// is every page. A range that names no page of the document, a document or file that cannot
// be used fails the command and writes nothing. The export records the option it is given
// and its UI option (0xA12, shown or suppressed dialog); the export switch (0x17D) and the
// warning service (0x16315) are settings of the session that callers turn round an export.
#pragma once

#include <array>
#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;

inline constexpr std::int32_t kEPSExportSettingCount = 17;

struct EPSExportSettings {
  // Settings 1 to kEPSExportSettingCount, at index n - 1.
  std::array<std::int32_t, kEPSExportSettingCount> values{};
  PMString pageRange;
  friend bool operator==(const EPSExportSettings&, const EPSExportSettings&) = default;
};

// The preferences (0xA09) and the set command's data (0xA0B) alike.
class IEPSExportSettings : public IPMUnknown {
 public:
  virtual const EPSExportSettings& Get() const = 0;
  // 0 for n outside 1 to kEPSExportSettingCount.
  virtual std::int32_t GetSetting(std::int32_t n) const = 0;
  virtual PMString GetPageRange() const = 0;
  // On the preferences only command 0xA10 calls these.
  virtual void Set(const EPSExportSettings& settings) = 0;
  // Outside 1 to kEPSExportSettingCount nothing changes.
  virtual void SetSetting(std::int32_t n, std::int32_t value) = 0;
  virtual void SetPageRange(const PMString& range) = 0;
};

// The shape of a number the session keeps (0 in a new session).
class ISessionNumber : public IPMUnknown {
 public:
  virtual std::int32_t Get() const = 0;
  virtual void Set(std::int32_t value) = 0;
};

// Set only by command 0xA71.
class IEPSExportLimitPreference : public ISessionNumber {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEPSEXPORTLIMITPREFERENCE;
};

class IEPSExportCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEPSEXPORTCMDDATA;
  virtual void Set(const IDFile& file, const UIDRef& document, std::int32_t option) = 0;
  virtual const IDFile& GetFile() const = 0;
  virtual const UIDRef& GetDocument() const = 0;
  virtual std::int32_t GetOption() const = 0;
};

// The export's dialog: shown unless suppressed.
class IEPSExportUIOption : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEPSEXPORTUIOPTION;
  virtual bool GetSuppressDialog() const = 0;
  virtual void SetSuppressDialog(bool suppress) = 0;
};

class IExportSwitch : public ISessionNumber {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEXPORTSWITCH;
};

// Whether warnings are shown (on in a new session).
class IWarningService : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IWARNINGSERVICE;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

namespace EPSExportUtils {

// The session's preferences, with a reference added; null without a session.
IEPSExportSettings* QueryPreferences();
// New commands, one reference each (the caller's); null when they cannot be made.
ICommand* NewSetPreferencesCmd(const EPSExportSettings& settings);
ICommand* NewSetLimitCmd(std::int32_t value);
ICommand* NewExportCmd(const IDFile& file, const UIDRef& document, std::int32_t option);

}  // namespace EPSExportUtils
