// The session's one active context: what the user works on now. Its document is the front
// document, its view the layout view of the front document's front layout window (none while
// that document has no window), its selection the front document's selection manager. It
// holds none of them: every question is answered from the document list and the windows as
// they are at that moment, so nothing it answers outlives its document.
//
// The object is of class kActiveContextBoss, to which plug-ins add interfaces of their own;
// GetExecutionContextSession()->GetActiveContext() reaches it.
#pragma once

#include "host/ids/host_interface_ids.h"
#include "host/object/ipm_unknown.h"

class IDocument;
class ISelectionManager;

class IActiveContext : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IACTIVECONTEXT;

  // The front document; null when none is open. No reference is added.
  virtual IDocument* GetContextDocument() const = 0;
  // The front layout view (it answers ILayoutControlData, 0x601, and IPanorama, 0x612);
  // null without one. No reference is added.
  virtual IPMUnknown* GetContextView() const = 0;
  // The front document's selection manager; null without a front document or when it
  // lacks one. No reference is added.
  virtual ISelectionManager* GetContextSelection() const = 0;
};
