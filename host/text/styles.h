// Paragraph and character styles. A document's workspace holds two style groups, each with
// its root style ("[No paragraph style]", "[No character style]", made with every new
// document) and the styles added to it; styles are found by name. Text refers to a style
// by its UID: each character run has a character style, each paragraph a paragraph style.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"

class IDocument;

inline constexpr const char* kRootParagraphStyleName = "[No paragraph style]";
inline constexpr const char* kRootCharacterStyleName = "[No character style]";

class IStyleInfo : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISTYLEINFO;
  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
};

// A style group (on the workspace, as IID_IPARASTYLEGROUPMANAGER or
// IID_ICHARSTYLEGROUPMANAGER).
class IStyleGroupManager : public IPMUnknown {
 public:
  virtual UID GetRootStyleUID() const = 0;
  // The root first, then the styles in the order they were added.
  virtual std::int32_t GetStyleCount() const = 0;
  virtual UID GetNthStyle(std::int32_t n) const = 0;
  // The style of the name (case-sensitive); kInvalidUID when there is none.
  virtual UID FindByName(const PMString& name) const = 0;
  virtual void AddStyle(UID style) = 0;
};

namespace StyleUtils {

// The style group of the strand (kParaAttrStrandBoss or kCharAttrStrandBoss) on the
// document's workspace; empty for another strand.
InterfacePtr<IStyleGroupManager> GetStyleGroup(const IDocument* document, ClassID strand);
UID GetRootStyle(const IDocument* document, ClassID strand);
// A new style of the name at the end of the strand's group, in a database transaction;
// kInvalidUID for another strand.
UID NewStyle(IDocument* document, ClassID strand, const PMString& name);

}  // namespace StyleUtils
