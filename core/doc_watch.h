// The document watch keeps the current data definition in step with the document in front.
// A document carries the name (and, in variable-data work, the text) of its definition in
// its slug; when it comes to the front, is opened, or another is closed, that definition is
// made current. A responder on the host's document signals and an observer of the
// application's document list do this; both live on kVORADocWatchBoss.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/responders.h"
#include "host/session/subject.h"

class IDocument;

// The service name, and the document signals the responder answers: the host's signals
// around new, open, save, save as, save a copy, revert and close.
inline constexpr const char* kDocWatchServiceName = "VORA DocWatch Responder Service";
inline constexpr std::uint32_t kDocWatchFirstSignal = 3594;
inline constexpr std::uint32_t kDocWatchLastSignal = 3610;

// The alerts that refuse a save or a revert of the document the data preview shows.
inline constexpr const char* kDataPreviewSaveDocErrorKey =
    "0x1B9D00kVORADataPreviewSaveDocErrorKey";
inline constexpr const char* kDataPreviewRevertDocErrorKey =
    "0x1B9D00kVORADataPreviewRevertDocErrorKey";

// The definition a document names is missing from the current DDF (reported after a close
// when the preferences ask for it, with the name as the argument).
inline constexpr std::int16_t kDocumentDefinitionMissingErr = 64;

class VORADocWatchServiceProvider : public CServiceProvider {
 public:
  // Names the service and offers the signals 3594 to 3610 in ascending order; the first is
  // the default service.
  explicit VORADocWatchServiceProvider(IPMUnknown* boss);
  ~VORADocWatchServiceProvider() override = default;
};

class VORADocWatchResponder : public CResponder {
 public:
  explicit VORADocWatchResponder(IPMUnknown* boss) : CResponder(boss) {}
  // Acts on the signal named by the signal data; a signal it has no work for does nothing.
  void Respond(ISignalMgr* signalMgr) override;
  ~VORADocWatchResponder() override = default;
};

class VORADocWatchObserver : public CObserver {
 public:
  explicit VORADocWatchObserver(IPMUnknown* boss) : CObserver(boss) {}
  // A change of the front document makes the new front document's definition current,
  // unless a run or a batch is under way.
  void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol,
              void* changedBy) override;
  // Attaches to the document list while it holds at most one document and the observer is
  // not attached yet; detaches once it holds none.
  void AutoAttach() override;
  void AutoDetach() override;
  ~VORADocWatchObserver() override = default;
};

// The front document; null when none is open. No reference is added.
IDocument* VORAGetFrontDocument();
