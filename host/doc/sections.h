// Page sections: how the pages of a document are named. The section list (0x4C02, on the
// document, beside its page list) holds each section's first page, prefix, marker text,
// numbering style and start number. Every document has a section at its first page (no
// prefix or marker, arabic, from 1), whether or not one was ever started there. A page's
// name is its section's prefix followed by its number, the section's start number plus the
// page's distance from the section's first page, written in the section's style.
//
// A section is started through command 0x4C02 (kNewSectionCmdBoss, its ISectionCmdData the
// page and the settings, its item list the document), so the change is logged and an undo
// step; a page that starts a section already takes the new settings. The document file
// keeps the sections.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ICommand;

enum class PageNumberStyle : std::int32_t {
  kArabic = 0,
  kUpperRoman = 1,
  kLowerRoman = 2,
  kUpperLetters = 3,
  kLowerLetters = 4,
};

struct PageSectionSettings {
  PMString prefix;
  PMString marker;
  PageNumberStyle style = PageNumberStyle::kArabic;
  std::int32_t startNumber = 1;
  friend bool operator==(const PageSectionSettings&, const PageSectionSettings&) = default;
};

struct PageSection {
  UID firstPage;
  PageSectionSettings settings;
};

class ISectionList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISECTIONLIST;

  // The sections in page order, the one at the document's first page first; a section whose
  // page the document no longer has is left out.
  virtual std::vector<PageSection> GetSections() const = 0;
  // The index in GetSections of the section that holds the page (the last one that starts at
  // or before it), with the section in *section when given; -1 for what is no page of the
  // page list.
  virtual std::int32_t GetSectionOf(UID page, PageSection* section = nullptr) const = 0;
  // The page's name in its section; empty for what is no page of the page list.
  virtual PMString GetPageName(UID page) const = 0;

  // Called by command 0x4C02.
  virtual void StartSection(UID page, const PageSectionSettings& settings) = 0;
};

// The data of command 0x4C02.
class ISectionCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISECTIONCMDDATA;
  virtual void Set(UID page, const PageSectionSettings& settings) = 0;
  virtual UID GetPage() const = 0;
  virtual const PageSectionSettings& GetSettings() const = 0;
};

namespace SectionUtils {

// A number in a numbering style: arabic; roman numerals (for 1 to 3999, arabic outside);
// letters A to Z, then AA, AB and so on (for 1 and more, arabic otherwise).
PMString FormatPageNumber(std::int32_t number, PageNumberStyle style);

// A new section command (one reference, the caller's) starting a section at the page of
// the document; null when it cannot be made.
ICommand* NewSectionCmd(const UIDRef& document, UID page, const PageSectionSettings& settings);

}  // namespace SectionUtils
