// The engine's global state: one record for the whole process, set up by the start-up
// service and released by the shut-down service. Every later field joins this one struct;
// there is no second global record. Everything runs on the host's user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "core/pstring.h"
#include "core/slug_store.h"
#include "host/base/idfile.h"
#include "host/db/uid_ref.h"

struct RecordDefinition;
class FirstOnLinkTracker;

// The error word threaded through the engine: 0 is no error. A step that receives a
// non-zero word does nothing and hands it on unchanged.
using EngineErrorWord = std::int16_t;

// The name slot holds a length-prefixed name of at most 31 characters.
inline constexpr std::int32_t kCurrentDefNameSize = 32;
// Slots of NUL-terminated paths, terminator included.
inline constexpr std::int32_t kEnginePathSize = 1024;
inline constexpr std::int32_t kListHandleCount = 3;
inline constexpr std::int32_t kOverhangLimitCount = 6;

// The panel's layout values that start-up sets.
struct PanelLayoutValues {
  std::uint32_t ownerPluginID = 0;
  std::int32_t height = 0;
};

struct EngineGlobals {
  EngineErrorWord errorWord = 0;
  // A run or fetch started by a sibling module through the engine API is running: error
  // alerts follow the unattended rule and the run asks no dialog.
  std::uint8_t unattendedRun = 0;
  // Written only through SetCurrentDbDefName, so that no writer runs past the slot.
  unsigned char currentDefName[kCurrentDefNameSize] = {};
  // During an unattended run, error alerts are still shown.
  std::uint8_t alertsAllowed = 0;
  // From a run's setup to its report, and while a document pass processes a document.
  std::uint8_t runActive = 0;
  std::uint8_t dataFileChosen = 0;
  // The front document's settings; docSettings.docDefName names its data definition.
  DocSlugSettings docSettings = {};
  // A 256-byte length-prefixed block: the first argument of a pending error word. Null when
  // it could not be allocated.
  StringPtr errorArgText = nullptr;
  // The variable-link panel's list and two spare lists.
  Handle listHandles[kListHandleCount] = {};
  unsigned char passTexts[2][256] = {};
  char currentDataFilePath[kEnginePathSize] = {};

  // Run-request fields. The run adds the ones it names beside these.
  std::uint8_t batchRequested = 0;
  std::uint16_t recordPlacedPictures = 0;
  std::uint16_t matchPlacedGeometry = 0;
  // The run's range as the user or the engine API asked for it, counted from 1; 0 to 0
  // means all records.
  std::int32_t requestedFrom = 0;
  std::int32_t requestedTo = 0;

  // The range the run's start checks settled on, counted from 1.
  std::int32_t effectiveFrom = 0;
  std::int32_t effectiveTo = 0;
  // Records per page: asked for by the preferences or the engine API, raised by the link
  // scan to the highest search-key number of the links.
  std::int32_t requestedRecordsPerPage = 0;
  // What the run's link scan found.
  std::int32_t scanTotalLinks = 0;
  std::int32_t scanFrameLinks = 0;
  std::int32_t scanTextLinks = 0;
  std::int32_t scanType2Frames = 0;  // frames whose extraction record has type 2
  std::int32_t scanCopyFitFrames = 0;
  std::uint16_t scanConsecutiveNumbers = 0;
  std::uint16_t scanBarcodes = 0;
  std::uint16_t scanGroupPictures = 0;
  // The document has a copies control frame; the copies come from the record-duplication
  // dialog instead of from that frame.
  std::uint16_t copiesControlFrameFlag = 0;
  std::uint16_t duplicateFromControlFrame = 0;
  // A menu action or a dialog asked for a run; the start checks take the request.
  std::uint8_t runRequested = 0;
  // The engine API's copies per record (1 none) and copies field, and the copies control
  // frame it stored.
  std::uint32_t apiCopiesPerRecord = 1;
  unsigned char apiCopiesField[256] = {};
  UIDRef apiCopiesControlFrame;

  char unattendedDataFilePath[kEnginePathSize] = {};
  // A NUL-terminated path in a pointer block, or null: where an unattended run logs.
  char* runLogPath = nullptr;
  UIDRef buildTargetRef;
  // The maker folder lies under the application's "Plug-Ins" folder instead of the user's
  // roaming application-data folder. Set once at start-up by InitDataFolderMode.
  std::uint8_t dataFolderIsApp = 0;
  // 16.16 values: two horizontal margins, two vertical margins, width and height of a box.
  std::int32_t overhangLimits[kOverhangLimitCount] = {};
  std::int32_t rtfFilterIndex = 0;
  std::int32_t taggedTextFilterIndex = 0;
  std::int32_t textFilterIndex = 0;
  std::uint16_t rehiliteRequested = 0;
  std::uint16_t panelLaidOut = 0;
  // 0 variable-data mode, 1 pricing mode; changed only by VORASetActiveMode.
  std::uint16_t productMode = 0;
  // Per product mode (indexed by the mode): its product module has registered, and the
  // engine API may switch to it. Every start begins with both set.
  std::uint8_t productModeRegistered[2] = {1, 1};
  std::uint8_t productModeAvailable[2] = {1, 1};

  PanelLayoutValues panelLayout;
  // The host's interface language is English; start-up sets it after InitGlobals.
  std::uint8_t interfaceIsEnglish = 0;
  // The definition that currentDefName names, or null.
  RecordDefinition* currentDbDef = nullptr;
  // The document file about to be opened whose definition the document watch refreshes
  // when it opens; it counts only while storedFileFlag is set.
  IDFile storedFile;
  std::uint16_t storedFileFlag = 0;

  // --- The values that the walks, the pulls and the run share (one pass at a time) -------

  // Where a pulled link's record comes from: 1 the current record, 2 the record shown on
  // the link's page, 3 the record where the link's field had its extreme value.
  std::int16_t pullKind = 0;
  // A pass writes data; a document pass writes the merge report. (batchRequested above
  // says that a document pass runs over a batch.)
  std::uint8_t pullDataSwitch = 0;
  std::uint8_t reportModeSwitch = 0;
  // A document pass waits for the idle task; a document pass or its batch runs. (runActive
  // above says that a pass or a run's setup works on a document.)
  std::uint8_t docPassPending = 0;
  std::uint8_t docPassRunning = 0;
  // The document that the next single-document pass asked for through the engine API works
  // on (an invalid one: the front document when the pass starts).
  UIDRef docPassDocument;
  // A pull met a value-state problem, reported once at the end of the pass.
  std::uint8_t deferredValueAlert = 0;
  // A first- or last-occurrence link could not be resolved in the first cycle; the caller
  // runs the pull passes once more with secondCycleFlag set.
  std::uint32_t anotherCycleWanted = 0;
  std::uint8_t secondCycleFlag = 0;
  // The page range of every walk pass; both 0 means all pages.
  std::uint32_t walkFirstPage = 0;
  std::uint32_t walkLastPage = 0;
  // Lists that exist only while record passes or a document pass run (null otherwise):
  // the page items cloned during the passes, and the groups that the frame pull placed.
  UIDList* runCloneList = nullptr;
  UIDList* runPlacedGroupsList = nullptr;
  // How many page items a callback inserted in front of the item the walker visits, in the
  // same parent; the walker resets it before each child and moves past them by it.
  std::int32_t walkSiblingAdjustment = 0;
  // Made by whoever runs a pull with first- or last-occurrence links, destroyed after the
  // second cycle; null otherwise.
  FirstOnLinkTracker* firstOnLinkTracker = nullptr;
  // 1 = prompt: missing pictures, and unreadable text files. A no-prompt answer clears a
  // flag; the document pass and the run's report set both back to 1.
  std::uint32_t promptMissingPictures = 1;
  std::uint32_t promptUnreadableTextFiles = 1;
  // When 0, proof texts leave out the key "1".
  std::uint16_t proofShowsDefaultKey = 1;
  // The resource check met an automatic page-number or section character in text without
  // links.
  std::uint8_t staticTextPageMarkersFound = 0;
  // The Lorrin chart features' two values, kept between document passes (length-prefixed).
  Str255 lorrinChartPrefix = {};
  Str255 lorrinPageNumbers = {};
  // The smart-tags walk of a build or of the engine API has run; cleared when a run ends.
  std::uint16_t smartTagsDone = 0;

  // --- The merge run ---------------------------------------------------------------------

  // A run step applies a record to the output document right now.
  std::uint16_t applyBusy = 0;
  // An engine-API preflight report: copy the assets it found (a negative option, not yet
  // done), and keep its results in the document.
  std::int16_t assetCopyOption = 0;
  std::uint8_t assetCopyDone = 0;
  std::uint8_t savePreflightResults = 0;

  // --- Links set through the engine API ----------------------------------------------------

  // The aux keys of the last link a sibling module set, parsed from its comma-separated text;
  // every such link carries this handle. Allocated at start-up.
  Handle apiAuxKeys = nullptr;

  // --- Set through the engine API's panel flags ------------------------------------------

  // `TaggedNewLineAsReturn`: the tagged-text conversion turns a new line into a return.
  std::uint16_t taggedNewLineAsReturn = 0;

  // --- Product modules and module presence, as the engine API hears of them --------------

  // Per product mode (indexed by the mode): the 1,508-byte settings block its product module
  // handed over when it registered; the module owns it. Null until then.
  void* productModeSettings[2] = {nullptr, nullptr};
  // The product mode the preferences held when the variable-data module registered; the
  // pricing module's registration switches to the pricing mode when it is 1.
  std::uint16_t modeToRestore = 0;
  std::uint8_t variableDataModuleRegistered = 0;
  // The menus stand as the current mode and the modules present make them. A module whose
  // presence changes them clears it; the next idle tick rebuilds the menus and sets it.
  std::uint8_t menusBuilt = 1;
};
static_assert(sizeof(UIDRef) == 16);

// The process's one EngineGlobals.
EngineGlobals& Globals();

// Sets every field to its start value: empty names and paths, a new empty errorArgText
// block, three new empty handles, the import filters' indexes looked up by name, the
// panel's owner and height. Run once per start-up, before anything reads the globals.
void InitGlobals();
// Releases what InitGlobals allocated (and a run-log path set since), clears docSettings,
// empties currentDefName and clears the error word.
void ResetGlobals();

// The address of currentDefName.
StringPtr GetCurrentDbDefName();
// Stores the name, clipped to the slot's 31 characters.
void SetCurrentDbDefName(ConstStr255Param name);
