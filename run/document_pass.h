// The document pass: the current record's data pulled into an open document (the front
// document, or the one the engine API named) without building pages, or into every document
// of a batch through the batch processor. A menu action or the engine API requests it; the
// idle task runs it. Its work on one document (VORAProcessDocument) is one undo step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/pstring.h"
#include "dialogs/batch_processor.h"
#include "host/base/idfile.h"
#include "host/db/uid_ref.h"

class IDocument;

// The kinds of pass a request asks for.
inline constexpr std::int16_t kDocPassAskSettings = -1;
inline constexpr std::int16_t kDocPassDocument = 0;
inline constexpr std::int16_t kDocPassReportDialog = 1;
inline constexpr std::int16_t kDocPassBatchDialog = 2;
inline constexpr std::int16_t kDocPassVarLinkReport = 3;

// The tabbed processing-settings dialog that a request of kind -1 may open.
inline constexpr std::uint32_t kDocPassSettingsCreator = 0x1B9C04;
inline constexpr std::uint32_t kDocPassSettingsSwitcher = 0x1B9C87;
inline constexpr std::uint32_t kDocPassSettingsService = 0x1B9B02;
inline constexpr std::uint32_t kDocPassSettingsFirstPanel = 0x1DB40C;

inline constexpr const char* kPriceDocumentSequenceKey = "0x1B9B00kVORAPriceDocumentStringKey";
inline constexpr const char* kMergeSequenceFailedKey = "0x1B9B00kVORAErrorMergeSequenceFailed";
inline constexpr const char* kLorrinFramesMessageKey =
    "0x1B9B00kVORALorrinProcessingDocumentFramesMessageStringKey";

// Report codes of a document's line (numbers of the error-key table).
inline constexpr std::int16_t kDocPassNoDocument = 94;
inline constexpr std::int16_t kDocPassCancelledDocument = 307;
inline constexpr std::int16_t kDocPassNoDefinition = 109;
// Error alerts: the definition is missing (in a batch), the pulls met value problems (after
// one document, after a batch), a batch copy could not be saved.
inline constexpr std::int16_t kDocPassDefinitionAlert = 64;
inline constexpr std::int16_t kDocPassValueAlert = 357;
inline constexpr std::int16_t kBatchValueAlert = 358;
inline constexpr std::int16_t kBatchCopySaveFailed = 118;

// Asks for a pass of the kind (-1 ask, 0 document pass, 1 report dialog, 2 batch dialog, 3
// variable-link report). Kind 0 marks the pass pending; the two dialogs do that themselves
// when confirmed. A non-zero incoming error is answered at once; else 0.
std::int16_t VORARequestDocumentPass(std::int16_t err, std::int16_t passKind);

// One idle step of a requested pass: a pending pass starts (and a single document is
// processed at once), a running batch moves on by one step of the batch processor. A
// non-zero incoming error is answered at once and nothing is done.
std::int16_t VORARunDocumentPass(std::int16_t err);

// The pass's work on one document (null: none was had), inside one command sequence.
// *cancelFlag is the caller's (the batch's); *ok becomes 1 when the pulls ended without a
// negative status. The engine error word when set, else what the report writers answered.
std::int16_t VORAProcessDocument(IDocument* document, ConstStr255Param documentName,
                                 std::uint16_t lastItem, std::uint16_t* cancelFlag,
                                 std::uint16_t* ok, std::int16_t err);

// The two pull passes of a document pass: frames that hold no text; text frames, then the
// stories. The callbacks' source status and message go to *errorCode and errorText (both may
// be null). The walker's result or a callback's construction status.
std::int32_t VORADocPassFramesPass(IDocument* document, std::uint16_t* errorCode,
                                   StringPtr errorText, std::int16_t* abortFlag);
std::int32_t VORADocPassTextAndFramesPass(IDocument* document, std::uint16_t* errorCode,
                                          StringPtr errorText, std::int16_t* abortFlag);
using DocPassPullFn = std::function<std::int32_t(IDocument* document, std::uint16_t* errorCode,
                                                 StringPtr errorText, std::int16_t* abortFlag)>;
// A test can stand functions in for the two pull passes; empty functions put them back.
void SetDocPassPullPassesForTesting(DocPassPullFn framesPass, DocPassPullFn textPass);

// After a document's passes: the pass's occurrence tracker goes, the Lorrin values are
// reset and the document's fonts join the document font list. 0.
std::int32_t VORAEndDocumentPass(IDocument* document);

// The batch item callback: each opened document of a batch is processed, and a copy saved
// under the copy suffix when the preferences ask for it.
class VORAProcessDocCallback : public IQVLBatchItemCallback {
 public:
  std::uint32_t ProcessBatchItem(IDFile file, UIDRef document, std::uint16_t isLast,
                                 std::uint16_t* cancel) override;
};

// The path of a batch copy: the suffix (Windows-1252 bytes) goes before the last full stop
// of the file name, or at its end when it has none, and the new file name follows the
// rule for names that become file names, so that the copy stays in the document's folder.
std::string VORABatchCopyPath(const std::string& documentPath, ConstStr255Param suffix);

// The Lorrin chart features. The setup reads the chart prefix and page numbers from the
// document's name and has the user confirm them; 1 to go on, 0 when cancelled (*abortFlag
// set). The sort pass, in report mode with the chart report, sorts the chart-tagged frames;
// always 1.
std::int16_t VORALorrinChartSetup(IDocument* document, ConstStr255Param documentName,
                                  std::uint8_t reportMode, std::uint8_t batch,
                                  std::int16_t* abortFlag);
std::int16_t VORALorrinSortPass(IDocument* document, ConstStr255Param documentName,
                                std::uint8_t reportMode, std::uint8_t batch,
                                std::int16_t* abortFlag);
// The chart prefix and the page numbers a document's name gives: "ABC pg 01_02.indd" gives
// "ABC" and "1,2".
void VORAParseLorrinDocumentName(ConstStr255Param documentName, StringPtr prefix,
                                 StringPtr pageNumbers);

// Puts the page number into the run's page-number table, which stays ascending and without
// repeats: 1 inserted, 0 when present already or the table is full. 0 is never stored (it
// marks the first free place).
std::int32_t VORAPageNumberTableInsert(std::int32_t pageNumber);
