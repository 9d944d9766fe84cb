#include "links/link_facade.h"

#include "core/engine_globals.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "host/layout/selection.h"
#include "host/object/interface_ptr.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "links/rule_records.h"
#include "links/selection_suites.h"
#include "links/suite_text.h"
#include "reports/story_text.h"

namespace {

constexpr const char* kApplyFailedKey = "0x1B9B00kVORAErrorApplySequenceFailed";
// Lies outside every table.
constexpr GridArea kInvalidArea{-1, -1, -1, -1};

template <class Suite>
InterfacePtr<Suite> QuerySuite(const ISelectionManager* manager) {
  if (!manager) return {};
  return InterfacePtr<Suite>(
      static_cast<Suite*>(manager->QueryIntegratorSuite(Suite::kDefaultIID)));
}

// One suite operation under the common shape: the incoming error first, the suite second,
// the operation asked with 0 as its incoming error.
template <class Suite, class Operation>
std::int16_t Ask(const ISelectionManager* manager, std::int16_t err, Operation ask) {
  if (err != 0) return err;
  InterfacePtr<Suite> suite = QuerySuite<Suite>(manager);
  if (!suite) return 0;
  return static_cast<std::int16_t>(ask(suite.get()));
}

// A reader's shape: the status is -1 before the manager is looked at.
template <class Suite, class Operation>
std::int16_t AskForLink(const ISelectionManager* manager, dbLinkRec* link, std::int16_t err,
                        Operation ask) {
  if (err != 0) return err;
  if (link) link->status = -1;
  return Ask<Suite>(manager, 0, ask);
}

using TagQuery = std::int32_t (IVORADataTagManager::*)(ITextModel*, tagDataRec*, std::int32_t*,
                                                       std::int32_t*, void**, std::int32_t*,
                                                       std::int32_t*);

std::int32_t ReadTextLink(TagQuery query, ITextModel* model, std::int32_t start,
                          std::int32_t length, dbLinkRec* link, std::int32_t* outStart,
                          std::int32_t* outLength) {
  if (!model || !link) return kNoTextLink;
  link->status = -1;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return kNoTextLink;
  tagDataRec tag;
  InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
  void* data = nullptr;
  std::int32_t tagStart = -1;
  std::int32_t tagLength = -1;
  (manager.get()->*query)(model, &tag, &start, &length, &data, &tagStart, &tagLength);
  if (outStart) *outStart = tagStart;
  if (outLength) *outLength = tagLength;
  if (!data || !IsCurrentModeOwner(tag)) {
    DisposePtr(data);
    return kNoTextLink;
  }
  if (const std::int16_t code = UnflattenLinkRecord(data, link, nullptr, nullptr, 0)) {
    DisposePtr(data);
    return code;
  }
  DisposePtr(data);
  link->status = 0;
  return 0;
}

}  // namespace

std::int16_t TextSelectionInsertLinkSequence(ISelectionManager* manager, std::int32_t start,
                                             std::int32_t length, std::int16_t select,
                                             const dbLinkRec* link, std::int32_t firstColumn,
                                             std::int32_t secondColumn, std::int32_t mode,
                                             std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return suite->InsertLinkSequence(start, length, select, link, mode, firstColumn, secondColumn,
                                     0);
  });
}

std::int16_t TableSelectionInsertLinkSequence(ISelectionManager* manager, const GridArea& cells,
                                              std::int16_t select, const dbLinkRec* link,
                                              std::int32_t firstColumn, std::int32_t secondColumn,
                                              std::int32_t mode, std::int16_t err) {
  return Ask<IVORASuiteTable>(manager, err, [&](IVORASuiteTable* suite) {
    return suite->InsertLinkSequence(cells, select, link, mode, firstColumn, secondColumn, 0);
  });
}

std::int16_t TextSelectionInsertLink(ISelectionManager* manager, std::int32_t start,
                                     std::int32_t length, const PMString* text, std::int16_t select,
                                     const dbLinkRec* link, std::int32_t& outStart,
                                     std::int32_t& outLength, std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return suite->InsertLink(start, length, text, select, link, outStart, outLength, 0);
  });
}

std::int16_t TableSelectionInsertLink(ISelectionManager* manager, const GridArea& cells,
                                      std::int16_t select, const dbLinkRec* link,
                                      std::int32_t& outStart, std::int32_t& outLength,
                                      std::int16_t err) {
  return Ask<IVORASuiteTable>(manager, err, [&](IVORASuiteTable* suite) {
    return suite->InsertLink(cells, select, link, outStart, outLength, 0);
  });
}

std::int16_t FrameSelectionSetLink(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                   const dbLinkRec* link, std::int16_t err) {
  return Ask<IVORASuiteFrame>(manager, err, [&](IVORASuiteFrame* suite) {
    return suite->SetLink(frames, select, link, 0);
  });
}

std::int16_t TextSelectionGetLink(ISelectionManager* manager, std::int32_t start,
                                  std::int32_t length, std::int16_t select, dbLinkRec* link,
                                  std::int32_t& outStart, std::int32_t& outLength,
                                  std::int16_t err) {
  return AskForLink<IVORASuiteText>(manager, link, err, [&](IVORASuiteText* suite) {
    return suite->GetLink(start, length, select, link, outStart, outLength, 0);
  });
}

std::int16_t TableSelectionGetLink(ISelectionManager* manager, const GridArea& cells,
                                   std::int16_t select, dbLinkRec* link, std::int32_t& outStart,
                                   std::int32_t& outLength, std::int16_t err) {
  return AskForLink<IVORASuiteTable>(manager, link, err, [&](IVORASuiteTable* suite) {
    return suite->GetLink(cells, select, link, outStart, outLength, 0);
  });
}

std::int16_t FrameSelectionGetLink(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                   dbLinkRec* link, std::int16_t err) {
  return AskForLink<IVORASuiteFrame>(manager, link, err, [&](IVORASuiteFrame* suite) {
    return suite->GetLink(frames, select, link, 0);
  });
}

std::int16_t TextSelectionGetNextLink(ISelectionManager* manager, std::int32_t start,
                                      std::int32_t length, std::int16_t select, dbLinkRec* link,
                                      std::int32_t& outStart, std::int32_t& outLength,
                                      std::int16_t err) {
  return AskForLink<IVORASuiteText>(manager, link, err, [&](IVORASuiteText* suite) {
    return suite->GetNextLink(start, length, select, link, outStart, outLength, 0);
  });
}

std::int16_t TextSelectionGetPreviousLink(ISelectionManager* manager, std::int32_t start,
                                          std::int32_t length, std::int16_t select, dbLinkRec* link,
                                          std::int32_t& outStart, std::int32_t& outLength,
                                          std::int16_t err) {
  return AskForLink<IVORASuiteText>(manager, link, err, [&](IVORASuiteText* suite) {
    return suite->GetPreviousLink(start, length, select, link, outStart, outLength, 0);
  });
}

std::int16_t TextSelectionChangeKeys(ISelectionManager* manager, std::int32_t start,
                                     std::int32_t length, std::int16_t select,
                                     unsigned char* newKey, std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return suite->ChangeKeys(start, length, select, newKey, 0);
  });
}

std::int16_t TableSelectionChangeKeys(ISelectionManager* manager, const GridArea& cells,
                                      std::int16_t select, unsigned char* newKey,
                                      std::int16_t err) {
  return Ask<IVORASuiteTable>(manager, err, [&](IVORASuiteTable* suite) {
    return suite->ChangeKeys(cells, select, newKey, 0);
  });
}

std::int16_t FrameSelectionChangeKeys(ISelectionManager* manager, UIDList frames,
                                      std::int16_t select, unsigned char* newKey,
                                      std::int16_t err) {
  return Ask<IVORASuiteFrame>(manager, err, [&](IVORASuiteFrame* suite) {
    return suite->ChangeKeys(frames, select, newKey, 0);
  });
}

std::int16_t TextSelectionRemoveLinks(ISelectionManager* manager, std::int32_t start,
                                      std::int32_t length, std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return length != 0 ? suite->RemoveLinks(start, length, select, 0)
                       : suite->RemoveTagsAt(start, 0, select, 0);
  });
}

std::int16_t TableSelectionRemoveLinks(ISelectionManager* manager, const GridArea& cells,
                                       std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteTable>(
      manager, err, [&](IVORASuiteTable* suite) { return suite->RemoveLinks(cells, select, 0); });
}

std::int16_t FrameSelectionRemoveLinks(ISelectionManager* manager, UIDList frames,
                                       std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteFrame>(
      manager, err, [&](IVORASuiteFrame* suite) { return suite->RemoveLinks(frames, select, 0); });
}

std::int16_t TextSelectionPull(ISelectionManager* manager, std::int32_t start, std::int32_t length,
                               std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return suite->PullRange(start, length, select, 0);
  });
}

std::int16_t TableSelectionPull(ISelectionManager* manager, const GridArea& cells,
                                std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteTable>(
      manager, err, [&](IVORASuiteTable* suite) { return suite->PullCells(cells, select, 0); });
}

std::int16_t FrameSelectionPull(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                std::int16_t err) {
  return Ask<IVORASuiteFrame>(
      manager, err, [&](IVORASuiteFrame* suite) { return suite->PullFrames(frames, select, 0); });
}

std::int16_t TextSelectionProof(ISelectionManager* manager, std::int32_t start, std::int32_t length,
                                std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteText>(manager, err, [&](IVORASuiteText* suite) {
    return suite->ProofRange(start, length, select, 0);
  });
}

std::int16_t TableSelectionProof(ISelectionManager* manager, const GridArea& cells,
                                 std::int16_t select, std::int16_t err) {
  return Ask<IVORASuiteTable>(
      manager, err, [&](IVORASuiteTable* suite) { return suite->ProofCells(cells, select, 0); });
}

std::int16_t FrameSelectionProof(ISelectionManager* manager, UIDList frames, std::int16_t select,
                                 std::int16_t err) {
  return Ask<IVORASuiteFrame>(
      manager, err, [&](IVORASuiteFrame* suite) { return suite->ProofFrames(frames, select, 0); });
}

std::int16_t TextSelectionTrimRange(ISelectionManager* manager, std::int32_t& start,
                                    std::int32_t& length, std::int16_t select, std::int16_t err) {
  if (err != 0) return err;
  if (Prefs().trimLinkSelection == 0) return 0;
  return Ask<IVORASuiteText>(manager, 0, [&](IVORASuiteText* suite) {
    return suite->TrimTextRange(start, length, select, 0);
  });
}

std::int16_t GetTextSelectionRange(ISelectionManager* manager, std::int32_t& start,
                                   std::int32_t& length, UIDRef& story, std::int16_t err) {
  start = -1;
  length = -1;
  if (InterfacePtr<IVORASuiteText> suite = QuerySuite<IVORASuiteText>(manager))
    suite->GetTextRange(start, length, story);
  return err;
}

std::int16_t GetSelectedTableCells(ISelectionManager* manager, GridArea& cells, std::int16_t err) {
  cells = kInvalidArea;
  if (InterfacePtr<IVORASuiteTable> suite = QuerySuite<IVORASuiteTable>(manager))
    suite->GetCells(cells);
  return err;
}

std::int16_t GetSelectedFrameItems(ISelectionManager* manager, UIDList& frames,
                                   std::int16_t keepGroups, std::int16_t err) {
  frames.Clear();
  if (InterfacePtr<IVORASuiteFrame> suite = QuerySuite<IVORASuiteFrame>(manager))
    suite->GetTargetFrames(frames, keepGroups);
  return err;
}

std::int32_t GetSelectionKind(ISelectionManager* manager) {
  if (QuerySuite<IVORASuiteText>(manager)) return kSelectionKindText;
  if (QuerySuite<IVORASuiteTable>(manager)) return kSelectionKindTable;
  if (QuerySuite<IVORASuiteFrame>(manager)) return kSelectionKindFrames;
  return kSelectionKindNone;
}

namespace {

// The shape of ChangeKeysInSelection and PullSelection: the selection read by its kind, the
// kind's operation run while the error word is 0, its result the error word.
template <class OnText, class OnCells, class OnFrames>
void RunOnSelection(ISelectionManager* manager, OnText onText, OnCells onCells, OnFrames onFrames) {
  EngineErrorWord& word = Globals().errorWord;
  switch (GetSelectionKind(manager)) {
    case kSelectionKindText: {
      std::int32_t start = -1;
      std::int32_t length = -1;
      UIDRef story;
      GetTextSelectionRange(manager, start, length, story, 0);
      if (word == 0) word = onText(start, length);
      break;
    }
    case kSelectionKindTable: {
      GridArea cells;
      GetSelectedTableCells(manager, cells, 0);
      if (word == 0) word = onCells(cells);
      break;
    }
    case kSelectionKindFrames: {
      UIDList frames;
      GetSelectedFrameItems(manager, frames, 1, 0);
      if (word == 0) word = onFrames(frames);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void ChangeKeysInSelection(ISelectionManager* manager, unsigned char* newKey) {
  RunOnSelection(
      manager,
      [&](std::int32_t start, std::int32_t length) {
        return TextSelectionChangeKeys(manager, start, length, 1, newKey, 0);
      },
      [&](const GridArea& cells) { return TableSelectionChangeKeys(manager, cells, 1, newKey, 0); },
      [&](const UIDList& frames) {
        return FrameSelectionChangeKeys(manager, frames, 1, newKey, 0);
      });
}

void PullSelection(ISelectionManager* manager) {
  RunOnSelection(
      manager,
      [&](std::int32_t start, std::int32_t length) {
        return TextSelectionPull(manager, start, length, 1, 0);
      },
      [&](const GridArea& cells) { return TableSelectionPull(manager, cells, 1, 0); },
      [&](const UIDList& frames) { return FrameSelectionPull(manager, frames, 1, 0); });
}

std::int32_t GetNextTextLink(ITextModel* model, std::int32_t start, std::int32_t length,
                             dbLinkRec* link, std::int32_t* outStart, std::int32_t* outLength) {
  return ReadTextLink(&IVORADataTagManager::GetNextTag, model, start, length, link, outStart,
                      outLength);
}

std::int32_t GetPreviousTextLink(ITextModel* model, std::int32_t start, std::int32_t length,
                                 dbLinkRec* link, std::int32_t* outStart, std::int32_t* outLength) {
  return ReadTextLink(&IVORADataTagManager::GetPreviousTag, model, start, length, link, outStart,
                      outLength);
}

std::int32_t InsertTextWithVariableLink(ITextModel* model, std::int32_t start, std::int32_t length,
                                        const PMString* text, std::int16_t dropTrailing,
                                        const dbLinkRec* link, std::int32_t* outStart,
                                        std::int32_t* outLength, std::int16_t err) {
  if (err != 0) return err;
  if (!model || !link) return 0;
  if (text && !text->IsEmpty()) {
    ReplaceTextRange(model, &start, length, *text, true);
    length = text->CharCount();
  }
  const std::int32_t tagged = dropTrailing != 0 ? length - 1 : length;
  if (tagged <= 0) return 0;
  void* blob = nullptr;
  if (const std::int16_t code = FlattenLinkRecord(link, &blob, 0)) return code;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) {
    DisposePtr(blob);
    return 0;
  }
  tagDataRec tag;
  InitTagDescriptor(&tag, static_cast<std::int16_t>(Globals().productMode));
  if (manager->ApplyTag(model, tag, blob, start, tagged) != 0) VORAErrorAlertKey(kApplyFailedKey);
  if (outStart) *outStart = start;
  if (outLength) *outLength = tagged;
  return 0;
}
