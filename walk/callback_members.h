// The members that the derived story and frame callbacks share: the members holding the
// owner name and the link record, the look-ups of the record definition in force and of a
// link's extraction record, the ways a story callback takes a link and GetErrorInfo.
//
// A derived callback holds one VORACallbackMembers and plugs its operations into its slots:
//
//   VORAProofStoryCallback(...) {
//     BeginConstruction();
//     if (!members_.Allocated() || !members_.LookupRecordDefinition()) return;  // status 1
//     CompleteConstruction(progressFlag, taskText);
//   }
//   std::int16_t AcceptLink(ITextModel* model, IPMUnknown* attribute) override {
//     return members_.AcceptStrictForm(*this, model, attribute);
//   }
//
// The owner name is the current product mode's, so tags written in the other mode are
// never taken (the toggle and trace callbacks take every tag through ReturnTrueStub).
#pragma once

#include <cstdint>

#include "core/pstring.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "links/link_record.h"

class IPMUnknown;
class ITextModel;
class VORAStoryCallback;
struct ExtractionRecord;
struct RecordDefinition;

class VORACallbackMembers {
 public:
  // The owner name of the current product mode, a cleared link record with an empty
  // aux-key handle (none when memory ran out), no error.
  VORACallbackMembers();
  ~VORACallbackMembers();
  VORACallbackMembers(const VORACallbackMembers&) = delete;
  VORACallbackMembers& operator=(const VORACallbackMembers&) = delete;

  // The aux-key handle could be had: the constructor of the holder may complete.
  bool Allocated() const { return linkRecord.auxKeys != nullptr; }

  // Looks the definition in force up into recordDefinition, the engine error word taking
  // the result: true when it was found and the word is 0.
  bool LookupRecordDefinition();
  // The link record's extraction record in recordDefinition, into currentExtraction: true
  // when found. Otherwise the link or item is to be left alone.
  bool LookupExtractionRecord();

  // Takes the link when the attribute's owner name is this one's, its blob decoded into the
  // link record with the engine error word chained; 1 even when decoding failed (the story
  // walk then ends on the error word). Another owner: 0, nothing decoded.
  std::int16_t AcceptOwnerForm(IPMUnknown* attribute);
  // The owner form that also refuses a run shorter than 2 characters that ends its
  // story-thread span (the span's closing character) and a run holding an anchored item
  // (or a story without its owned-item strand); a taken link resets currentExtraction.
  std::int16_t AcceptStrictForm(const VORAStoryCallback& walk, ITextModel* model,
                                IPMUnknown* attribute);
  // 1 when the attribute's owner name is this one's; nothing is decoded.
  std::int16_t AcceptNameForm(IPMUnknown* attribute) const;
  // AcceptData of the frame callbacks that decode the item's link: no chunk 0; otherwise the
  // chunk decoded into the link record (the engine error word chained), currentExtraction
  // reset, and 1.
  std::int16_t AcceptLinkChunk(void* chunk);

  // Copies the error flag and the error text (either may be null); answers the number of
  // text bytes copied.
  std::int16_t GetErrorInfo(std::int16_t* flag, StringPtr text) const;

  PMString ownerName;
  // Read only by the key-change text callback.
  PMString secondName;
  RecordDefinition* recordDefinition = nullptr;
  std::int16_t errorFlag = 0;
  Str255 errorText = {};
  dbLinkRec linkRecord;
  ExtractionRecord* currentExtraction = nullptr;

 private:
  bool OwnsTag(IPMUnknown* attribute) const;
  std::int16_t DecodeTag(IPMUnknown* attribute);
};

// The data-tag attribute class of the current product mode, which the callbacks take off a
// link's text.
ClassID CurrentTagClass();
