// The text preference of a document's workspace (interface 580): a stored yes/no, on in a
// new document. It changes no text: code that edits text reads it, and may switch it off
// around an edit and on again. It is changed through command 573 (kSetTextPreferenceCmdBoss,
// its IBoolData the new value, its item list the workspaces), so the change is an undo
// step and is logged; the document file keeps it.
#pragma once

#include <cstdint>

#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ITextPreference : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTPREFERENCE;

  // 1 on, 0 off.
  virtual std::int16_t Get() const = 0;
  // Any value but 0 is on. Called by command 573.
  virtual void Set(std::int16_t on) = 0;
};
