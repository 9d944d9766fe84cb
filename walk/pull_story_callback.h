// The text pull: the story callback that writes one data record into every variable link
// of the text it is walked over. For each link it resolves the key and record the link
// stands for, fetches the field's value, decorates it (keywords, prefix and suffix,
// replaceable parameters), runs the link's rule, checks the value's state and rewrites the
// linked text, with the price styles of the pricing mode; at the end of a story it removes
// the paragraphs that deleted links emptied, runs the tables' rules, copy-fits the frame and
// notes overset text.
//
// Every range written is the link less its last character when the link reaches the end of
// its story-thread span, so a span's closing character is never replaced; every change of a
// link's length moves the walked range's end and the total by the same amount.
#pragma once

#include <cstdint>
#include <vector>

#include "core/engine_globals.h"
#include "core/pstring.h"
#include "data/ddf_records.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "links/link_record.h"
#include "walk/callback_members.h"
#include "walk/frame_callback.h"
#include "walk/pull_front.h"
#include "walk/story_callback_base.h"
#include "walk/tag_descriptor.h"

struct OpenSourceRecord;

class VORAPullStoryCallback : public VORAStoryCallback {
 public:
  // The five source arguments are the run's; callers outside a run pass nulls and zeros and
  // the callback finds and opens them itself. pulledFlag (may be null) receives, after each
  // story, whether a link was seen. Ask GetStatus right after construction: 0 is ready.
  VORAPullStoryCallback(std::uint16_t showProgress, std::uint32_t total,
                        const PMString& progressKey, std::uint16_t* pulledFlag,
                        std::uint32_t* picturePromptFlag, std::uint32_t* textFilePromptFlag,
                        RecordDefinition* definition, OpenSourceRecord* source,
                        std::uint16_t sourceStatus, ConstStr255Param sourceMessage,
                        std::uint16_t dataType);
  ~VORAPullStoryCallback() override;
  VORAPullStoryCallback(const VORAPullStoryCallback&) = delete;
  VORAPullStoryCallback& operator=(const VORAPullStoryCallback&) = delete;

  std::int32_t EndStory(ITextModel* model) override;
  std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override;
  std::int32_t ProcessLink(ITextModel* model) override;
  // The source status and message the walk's caller reports.
  virtual void GetErrorInfo(std::uint16_t* status, StringPtr message) const;
  // An item anchored in the story: a group's page items each in turn, a spline to the frame
  // callback and the stories it shows to the story callback.
  virtual void VisitInlineItem(IDataBase* database, UID uid, IFrameCallback* frameCallback,
                               IStoryCallback* storyCallback);

  // Read by tests and by the walk's caller.
  OpenSourceRecord* Source() const { return front_.source; }
  RecordDefinition* Definition() const { return front_.definition; }

 private:
  // The per-link steps: each hands a non-zero error on untouched.
  EngineErrorWord ResolveLink(ITextModel* model, std::int16_t* pull, EngineErrorWord err);
  EngineErrorWord CaptureOldText(ITextModel* model, EngineErrorWord err);
  EngineErrorWord ReplaceLinkText(ITextModel* model, EngineErrorWord err);
  EngineErrorWord ApplyPriceStyle(ITextModel* model, EngineErrorWord err);
  EngineErrorWord ApplyPriceStyleSizes(ITextModel* model, EngineErrorWord err);
  EngineErrorWord LogLinkChange(ITextModel* model, EngineErrorWord err);
  void RunRuleActions(ITextModel* model);

  // A tag found by the searches of the key resolution.
  struct FoundLink {
    dbLinkRec link;
    std::int32_t start = 0;
    std::int32_t length = 0;
  };
  bool FindAdjacentLink(ITextModel* model, std::int16_t direction, ConstStr255Param name,
                        FoundLink* found);
  bool FindTagAtLink(ITextModel* model, FoundLink* found);
  // The found tag's data (taken over) into the found record, which gets an aux-key handle
  // of its own; false for another owner or data that does not decode.
  bool UnflattenFound(const tagDataRec& tag, void* data, FoundLink* found);

  // The link's range as written: without the span's closing character.
  std::int32_t WrittenLength() const { return linkLength_ - linkAtSpanEnd_; }
  // Moves total, walked range and link length by the change of the link's length.
  void AdjustLength(std::int32_t delta);
  // Applies the link's data-tag attribute again over [start, start + length).
  ErrorCode ReapplyLinkAttr(ITextModel* model, std::int32_t start, std::int32_t length);
  void CapturePriceAttributes(ITextModel* model, std::int32_t offset);
  void ResetLinkState();
  void NoteParagraph(std::int32_t start);

  // The owner name (only tags with it are pulled) and the current link's record.
  VORACallbackMembers members_;
  PMString& moduleName_ = members_.ownerName;
  dbLinkRec& link_ = members_.linkRecord;
  // The front steps, on the link record above.
  VORAPullFront front_{members_.linkRecord};
  RecordDefinition*& definition_ = front_.definition;
  std::uint16_t& dataType_ = front_.dataType;
  std::uint8_t& pullOn_ = front_.pullOn;
  std::uint8_t& valuePresent_ = front_.valuePresent;
  std::uint8_t& deleteLink_ = front_.deleteLink;
  std::uint8_t& locked_ = front_.locked;
  std::uint8_t& am_ = front_.am;
  std::uint8_t replacePending_ = 0;
  std::uint8_t decimalFormatted_ = 0;
  std::uint16_t& deleteEmptyParagraph_ = front_.deleteLine;
  std::uint8_t& preflightPass_ = front_.preflightPass;
  UIDRef reportItem_;
  std::uint16_t& valueState_ = front_.valueState;
  std::int32_t placedFileIndex_ = -1;
  std::int32_t placedAssetIndex_ = -1;
  char*& value_ = front_.value;
  std::uint32_t& valueLength_ = front_.valueLength;
  ExtractionRecord*& extraction_ = front_.extraction;
  StyleRecord*& style_ = front_.style;
  std::uint32_t pricePart_ = 0;
  std::int16_t& pullKind_ = front_.pullKind;
  std::int32_t& recordNumber_ = front_.recordNumber;
  void* ruleActions_ = nullptr;
  double pointSize_ = 0;
  double baselineShift_ = 0;
  double kerning_ = 0;
  WideString oldText_;
  WideString newText_;
  std::vector<std::int32_t> paragraphCheckList_;
  std::uint16_t linkSeen_ = 0;
  std::uint16_t* pulledFlag_ = nullptr;
  std::uint32_t* textFilePromptFlag_ = nullptr;
  std::uint32_t* picturePromptFlag_ = nullptr;
  std::uint32_t trailingCount_ = 0;
  std::uint16_t barcodeResult_ = 0;
  std::int16_t& platformEncoded_ = front_.platformEncoded;
  bool deleted_ = false;
};
