// The frame pull: the frame callback that writes one data record into every linked frame of
// the pages it is walked over. It shares the text pull's front steps (the link's record and
// value, its decoration, rule and state), then takes one of two routes: a text frame, or a
// frame converted to one, receives the value as text (the text route); a graphic frame
// receives the file the value names, a picture, a PDF page, a placed document or a text file
// (the picture route, in pull_frame_picture.cpp), with the prompts, markers and empty-field
// and missing-asset actions of missing and damaged files. In a preflight pass nothing is
// placed: the frames' asset uses are recorded instead.
#pragma once

#include <cstdint>
#include <functional>

#include "core/engine_globals.h"
#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "walk/callback_members.h"
#include "walk/frame_callback_base.h"
#include "walk/pull_front.h"

struct OpenSourceRecord;

// The result of placing a frame's file.
inline constexpr std::uint16_t kFramePullDone = 0;
inline constexpr std::uint16_t kFramePullAbort = 1000;
inline constexpr std::uint16_t kFramePullDamaged = 1001;
inline constexpr std::uint16_t kFramePullWrongPage = 1002;
inline constexpr std::uint16_t kFramePullMissing = 20000;

// Extraction-record types of the frame pull.
inline constexpr std::uint16_t kExtractionTypeText = 0;
inline constexpr std::uint16_t kExtractionTypeTextFile = 2;
inline constexpr std::uint16_t kExtractionTypeDocument = 3;
inline constexpr std::uint16_t kExtractionTypeModule = 4;

// The run's last error when a placed document cannot be imported.
inline constexpr std::int32_t kFramePullImportRunError = -1006;

inline constexpr const char* kBoxDeletedStringKey = "0x1B9B00kVORABoxDeletedStringKey";
inline constexpr const char* kPdfPlaceErrorKey = "0x1B9B00kVORAPDFPlaceErrorStringKey";
inline constexpr const char* kFilePlaceErrorKey = "0x1B9E00kVORAFilePlaceErrorContinuePromptMsgKey";
inline constexpr const char* kPdfPageImportErrorKey = "0x1B9B00kVORAPDFPageImportErrorKey";
inline constexpr const char* kMissingFileMessageKey = "0x1B9B00kVORAMsgStr90Key";
inline constexpr const char* kGroupPictureErrPart1Key =
    "0x1B9B00kVORAGroupPictureImportErrPart1Key";
inline constexpr const char* kGroupPictureErrPart2Key =
    "0x1B9B00kVORAGroupPictureImportErrPart2Key";
inline constexpr const char* kMissingMarker = "<MISSING!> ";
inline constexpr const char* kDamagedMarker = "<DAMAGED!> ";
// The new text of a missing picture whose default picture is not named.
inline constexpr const char* kNoDefaultPictureText = "???";

class VORAPullFrameCallback : public VORAFrameCallback {
 public:
  // frameMode: 0 text frames, 1 other frames, 2 both, any other value none. The source
  // arguments and the flags are the text pull's; ask GetStatus right after construction.
  VORAPullFrameCallback(std::uint16_t showProgress, std::int32_t total, const PMString& progressKey,
                        std::uint32_t frameMode, std::uint16_t* pulledFlag,
                        std::uint32_t* picturePromptFlag, std::uint32_t* textFilePromptFlag,
                        RecordDefinition* definition, OpenSourceRecord* source,
                        std::uint16_t sourceStatus, ConstStr255Param sourceMessage,
                        std::uint16_t dataType);
  ~VORAPullFrameCallback() override;
  VORAPullFrameCallback(const VORAPullFrameCallback&) = delete;
  VORAPullFrameCallback& operator=(const VORAPullFrameCallback&) = delete;

  std::int16_t WantsFrame(const UIDRef* item, std::int16_t* abortFlag) override;
  std::int16_t AcceptData(void* chunk) override;
  std::int32_t ProcessItem() override;
  std::int32_t GetResult() override;
  virtual void GetErrorInfo(std::uint16_t* status, StringPtr message) const;

  // What the last frame gave, for the walk's caller and tests.
  std::uint16_t FrameStatus() const { return frameStatus_; }
  const PMString& OldText() const { return oldText_; }
  const PMString& NewText() const { return newText_; }
  std::uint32_t AssetKind() const { return assetKind_; }
  std::uint8_t Found() const { return found_; }

 private:
  // The per-frame steps: each hands a non-zero error on untouched.
  EngineErrorWord ResolveLink(std::int16_t* pull, std::int16_t* textRoute, EngineErrorWord err);
  EngineErrorWord FetchValue(EngineErrorWord err);
  EngineErrorWord PullTextRoute(EngineErrorWord err);
  EngineErrorWord PullTextIntoFrame(ITextModel* model, EngineErrorWord err);
  // The value as the frame's 2D barcode, or the delete action on it.
  void PullBarcodeIntoFrame();
  // Whether the barcode made is the final one rather than a stand-in: in a build, a merge,
  // a preview and outside runs.
  std::uint8_t FinalBarcode() const;
  // The barcode font, then the link rule's actions (without a pending error).
  void RunRuleActions(EngineErrorWord err);
  EngineErrorWord ReportLinkChange(EngineErrorWord err);
  bool IsItemUsable() const;
  // The delete action on the frame: the translated "deleted" text written on answer 3, the
  // frame deleted on no answer or 2; true when the frame went.
  bool AskAndDelete(const char* deletedKey, const std::function<void(const PMString&)>& write);

  // The picture route.
  EngineErrorWord LocatePicture(EngineErrorWord err);
  EngineErrorWord PlaceFrameContent(EngineErrorWord err);
  std::uint16_t PlaceFrameFile(std::uint8_t placeAllowed, std::uint8_t preflight,
                               std::uint8_t prompt, std::uint16_t* out);
  std::uint16_t PlaceFile();
  std::uint8_t RecordPreflightPicture();
  std::int16_t ReadPlacedLinkName();
  // The located path of the name, the found flag, kind and asset index set.
  void Locate(const PMString& name);
  // The text into the frame: a text proof outside text frames (when not empty), else its
  // story's text.
  void WriteFrameText(const PMString& text, bool proofEmpty);
  void MarkFrame();
  std::uint32_t PageNumber() const;
  // The index of the frame's page; the pasteboard's frames give their spread's.
  std::int32_t PageIndexOfFrame() const;
  std::uint32_t* PromptFlag() const;

  void ResetFrameState();

  VORACallbackMembers members_;
  dbLinkRec& link_ = members_.linkRecord;
  VORAPullFront front_{members_.linkRecord};

  std::uint32_t frameMode_ = 0;
  std::uint16_t importKind_ = 0;
  std::uint8_t barcodeFileFlag_ = 0;
  std::int32_t conflictAnswer_ = -1;
  std::int32_t assetIndex_ = -1;
  std::uint8_t found_ = 0;
  std::uint32_t assetKind_ = 0;
  std::uint8_t textRoute_ = 0;
  Str255 keyLabel_ = {};
  std::uint16_t fitting_ = 0;
  std::uint16_t hAlign_ = 0;
  std::uint16_t vAlign_ = 0;
  std::int32_t pageAction_ = -1;
  void* boxActions_ = nullptr;
  void* linkActions_ = nullptr;
  PMString oldText_;
  PMString newText_;
  std::uint16_t frameSeen_ = 0;
  std::uint16_t* pulledFlag_ = nullptr;
  std::uint32_t* textFilePromptFlag_ = nullptr;
  std::uint32_t* picturePromptFlag_ = nullptr;
  std::int32_t rangeStart_ = 0;
  std::int32_t rangeLength_ = 0;
  std::uint16_t barcodeResult_ = 0;
  std::uint16_t frameStatus_ = 0;
  std::uint8_t deleted_ = 0;
};
