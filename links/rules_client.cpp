#include "links/rules_client.h"

#include <cstring>
#include <vector>

#include "core/engine_globals.h"
#include "core/geometry.h"
#include "core/item_page_info.h"
#include "core/messages.h"
#include "core/prefs_block.h"
#include "core/prefs_file.h"
#include "core/sibling_modules.h"
#include "core/text_conversion.h"
#include "data/ddf_model.h"
#include "data/fetch.h"
#include "host/base/pm_string.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/page_items.h"
#include "host/object/interface_ptr.h"
#include "run/page_map.h"
#include "run/run_queries.h"

namespace {

// --- Selectors and block offsets --------------------------------------------------------------

enum : std::int32_t {
  kSelAvailable = 401,
  kSelOpenEditor = 2000,
  kSelGetBoxRule = 2001,
  kSelGetPageRule = 2002,
  kSelKeyChanged = 2003,
  kSelTagConverted = 2004,
  kSelRunLinkRules = 2005,
  kSelRunBoxRules = 2006,
  kSelRunPageRules = 2007,
  kSelSaveWithDocument = 2014,
  kSelInit = 2015,
  kSelGetRuleName = 2017,
  kSelTranslate = 2022,
  kSelTranslateAlt = 2023,
  kSel2028 = 2028,
  kSel2029 = 2029,
  kSelState = 2030,
  kSelSettingsChanged = 2031,
  kSelFrameUnlinked = 2032,
  kSelPageCleared = 2033,
  kSelPrefsReset = 2034,
  kSelReport = 2035,
  kSelReportRow = 2036,
};

// The parameter block's slots, by byte offset.
enum : std::size_t {
  kSlot0 = 0,
  kSlot8 = 8,
  kSlot16 = 16,
  kSlotPage = 32,
  kSlotNumber = 36,
  kSlot40 = 40,
  kSlot48 = 48,
  kSlot64 = 64,
  kSlotActionData = 80,
  kSlotDocument = 88,
  kSlotFrame = 96,
  kSlotTextModel = 112,
  kSlotStart = 120,
  kSlotLength = 124,
  kSlot128 = 128,
  kSlotContext = 136,
  kSlot144 = 144,
  kSlot152 = 152,
  kSlotPreflight = 160,
  kSlotPreflightWord = 176,
  kSlot184 = 184,
  kSlot192 = 192,
  kSlot200 = 200,
};
// The extension block's slots.
constexpr std::size_t kExtUnattended = 584;
constexpr std::size_t kExtShowAlerts = 592;

// The blocks of one message, zeroed.
struct RulesBlocks {
  unsigned char params[kRulesParamBlockSize] = {};
  unsigned char extension[kRulesExtensionBlockSize] = {};

  template <typename T>
  void Put(std::size_t offset, T value) {
    static_assert(sizeof(T) <= 16);
    std::memcpy(params + offset, &value, sizeof value);
  }
  // A UIDRef as its two fields, so that its padding goes out as zeros.
  void PutRef(std::size_t offset, const UIDRef& ref) {
    Put(offset, ref.GetDataBase());
    Put(offset + 8, ref.GetUID().Get());
  }
  template <typename T>
  void PutExt(std::size_t offset, T value) {
    std::memcpy(extension + offset, &value, sizeof value);
  }
  // The engine's unattended-run and show-alerts flags, which the module reads while it
  // runs a rule.
  void PutRunFlags() {
    EngineGlobals& g = Globals();
    PutExt(kExtUnattended, &g.unattendedRun);
    PutExt(kExtShowAlerts, &g.alertsAllowed);
  }
};

std::int16_t Send(std::int32_t selector, void* params, void* extension) {
  ModuleMessage message = MakeModuleMessage(selector, params, extension);
  VORACallModule(kModuleRulesEngine, &message);
  return static_cast<std::int16_t>(message.result);
}

std::int16_t SendBare(std::int32_t selector) {
  return Send(selector, nullptr, nullptr);
}

// The process-wide work blocks: the first goes with link and page rules, the second with
// box and page rules.
unsigned char* WorkBlock(int n) {
  static std::vector<unsigned char> blocks[2] = {std::vector<unsigned char>(kRulesWorkBlockSize),
                                                 std::vector<unsigned char>(kRulesWorkBlockSize)};
  return blocks[n].data();
}

// --- The context ------------------------------------------------------------------------------

void PutName(StringPtr target, ConstStr255Param name) {
  if (name) {
    PStrCopy(target, name);
  } else {
    target[0] = 0;
  }
}

std::uint32_t RecordReported(std::uint32_t record) {
  return Prefs().recordBaseOne ? record - 1 : record;
}

// The page's number within the template pages: page modulo the count, 0 meaning the
// count. Without template pages (a count of 0 or less) the page number stays as it is.
std::uint32_t TemplatePageOf(std::uint32_t page) {
  std::int32_t count = 0;
  VORARunGetTemplatePageCount(&count);
  if (count <= 0) return page;
  const std::uint32_t within = page % static_cast<std::uint32_t>(count);
  return within == 0 ? static_cast<std::uint32_t>(count) : within;
}

// The page and spread numbers (from 1) of a frame; 0 each for one on no page.
struct FramePlace {
  std::uint32_t page = 0;
  std::uint32_t spread = 0;
  std::uint32_t spreadOfPage = 0;
};

FramePlace PlaceOfFrame(const UIDRef& frame) {
  FramePlace place;
  UIDRef item = frame;
  std::uint32_t pageIndex = static_cast<std::uint32_t>(-1);
  std::uint32_t spreadIndex = static_cast<std::uint32_t>(-1);
  VORAGetItemPageInfo(&item, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
  const auto number = [](std::uint32_t index) {
    const auto signedIndex = static_cast<std::int32_t>(index);
    return signedIndex < 0 ? 0u : index + 1;
  };
  place.page = number(pageIndex);
  place.spread = number(spreadIndex);
  place.spreadOfPage = place.spread;
  if (IDataBase* database = frame.GetDataBase(); database && place.page > 0) {
    InterfacePtr<IDocument> document =
        InstantiateUID<IDocument>(UIDRef(database, database->GetRootUID()));
    std::int32_t spread = -1;
    if (document &&
        GetSpreadIndexOfPage(document.get(), static_cast<std::int32_t>(pageIndex), &spread)) {
      place.spreadOfPage = static_cast<std::uint32_t>(spread + 1);
    }
  }
  return place;
}

// The context of a rule found on a box or a page: the record by key (pull kind 1) or by
// page and sequence (pull kind 2).
void FillContextFromRule(RuleContext& c, const RuleRecord& rule, std::uint32_t page,
                         std::int16_t pullKind, OpenSourceRecord* source) {
  c = RuleContext{};
  ConstStr255Param key = rule.bytes + kRuleRecordKey;
  std::int32_t sequence = 0;
  PStringToNum(key, &sequence);
  if (sequence < 1) sequence = 1;
  std::uint32_t record = 0;
  if (pullKind == 1) {
    std::int32_t found = -1;
    std::uint8_t foundFlag = 0;
    FindRecordByKey(source, key, &found, &foundFlag, 0);
    record = static_cast<std::uint32_t>(found + 1);
    PStrCopy(c.key, key);
  } else if (pullKind == 2) {
    record =
        static_cast<std::uint32_t>(VORARunRecordOfPage(static_cast<std::int32_t>(page) - 1) +
                                   VORARecordForSequence(static_cast<std::uint32_t>(sequence)));
  }
  c.recordNumber = record;
  c.reportedRecord = RecordReported(record);
  c.sequenceNumber = static_cast<std::uint32_t>(sequence);
  PStrCopy(c.definitionName, GetCurrentDbDefName());
  PStrCopy(c.ruleName, rule.bytes + kRuleRecordName);
  c.sharedFlag = Prefs().RulesSharedFlag;
}

// The rule may have changed the shared flag: the preferences take it and are saved.
void TakeBackSharedFlag() {
  PrefsBlock& prefs = Prefs();
  const std::uint8_t flag = CurrentRuleContext().sharedFlag;
  if (flag == prefs.RulesSharedFlag) return;
  prefs.RulesSharedFlag = flag;
  SavePrefsFile();
}

// Notes the rule's record on its page, as the pulls note theirs.
void NoteRecordOnPage(std::uint32_t page, std::uint32_t record) {
  VORARunGetPageRecordData(static_cast<std::int32_t>(page) - 1,
                           static_cast<std::int32_t>(record) - 1, nullptr, nullptr, nullptr, 0);
}

// --- The error map ----------------------------------------------------------------------------

struct RunErrorCode {
  std::int16_t code;
  std::int32_t lastError;
};
constexpr RunErrorCode kRunErrorCodes[] = {
    {-1068, -6102}, {-1067, -6103}, {-1066, -6100}, {-1065, -6099}, {-1064, -6101}, {-1060, -6104},
};

// Codes -1024 to -1000, in order.
constexpr const char* kErrorKeys[] = {
    "0x1B9E00kVORARuleErrorInvalidVersion",
    "0x1B9E00kVORARuleErrorScriptingModuleNotAvailable",
    "0x1B9E00kVORARuleErrorInvalidType",
    "0x1B9E00kVORARuleErrorInvalidBox",
    "0x1B9E00kVORARuleErrorInvalidPage",
    "0x1B9E00kVORARuleErrorInvalidDocument",
    "0x1B9E00kVORARuleErrorCommandNotProcessed",
    "0x1B9E00kVORARuleErrorDeleteDefaultRuleSetError",
    "0x1B9E00kVORARuleErrorExecuteActionError",
    "0x1B9E00kVORARuleErrorUndefinedAction",
    "0x1B9E00kVORARuleErrorUndefinedRule",
    "0x1B9E00kVORARuleErrorEvaluateRuleError",
    "0x1B9E00kVORARuleErrorRuleSetsWriteError",
    "0x1B9E00kVORARuleErrorRuleSetsReadError",
    "0x1B9E00kVORARuleErrorRuleSetVerificationFailed",
    "0x1B9E00kVORARuleErrorRuleSetsFull",
    "0x1B9E00kVORARuleErrorRuleSetsNotDefined",
    "0x1B9E00kVORARuleErrorRuleSetNotDefined",
    "0x1B9E00kVORARuleErrorDocRuleSetNotFound",
    "0x1B9E00kVORARuleErrorPageRuleNotFound",
    "0x1B9E00kVORARuleErrorBoxRuleNotFound",
    "0x1B9E00kVORARuleErrorInternalError",
    "0x1B9E00kVORARuleErrorEmptyField",
    "0x1B9E00kVORARuleErrorRecordNotFound",
    "0x1B9E00kVORARuleErrorVariableLinkNotDefined",
};
static_assert(std::size(kErrorKeys) == 25);

const char* ErrorCodeKey(std::int16_t code) {
  if (code >= -1024 && code <= -1000) return kErrorKeys[code + 1024];
  if (code >= -1073 && code <= -1070) return "0x1B9E00kVORARuleErrorLaunchingExternalScript";
  return "0x1B9E00kVORARuleErrorUnknown";
}

const char* KindKey(std::int16_t kind) {
  switch (kind) {
    case 1:
      return "0x1B9E00kVORALinkTypeRuleErrorWithName";
    case 2:
      return "0x1B9E00kVORABoxTypeRuleErrorWithName";
    case 3:
      return "0x1B9E00kVORAPageTypeRuleErrorWithName";
    default:
      return "0x1B9E00kVORAUnknownTypeRuleErrorWithName";
  }
}

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  text.SetTranslatable(false);
  return text;
}

}  // namespace

RuleContext& CurrentRuleContext() {
  static RuleContext context{};
  return context;
}

// --- Senders ----------------------------------------------------------------------------------

std::int16_t RulesMsg401Available() {
  return SendBare(kSelAvailable);
}

std::int16_t RulesMsg2000OpenEditor(ConstStr255Param definitionName, void* argument) {
  RulesBlocks b;
  b.Put(kSlot48, definitionName);
  b.Put(kSlot64, argument);
  return Send(kSelOpenEditor, b.params, nullptr);
}

std::int16_t RulesMsg2001GetBoxRule(const UIDRef& frame, RuleRecord* record, void* argument) {
  if (record) std::memset(record, 0, sizeof *record);
  RulesBlocks b;
  b.PutRef(kSlotFrame, frame);
  b.Put(kSlot128, record);
  b.PutExt(kExtUnattended, argument);
  return Send(kSelGetBoxRule, b.params, b.extension);
}

std::int16_t RulesMsg2002GetPageRule(IDocument* document, std::uint32_t pageNumber,
                                     RuleRecord* record, std::uint32_t* flags) {
  if (record) std::memset(record, 0, sizeof *record);
  RulesBlocks b;
  b.Put(kSlotPage, pageNumber);
  b.Put(kSlotDocument, document);
  b.Put(kSlot128, record);
  b.PutExt(kExtUnattended, flags);
  return Send(kSelGetPageRule, b.params, b.extension);
}

std::int16_t RulesMsg2003KeyChanged(const UIDRef& frame, const void* recordOrText) {
  RulesBlocks b;
  b.PutRef(kSlotFrame, frame);
  b.Put(kSlot128, recordOrText);
  return Send(kSelKeyChanged, b.params, nullptr);
}

std::int16_t RulesMsg2004TagConverted(IDocument* document, std::uint32_t pageIndex,
                                      ConstStr255Param ruleText) {
  RulesBlocks b;
  b.Put(kSlotPage, pageIndex);
  b.Put(kSlotDocument, document);
  b.Put(kSlot128, ruleText);
  return Send(kSelTagConverted, b.params, nullptr);
}

std::int16_t RulesMsg2005RunLinkRules(void** value, std::int32_t* length, std::uint16_t* dataType,
                                      void* actionBuffer, std::uint64_t preflight) {
  RulesBlocks b;
  b.Put(kSlot0, value);
  b.Put(kSlot8, length);
  b.Put(kSlot16, dataType);
  b.Put(kSlotContext, &CurrentRuleContext());
  b.Put(kSlot144, WorkBlock(0));
  b.Put(kSlot152, actionBuffer);
  b.Put(kSlotPreflight, preflight);
  b.PutRunFlags();
  return Send(kSelRunLinkRules, b.params, b.extension);
}

std::int16_t RulesMsg2006RunBoxRules(OpenSourceRecord* source, std::uint16_t* preflight,
                                     void* actionBuffer) {
  RulesBlocks b;
  b.Put(kSlot0, actionBuffer);
  b.Put(kSlotContext, &CurrentRuleContext());
  b.Put(kSlot144, source);
  b.Put(kSlot152, WorkBlock(1));
  b.Put(kSlotPreflight, preflight);
  b.PutRunFlags();
  return Send(kSelRunBoxRules, b.params, b.extension);
}

std::int16_t RulesMsg2007RunPageRules(IDocument* document, std::int16_t preflight) {
  RulesBlocks b;
  b.Put(kSlotDocument, document);
  b.Put(kSlotContext, &CurrentRuleContext());
  b.Put(kSlot144, WorkBlock(0));
  b.Put(kSlot152, WorkBlock(1));
  b.Put(kSlotPreflightWord, preflight);
  b.PutRunFlags();
  return Send(kSelRunPageRules, b.params, b.extension);
}

std::int16_t RulesMsg2014SaveWithDocument(void* first, void* second) {
  RulesBlocks b;
  b.Put(kSlot0, first);
  b.Put(kSlot8, second);
  return Send(kSelSaveWithDocument, b.params, nullptr);
}

std::int16_t RulesMsg2015Init(ConstStr255Param definitionName, void* ruleSetBlock,
                              std::uint32_t blockSize) {
  RulesBlocks b;
  void* block = ruleSetBlock;
  std::uint32_t size = blockSize;
  b.Put(kSlot0, &block);
  b.Put(kSlot8, &size);
  b.Put(kSlot48, definitionName);
  return Send(kSelInit, b.params, nullptr);
}

std::int16_t RulesMsg2017GetRuleName(ConstStr255Param definitionName, StringPtr name,
                                     void* argument, std::uint32_t n) {
  RulesBlocks b;
  b.Put(kSlotNumber, n);
  b.Put(kSlot40, argument);
  b.Put(kSlot48, definitionName);
  b.Put(kSlot64, name);
  return Send(kSelGetRuleName, b.params, nullptr);
}

namespace {
std::int16_t SendTranslate(std::int32_t selector, ITextModel* textModel, std::uint32_t start,
                           std::uint32_t length, void* actionData, std::uint32_t record,
                           ConstStr255Param ruleName) {
  RulesBlocks b;
  b.Put(kSlotNumber, record);
  b.Put(kSlot64, ruleName);
  b.Put(kSlotActionData, actionData);
  b.Put(kSlotTextModel, textModel);
  b.Put(kSlotStart, start);
  b.Put(kSlotLength, length);
  b.PutRunFlags();
  return Send(selector, b.params, b.extension);
}
}  // namespace

std::int16_t RulesMsg2022Translate(ITextModel* textModel, std::uint32_t start, std::uint32_t length,
                                   void* actionData, std::uint32_t record,
                                   ConstStr255Param ruleName) {
  return SendTranslate(kSelTranslate, textModel, start, length, actionData, record, ruleName);
}

std::int16_t RulesMsg2023Translate(ITextModel* textModel, std::uint32_t start, std::uint32_t length,
                                   void* actionData, std::uint32_t record,
                                   ConstStr255Param ruleName) {
  return SendTranslate(kSelTranslateAlt, textModel, start, length, actionData, record, ruleName);
}

std::int16_t RulesMsg2028() {
  return SendBare(kSel2028);
}

std::int16_t RulesMsg2029() {
  return SendBare(kSel2029);
}

std::int32_t RulesMsg2030State() {
  RulesBlocks b;
  Send(kSelState, b.extension, nullptr);
  std::int32_t state = 0;
  std::memcpy(&state, b.extension, sizeof state);
  return state;
}

void RulesMsg2031SettingsChanged() {
  SendBare(kSelSettingsChanged);
}

void RulesSettingsChanged() {
  RulesMsg2031SettingsChanged();
}

std::int16_t RulesMsg2032FrameUnlinked(const UIDRef& frame) {
  RulesBlocks b;
  b.PutRef(kSlotFrame, frame);
  return Send(kSelFrameUnlinked, b.params, nullptr);
}

std::int16_t RulesMsg2033PageCleared(IDocument* document, std::uint32_t pageIndex) {
  RulesBlocks b;
  b.Put(kSlotPage, pageIndex);
  b.Put(kSlotDocument, document);
  return Send(kSelPageCleared, b.params, nullptr);
}

std::int16_t RulesMsg2034PrefsReset() {
  return SendBare(kSelPrefsReset);
}

std::int16_t RulesMsg2035Report(void* first, void* second, void* third, void* fourth) {
  RulesBlocks b;
  b.Put(kSlot48, first);
  b.Put(kSlot64, second);
  b.Put(kSlot184, third);
  b.Put(kSlot192, fourth);
  return Send(kSelReport, b.params, nullptr);
}

std::int16_t RulesMsg2036Report(void* first, void* second) {
  RulesBlocks b;
  b.Put(kSlotDocument, first);
  b.Put(kSlot200, second);
  return Send(kSelReportRow, b.params, nullptr);
}

// --- Runners ----------------------------------------------------------------------------------

std::int16_t RunLinkRules(const UIDRef* frame, ConstStr255Param ruleName, void** value,
                          std::int32_t* length, std::uint16_t dataType, void* actionBuffer,
                          std::uint32_t recordNumber, std::int16_t pullKind,
                          const ExtractionRecord* extraction, ConstStr255Param key,
                          ConstStr255Param searchCriteria, ConstStr255Param styleRecord,
                          std::uint16_t preflight) {
  if (pullKind == 3) return 0;

  std::uint32_t page = 1;
  std::uint32_t templatePage = 1;
  std::uint32_t spread = 1;
  std::uint32_t spreadOfPage = 1;
  UIDRef frameRef;
  if (frame) {
    frameRef = *frame;
    const FramePlace place = PlaceOfFrame(*frame);
    page = place.page;
    spread = place.spread;
    spreadOfPage = place.spreadOfPage;
    templatePage = pullKind == 2 ? TemplatePageOf(page) : page;
  }

  RuleContext& c = CurrentRuleContext();
  c = RuleContext{};
  c.recordNumber = recordNumber;
  c.reportedRecord = RecordReported(recordNumber);
  c.pageNumber = page;
  c.templatePage = templatePage;
  c.spreadNumber = spread;
  c.spreadOfPage = spreadOfPage;
  c.sharedFlag = Prefs().RulesSharedFlag;
  c.frame = frameRef;
  PStrCopy(c.definitionName, GetCurrentDbDefName());
  PutName(c.ruleName, ruleName);
  PutName(c.key, key);
  std::int32_t sequence = 0;
  if (key) PStringToNum(key, &sequence);
  c.sequenceNumber = static_cast<std::uint32_t>(sequence);
  PutName(c.extractionRecord, extraction ? extraction->name : nullptr);
  PutName(c.searchCriteria, searchCriteria);
  PutName(c.styleRecord, styleRecord);

  std::uint16_t type = dataType;
  const std::int16_t result =
      RulesMsg2005RunLinkRules(value, length, &type, actionBuffer, preflight);
  TakeBackSharedFlag();
  if (result == kRulesModuleAbsent) return 0;
  if (result < 0) return ReportRuleError(ruleName, 1, result);
  return result;
}

std::int16_t RunBoxRules(const UIDRef& frame, std::int16_t pullKind, OpenSourceRecord* source,
                         void* actionBuffer, std::uint16_t preflight) {
  if (pullKind == 3) return 0;
  const FramePlace place = PlaceOfFrame(frame);

  RuleRecord rule;
  std::int16_t result = RulesMsg2001GetBoxRule(frame, &rule, nullptr);
  if (result == kRulesModuleAbsent || result == kRulesNoBoxRule) return 0;
  if (result == 0) {
    RuleContext& c = CurrentRuleContext();
    FillContextFromRule(c, rule, place.page, pullKind, source);
    c.pageNumber = place.page;
    c.templatePage = pullKind == 2 ? TemplatePageOf(place.page) : place.page;
    c.spreadNumber = place.spread;
    c.spreadOfPage = place.spreadOfPage;
    c.frame = frame;
    NoteRecordOnPage(place.page, c.recordNumber);
    std::uint16_t preflightWord = preflight;
    result = RulesMsg2006RunBoxRules(source, &preflightWord, actionBuffer);
    TakeBackSharedFlag();
    if (result == kRulesModuleAbsent) return 0;
  }
  if (result < 0) return ReportRuleError(rule.bytes + kRuleRecordName, 2, result);
  return result;
}

std::int16_t RunPageRules(IDocument* document, std::int32_t firstSpread, std::int32_t lastSpread,
                          std::int32_t firstPage, std::int32_t lastPage, std::int16_t pullKind,
                          OpenSourceRecord* source, std::uint16_t preflight) {
  if (pullKind == 3 || preflight != 0 || !document) return 0;
  InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  if (!spreads || !pages) return 0;
  IDataBase* database = document->GetDocumentDataBase();
  const bool allPages = firstPage == 0 && lastPage == 0;

  std::int16_t last = 0;
  for (std::int32_t s = firstSpread; s <= lastSpread; ++s) {
    if (s < 1 || s > spreads->GetSpreadCount()) continue;
    InterfacePtr<ISpread> spread =
        InstantiateUID<ISpread>(UIDRef(database, spreads->GetNthSpreadUID(s - 1)));
    if (!spread) continue;
    for (std::int32_t p = 0; p < spread->GetNumPages(); ++p) {
      const std::int32_t index = pages->GetPageIndex(spread->GetNthPageUID(p));
      if (index < 0) continue;
      const auto page = static_cast<std::uint32_t>(index + 1);
      if (!allPages && (index + 1 < firstPage || index + 1 > lastPage)) continue;

      RuleRecord rule;
      std::uint32_t flags = 0;
      std::int16_t result = RulesMsg2002GetPageRule(document, page, &rule, &flags);
      if (result == kRulesModuleAbsent || result == kRulesNoPageRule) continue;
      if (result == 0) {
        RuleContext& c = CurrentRuleContext();
        FillContextFromRule(c, rule, page, pullKind, source);
        c.pageNumber = page;
        c.templatePage = pullKind == 2 ? TemplatePageOf(page) : page;
        c.spreadNumber = static_cast<std::uint32_t>(s);
        c.spreadOfPage = static_cast<std::uint32_t>(s);
        NoteRecordOnPage(page, c.recordNumber);
        result = RulesMsg2007RunPageRules(document, static_cast<std::int16_t>(preflight));
        TakeBackSharedFlag();
        if (result == kRulesModuleAbsent) continue;
      }
      if (result < 0) {
        last = ReportRuleError(rule.bytes + kRuleRecordName, 3, result);
        if (last == kRulesStop) return last;
      }
    }
  }
  return last;
}

std::int16_t ReportRuleError(ConstStr255Param ruleName, std::int16_t kind, std::int16_t code) {
  if (code == 0 || code == kRulesStop) return code;

  PMString message;
  if (ruleName && ruleName[0] != 0) {
    message = Translated(KindKey(kind));
    PMString name;
    PStringToPMString(name, ruleName);
    VORAReplaceMessageArgs(message, &name, nullptr, nullptr, nullptr);
  } else {
    message = Translated("0x1B9E00kVORAGenericRuleManagerError");
  }

  for (const RunErrorCode& e : kRunErrorCodes) {
    if (e.code != code) continue;
    VORARunSetLastError(e.lastError);
    return kRulesStop;
  }
  message.Append(Translated(ErrorCodeKey(code)));

  const EngineGlobals& g = Globals();
  if (g.unattendedRun && !g.alertsAllowed) return kRulesStop;
  message.Append(Translated("0x1B9E00kVORARuleErrorContinuePrompt"));
  message.SetTranslatable(false);
  return VORAAbortContinueAlertPM(message, 0, 2) ? 0 : kRulesStop;
}

// --- Queries ----------------------------------------------------------------------------------

std::int16_t GetRuleContext(std::uint32_t* reportedRecord, std::uint32_t* templatePage,
                            std::uint32_t* spreadOfPage, StringPtr ruleName,
                            std::uint32_t* pageNumber, std::uint32_t* spreadNumber,
                            std::int32_t* runMode, UIDRef* frame, std::uint32_t* sequenceNumber,
                            StringPtr extractionRecord, StringPtr key, StringPtr searchCriteria,
                            StringPtr styleRecord) {
  if (Globals().productMode == 0 && VORARunGetPhase() == 0) return kRulesNoRunContext;
  const RuleContext& c = CurrentRuleContext();
  if (reportedRecord) *reportedRecord = c.reportedRecord;
  if (templatePage) *templatePage = c.templatePage;
  if (spreadOfPage) *spreadOfPage = c.spreadOfPage;
  if (ruleName) PStrCopy(ruleName, c.ruleName);
  if (pageNumber) *pageNumber = c.pageNumber;
  if (spreadNumber) *spreadNumber = c.spreadNumber;
  if (runMode) *runMode = Prefs().i32_22060;
  if (frame) *frame = c.frame;
  if (sequenceNumber) *sequenceNumber = c.sequenceNumber;
  if (extractionRecord) PStrCopy(extractionRecord, c.extractionRecord);
  if (key) PStrCopy(key, c.key);
  if (searchCriteria) PStrCopy(searchCriteria, c.searchCriteria);
  if (styleRecord) PStrCopy(styleRecord, c.styleRecord);
  return 0;
}

bool IsRuleNameDefined(ConstStr255Param name) {
  Str255 definition;
  PStrCopy(definition, GetCurrentDbDefName());
  for (std::uint32_t n = 0;; ++n) {
    Str255 ruleName = {};
    if (RulesMsg2017GetRuleName(definition, ruleName, nullptr, n) != 0) return false;
    if (ruleName[0] == 0) return false;
    if (EqualPStrings(ruleName, name) == 0) return true;
  }
}

bool IsRulesModulePresent() {
  Str255 definition;
  PStrCopy(definition, GetCurrentDbDefName());
  Str255 ruleName = {};
  return RulesMsg2017GetRuleName(definition, ruleName, nullptr, 0) != kRulesModuleAbsent;
}

void RulesClearPages(IDocument* document) {
  if (!document) return;
  InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
  if (!pages) return;
  for (std::int32_t p = 0; p < pages->GetPageCount(); ++p) {
    RulesMsg2033PageCleared(document, static_cast<std::uint32_t>(p));
  }
}
