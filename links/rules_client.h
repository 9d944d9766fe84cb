// The engine's side of the conversation with the rules module ('ZRKw'), a sibling plug-in
// that stores and evaluates link, box and page rules. The gateway does not route that
// code, so every message is sent and never arrives: the system runs without a rules
// engine, each sender sees the preset result -1018, and every caller takes -1018 for the
// absence of rules and carries on without them.
//
// One sender per selector fills the message's blocks and sends it; the three runners fill
// the process-wide rule context first; ReportRuleError turns the module's error codes into
// messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/module_gateway.h"
#include "core/pstring.h"
#include "host/db/uid_ref.h"

class IDocument;
class ITextModel;
struct ExtractionRecord;
struct OpenSourceRecord;

// --- Blocks ---------------------------------------------------------------------------------

// The parameter block of the rules messages, and the extension block of those that use one.
inline constexpr std::size_t kRulesParamBlockSize = 208;
inline constexpr std::size_t kRulesExtensionBlockSize = 2440;
// The two process-wide work blocks that go to the module unchanged.
inline constexpr std::size_t kRulesWorkBlockSize = 65744;
// The block of rule actions that the module fills for a pull.
inline constexpr std::size_t kRuleActionBufferSize = 65730;

// The box-rule and page-rule record that selectors 2001 and 2002 fill: zeroed by the
// caller, the rule's name and key as length-prefixed strings, and a status.
inline constexpr std::size_t kRuleRecordSize = 332;
inline constexpr std::size_t kRuleRecordName = 5;
inline constexpr std::size_t kRuleRecordKey = 261;
inline constexpr std::size_t kRuleRecordStatus = 328;
struct RuleRecord {
  unsigned char bytes[kRuleRecordSize];
};
static_assert(sizeof(RuleRecord) == kRuleRecordSize);

// The process-wide context of the last rule run, which the module and the engine API read.
// Its layout is shared with the module.
struct RuleContext {
  std::uint32_t recordNumber;  // from 1
  std::uint32_t pageNumber;    // from 1
  std::uint32_t spreadNumber;  // the page's spread index + 1
  std::uint32_t pad12;
  UIDRef frame;  // nil for page rules
  Str255 definitionName;
  Str255 ruleName;
  std::uint32_t reportedRecord;  // one less with the header-record preference
  std::uint32_t templatePage;    // the page's number within the template pages
  std::uint32_t spreadOfPage;    // the spread index + 1 when the page's spread is found
  std::uint8_t sharedFlag;       // the RulesSharedFlag preference, as the rule leaves it
  std::uint8_t pad557[3];
  std::uint32_t sequenceNumber;  // the key read as a number
  Str255 extractionRecord;
  Str255 key;
  Str255 searchCriteria;
  Str255 styleRecord;
};
static_assert(sizeof(RuleContext) == 1592);
static_assert(offsetof(RuleContext, frame) == 16);
static_assert(offsetof(RuleContext, definitionName) == 32);
static_assert(offsetof(RuleContext, ruleName) == 288);
static_assert(offsetof(RuleContext, reportedRecord) == 544);
static_assert(offsetof(RuleContext, sharedFlag) == 556);
static_assert(offsetof(RuleContext, sequenceNumber) == 560);
static_assert(offsetof(RuleContext, extractionRecord) == 564);
static_assert(offsetof(RuleContext, key) == 820);
static_assert(offsetof(RuleContext, searchCriteria) == 1076);
static_assert(offsetof(RuleContext, styleRecord) == 1332);

// The one rule context of the process.
RuleContext& CurrentRuleContext();

// Results the callers take apart.
inline constexpr std::int16_t kRulesModuleAbsent = -1018;
inline constexpr std::int16_t kRulesNoBoxRule = -1004;
inline constexpr std::int16_t kRulesNoPageRule = -1005;
inline constexpr std::int16_t kRulesStop = -2000;
// GetRuleContext in the variable-data mode while no run is active.
inline constexpr std::int16_t kRulesNoRunContext = -6022;

// --- Senders: each answers the module's result, -1018 while the module is absent ----------

std::int16_t RulesMsg401Available();
std::int16_t RulesMsg2000OpenEditor(ConstStr255Param definitionName, void* argument);
// The box rule of the frame into *record (zeroed first); the third argument goes in the
// extension block. -1004: the frame has none.
std::int16_t RulesMsg2001GetBoxRule(const UIDRef& frame, RuleRecord* record, void* argument);
// The page rule of page number n (from 1) into *record (zeroed first). -1005: none.
std::int16_t RulesMsg2002GetPageRule(IDocument* document, std::uint32_t pageNumber,
                                     RuleRecord* record, std::uint32_t* flags);
// The frame's key changed: the box-rule record after the change, or a box-rule text.
std::int16_t RulesMsg2003KeyChanged(const UIDRef& frame, const void* recordOrText);
// A page-rule tag frame of page index n (from 0) was converted into the rule text.
std::int16_t RulesMsg2004TagConverted(IDocument* document, std::uint32_t pageIndex,
                                      ConstStr255Param ruleText);
// The link rules with the current context: the module may replace *value and *length and
// fill the rule-action buffer.
std::int16_t RulesMsg2005RunLinkRules(void** value, std::int32_t* length, std::uint16_t* dataType,
                                      void* actionBuffer, std::uint64_t preflight);
// The frame's box rule with the current context: the module may fill the rule-action
// buffer (slot 0), whose actions the frame pull reads.
std::int16_t RulesMsg2006RunBoxRules(OpenSourceRecord* source, std::uint16_t* preflight,
                                     void* actionBuffer = nullptr);
std::int16_t RulesMsg2007RunPageRules(IDocument* document, std::int16_t preflight);
std::int16_t RulesMsg2014SaveWithDocument(void* first, void* second);
// Initialises the rules for a definition (selector 2015): the definition's name, its
// rule-set data block and the block's size. A null name and block with size 0 tell the
// module that no definition is current.
std::int16_t RulesMsg2015Init(ConstStr255Param definitionName, void* ruleSetBlock,
                              std::uint32_t blockSize);
// Rule n's name (from 0) for the definition into *name; an empty name or an error ends an
// enumeration.
std::int16_t RulesMsg2017GetRuleName(ConstStr255Param definitionName, StringPtr name,
                                     void* argument, std::uint32_t n);
// The rule's translation of a link's text; non-zero aborts the pull.
std::int16_t RulesMsg2022Translate(ITextModel* textModel, std::uint32_t start, std::uint32_t length,
                                   void* actionData, std::uint32_t record,
                                   ConstStr255Param ruleName);
std::int16_t RulesMsg2023Translate(ITextModel* textModel, std::uint32_t start, std::uint32_t length,
                                   void* actionData, std::uint32_t record,
                                   ConstStr255Param ruleName);
std::int16_t RulesMsg2028();
std::int16_t RulesMsg2029();
// The rules on/off state: the first word of the answer block, 0 also without the module.
std::int32_t RulesMsg2030State();
// Tells the rules module that the preferences, the product mode or the panel settings
// changed (no parameters). Its answer is not used.
void RulesMsg2031SettingsChanged();
// The entry without arguments that only forwards to RulesMsg2031SettingsChanged.
void RulesSettingsChanged();
std::int16_t RulesMsg2032FrameUnlinked(const UIDRef& frame);
std::int16_t RulesMsg2033PageCleared(IDocument* document, std::uint32_t pageIndex);
std::int16_t RulesMsg2034PrefsReset();
std::int16_t RulesMsg2035Report(void* first, void* second, void* third, void* fourth);
std::int16_t RulesMsg2036Report(void* first, void* second);

// --- Runners and queries --------------------------------------------------------------------

// The link's rule: fills the context (record from 1) and sends 2005. Pull kind 3 runs no
// rules. Answers 0, a positive answer of the module unchanged, or ReportRuleError's answer
// for a negative one (0 continue, -2000 stop); the absent module answers 0.
std::int16_t RunLinkRules(const UIDRef* frame, ConstStr255Param ruleName, void** value,
                          std::int32_t* length, std::uint16_t dataType, void* actionBuffer,
                          std::uint32_t recordNumber, std::int16_t pullKind,
                          const ExtractionRecord* extraction, ConstStr255Param key,
                          ConstStr255Param searchCriteria, ConstStr255Param styleRecord,
                          std::uint16_t preflight);
// The frame's box rule: asks 2001 for it, fills the context from it and sends 2006 with the
// rule-action buffer, which the module may fill.
std::int16_t RunBoxRules(const UIDRef& frame, std::int16_t pullKind, OpenSourceRecord* source,
                         void* actionBuffer, std::uint16_t preflight);
// The page rules of the pages of spreads first to last (from 1), within page numbers first
// to last (0 and 0: every page). Nothing in pull kind 3 or in a preflight pass. Answers 0
// or the last negative result; -2000 stops at once.
std::int16_t RunPageRules(IDocument* document, std::int32_t firstSpread, std::int32_t lastSpread,
                          std::int32_t firstPage, std::int32_t lastPage, std::int16_t pullKind,
                          OpenSourceRecord* source, std::uint16_t preflight);
// The message for a module error of a rule (kind 1 link, 2 box, 3 page, any other a rule
// of no stated kind): 0 and -2000 come back as they are; run-error codes set the run's last
// error and stop without an alert; any other code asks the user, unless an unattended run
// allows no alerts. Answers 0 to continue, -2000 to stop.
std::int16_t ReportRuleError(ConstStr255Param ruleName, std::int16_t kind, std::int16_t code);
// The context of the last rule run into each output given (every one may be null).
std::int16_t GetRuleContext(std::uint32_t* reportedRecord, std::uint32_t* templatePage,
                            std::uint32_t* spreadOfPage, StringPtr ruleName,
                            std::uint32_t* pageNumber, std::uint32_t* spreadNumber,
                            std::int32_t* runMode, UIDRef* frame, std::uint32_t* sequenceNumber,
                            StringPtr extractionRecord, StringPtr key, StringPtr searchCriteria,
                            StringPtr styleRecord);
// Whether a rule of that name exists for the current definition.
bool IsRuleNameDefined(ConstStr255Param name);
bool IsRulesModulePresent();
// Tells the module that every page of the document lost its rules information.
void RulesClearPages(IDocument* document);
