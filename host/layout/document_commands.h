// Command 1319 (kComposeDocumentCmdBoss): composes every story of a document now, as the
// host does before pages are copied, so that each text frame shows its final lines. Its data
// (IComposeDocumentCmdData, 1339) names the document, whether progress is shown (0: not) and
// whether stories composed already are composed again (1: all of them). It changes nothing
// that is saved and leaves no undo step; the command log shows it. Without an open document
// it fails and does nothing.
#pragma once

#include <cstdint>

#include "host/db/uid_ref.h"
#include "host/ids/layout_ids.h"
#include "host/object/ipm_unknown.h"

class IComposeDocumentCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ICOMPOSEDOCUMENTCMDDATA;

  virtual void Set(const UIDRef& document, std::int32_t showProgress,
                   std::int32_t recomposeAll) = 0;
  virtual const UIDRef& GetDocument() const = 0;
  virtual std::int32_t GetShowProgress() const = 0;
  virtual std::int32_t GetRecomposeAll() const = 0;
};
