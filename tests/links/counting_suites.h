// Counting selection suites for tests: the three suite interfaces on one test target class,
// each call logged and answered with its object's result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/object/cpm_unknown.h"
#include "host/object/host_object.h"
#include "host/session/session.h"
#include "host/testing/test_session.h"
#include "host/text/text_model.h"
#include "links/selection_suites.h"

namespace counting_suites {

// --- counting suites: each call is logged as "name Operation", the first command-form
// call of a walk writes an "x" into the story (so a rollback shows), and each answers its
// object's result ---------------------------------------------------------------------------

struct Counting {
  // The address of the host object that carries the suites, used only for comparison and not
  // owned. It must be refreshed when the object is recreated, or its calls go unmatched.
  const void* object;
  std::string name;
  // Serves the CanApply queries and the operations alike: 1 makes a query answer true and an
  // operation return 1, while 0 means false for the one and 0 for the other.
  std::int32_t result = 0;
};
// A static inside an inline function is one instance for the whole program, even when several test
// sources include this header. Entries stay until a test clears them, so leftovers of an earlier
// test would still be matched.
inline std::vector<Counting>& Objects() {
  static std::vector<Counting> objects;
  return objects;
}
// Holds the calls of all suites in one sequence, so a test can compare the order in which objects
// were visited, not just how often.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
// Must name a real story before a changing call reaches a listed object, because Hit() uses the
// story's command interface straight away.
inline UIDRef& Story() {
  static UIDRef story;
  return story;
}

// The core of every suite below. It finds the entry for the suite's object, logs the call, writes
// into the story if asked to and returns the entry's result. With entries A and B, one RemoveLinks
// on each logs "A RemoveLinks", "B RemoveLinks" and leaves "xx" at the start of the story.
inline std::int32_t Hit(const IPMUnknown* suite, const char* operation, bool changes = true) {
  for (const Counting& counting : Objects()) {
    // Identity is that of the object, not of the interface, so one entry covers the text, table
    // and frame suites of the same target. With two entries for one object only the first counts.
    if (counting.object != HostObject::Of(suite)) continue;
    Calls().push_back(counting.name + " " + operation);
    if (changes) {
      InterfacePtr<ITextModelCmds> commands = InstantiateUID<ITextModelCmds>(Story());
      // Each changing call inserts at position 0, so the number of leading "x" characters equals
      // the number of changes that were not rolled back.
      InterfacePtr<ICommand> insert(commands->InsertCmd(0, WideString(u"x")));
      CmdUtils::ProcessCommand(insert.get());
    }
    // Returned after the write, so a call that reports an error has already changed the story and
    // a caller's rollback has something to undo.
    return counting.result;
  }
  // An object without an entry leaves no log line and no "x". Its CanApply queries answer false,
  // as 0 is converted to bool16.
  return 0;
}
// For methods that return 16 bits: results have to fit, as 70000 would come back as 4464.
inline std::int16_t Hit16(const IPMUnknown* suite, const char* operation) {
  return static_cast<std::int16_t>(Hit(suite, operation));
}

// The parameters are mostly unnamed because the suite ignores them: what a call returns depends on
// the object's entry, not on the arguments.
class CountingText : public CPMUnknown<IVORASuiteText> {
 public:
  explicit CountingText(IPMUnknown* boss) : CPMUnknown<IVORASuiteText>(boss) {}
  bool16 CanApplyToText() const override {
    // A query passes false, so asking whether a suite applies is logged but leaves the story as it
    // was.
    return static_cast<bool16>(Hit(this, "CanApplyToText", false));
  }
  // Reads start and moves it on by 10, so the next suite reads what this one wrote.
  std::int32_t GetTextRange(std::int32_t& start, std::int32_t&, UIDRef&) override {
    // Logged before the lookup, so it appears even for an object without an entry. With start at 5
    // and two listed suites A and B, the log reads "read 5", "A GetTextRange", "read 15", "B
    // GetTextRange", which proves that one variable was passed along.
    Calls().push_back("read " + std::to_string(start));
    start += 10;
    return Hit(this, "GetTextRange");
  }
  // Unlike GetTextRange, this leaves the range it gets by reference untouched.
  std::int16_t TrimTextRange(std::int32_t&, std::int32_t&, std::int16_t, std::int16_t) override {
    return Hit16(this, "TrimTextRange");
  }
  // The two output positions are not written, so the caller keeps the values it passed in.
  std::int16_t InsertLink(std::int32_t, std::int32_t, const PMString*, std::int16_t,
                          const dbLinkRec*, std::int32_t&, std::int32_t&, std::int16_t) override {
    return Hit16(this, "InsertLink");
  }
  std::int16_t InsertLinkSequence(std::int32_t, std::int32_t, std::int32_t, const dbLinkRec*,
                                  std::int32_t, std::int32_t, std::int32_t, std::int16_t) override {
    return Hit16(this, "InsertLinkSequence");
  }
  // Getters use the changing form as well: they write an "x" although their name suggests reading,
  // so a rollback around them can be observed too. The link record is not filled.
  std::int16_t GetLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                       std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  std::int16_t GetNextLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                           std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetNextLink");
  }
  std::int16_t GetPreviousLink(std::int32_t, std::int32_t, std::int16_t, dbLinkRec*, std::int32_t&,
                               std::int32_t&, std::int16_t) override {
    return Hit16(this, "GetPreviousLink");
  }
  std::int16_t RemoveTagsAt(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveTagsAt");
  }
  std::int16_t PullRange(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullRange");
  }
  // Shares its operation name with the method of the table suite; when one object carries both,
  // the log alone does not tell which of the two was called.
  std::int16_t SetVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t, VarTableAttrRec*,
                                  std::int16_t) override {
    return Hit16(this, "SetVarTableAttrRec");
  }
  std::int16_t GetVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t, VarTableAttrRec*,
                                  std::int16_t) override {
    return Hit16(this, "GetVarTableAttrRec");
  }
  std::int16_t ClearVarTableAttrRec(std::int32_t, std::int32_t, std::int16_t,
                                    std::int16_t) override {
    return Hit16(this, "ClearVarTableAttrRec");
  }
  std::int16_t ChangeKeys(std::int32_t, std::int32_t, std::int16_t, unsigned char*,
                          std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t RemoveLinks(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t ProofRange(std::int32_t, std::int32_t, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofRange");
  }
  // Returns 32 bits, so the result passes through Hit() without narrowing.
  std::int32_t InsertDataTag(tagDataRec&, unsigned char*) override {
    return Hit(this, "InsertDataTag");
  }
  // The 2 keeps the answer apart from a bare result: an entry with result 1 gives 3, and an object
  // without an entry gives 2.
  std::int32_t GetPanelKind(IPanelControlData*) override { return 2 + Hit(this, "GetPanelKind"); }
};

// The table counterpart of CountingText. Cells travel as a GridArea in place of a start and an
// end.
class CountingTable : public CPMUnknown<IVORASuiteTable> {
 public:
  explicit CountingTable(IPMUnknown* boss) : CPMUnknown<IVORASuiteTable>(boss) {}
  bool16 CanApplyToTable() const override {
    return static_cast<bool16>(Hit(this, "CanApplyToTable", false));
  }
  std::int32_t GetCells(GridArea& cells) override {
    // Only the top row moves, by 10 a call: an area starting at row 0 is logged as "read 0" and
    // the next suite logs "read 10". The other edges stay, so the area is a trace of the calls and
    // not a meaningful selection.
    Calls().push_back("read " + std::to_string(cells.topRow));
    cells.topRow += 10;
    return Hit(this, "GetCells");
  }
  // From here on the area comes by value, so nothing a suite does to it could reach the caller;
  // only GetCells takes a reference.
  std::int16_t InsertLink(GridArea, std::int16_t, const dbLinkRec*, std::int32_t&, std::int32_t&,
                          std::int16_t) override {
    return Hit16(this, "InsertLink");
  }
  std::int16_t InsertLinkSequence(GridArea, std::int16_t, const dbLinkRec*, std::int32_t,
                                  std::int32_t, std::int32_t, std::int16_t) override {
    return Hit16(this, "InsertLinkSequence");
  }
  std::int16_t GetLink(GridArea, std::int16_t, dbLinkRec*, std::int32_t&, std::int32_t&,
                       std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  // Neither the tag, the data pointer nor the positions are set, so a caller must give them a
  // defined value before the call.
  std::int32_t GetCellDataTag(tagDataRec&, std::int32_t, std::int32_t, std::int16_t,
                              unsigned char**, std::int32_t&, std::int32_t&) override {
    return Hit(this, "GetCellDataTag");
  }
  // Logged under its own name, so a test can tell which of the two tag lookups was chosen.
  std::int32_t GetOtherCellDataTag(tagDataRec&, std::int32_t, std::int32_t, std::int16_t,
                                   unsigned char**, std::int32_t&, std::int32_t&) override {
    return Hit(this, "GetOtherCellDataTag");
  }
  std::int16_t RemoveLinks(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t PullCells(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullCells");
  }
  std::int16_t SetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec*, std::int16_t) override {
    return Hit16(this, "SetVarTableAttrRec");
  }
  std::int16_t GetVarTableAttrRec(GridArea, std::int16_t, VarTableAttrRec*, std::int16_t) override {
    return Hit16(this, "GetVarTableAttrRec");
  }
  std::int16_t ClearVarTableAttrRec(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "ClearVarTableAttrRec");
  }
  std::int16_t ChangeKeys(GridArea, std::int16_t, unsigned char*, std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t ProofCells(GridArea, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofCells");
  }
  std::int32_t InsertDataTag(tagDataRec&, unsigned char*) override {
    return Hit(this, "InsertDataTag");
  }
  // Same offset as in CountingText, and it also writes an "x", as the default for changes applies.
  std::int32_t GetPanelKind(IPanelControlData*) override { return 2 + Hit(this, "GetPanelKind"); }
};

// The frame counterpart, working on UID lists. Its two yes-or-no queries and the collection of tag
// names leave the story alone; the other calls write to it.
class CountingFrame : public CPMUnknown<IVORASuiteFrame> {
 public:
  explicit CountingFrame(IPMUnknown* boss) : CPMUnknown<IVORASuiteFrame>(boss) {}
  bool16 HasTaggedFrames() const override {
    return static_cast<bool16>(Hit(this, "HasTaggedFrames", false));
  }
  std::int32_t SetFrameTagName(const PMString&) override { return Hit(this, "SetFrameTagName"); }
  bool16 CanApplyFrameTag() const override {
    return static_cast<bool16>(Hit(this, "CanApplyFrameTag", false));
  }
  void GetFrameTagNames(K2Vector<PMString>& names) override {
    // Appended without a check for duplicates and before the lookup: a walk over two suites yields
    // "n" twice, which shows whether the caller merges the names or passes them through.
    names.push_back(PMString("n"));
    // The method returns nothing, so the entry's result is dropped and only the log line remains.
    Hit(this, "GetFrameTagNames", false);
  }
  std::int32_t GetTargetFrames(UIDList& frames, std::int16_t) override {
    // The length is logged before the append. Starting from an empty list, the first suite logs
    // "read 0" and adds UID 1, the next logs "read 1" and adds UID 2. The UIDs are mere counters
    // and need not name an item in the list's database.
    Calls().push_back("read " + std::to_string(frames.Length()));
    frames.Append(UID(frames.Length() + 1));
    return Hit(this, "GetTargetFrames");
  }
  // The list is a copy here, whereas GetTargetFrames extends the caller's own.
  std::int16_t SetLink(UIDList, std::int16_t, const dbLinkRec*, std::int16_t) override {
    return Hit16(this, "SetLink");
  }
  std::int16_t GetLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetLink");
  }
  std::int16_t GetNextLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetNextLink");
  }
  std::int16_t GetPreviousLink(UIDList, std::int16_t, dbLinkRec*, std::int16_t) override {
    return Hit16(this, "GetPreviousLink");
  }
  std::int16_t RemoveLinks(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveLinks");
  }
  std::int16_t PullFrames(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "PullFrames");
  }
  std::int16_t ChangeKeys(UIDList, std::int16_t, unsigned char*, std::int16_t) override {
    return Hit16(this, "ChangeKeys");
  }
  std::int16_t ProofFrames(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "ProofFrames");
  }
  std::int16_t SetChartTag(UIDList, std::int16_t, const lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "SetChartTag");
  }
  // The tag record is left as the caller passed it, so a test can check the walk and its result
  // but not any tag content.
  std::int16_t GetChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetChartTag");
  }
  std::int16_t GetNextChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetNextChartTag");
  }
  std::int16_t GetPreviousChartTag(UIDList, std::int16_t, lorrinTagRec*, std::int16_t) override {
    return Hit16(this, "GetPreviousChartTag");
  }
  std::int16_t RemoveChartTags(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "RemoveChartTags");
  }
  // The rule pointer is never read, so a null one does no harm in this suite.
  std::int16_t SetActionFrameAttrRec(UIDList, std::int16_t, ActionFrameAttrRec*,
                                     std::int16_t) override {
    return Hit16(this, "SetActionFrameAttrRec");
  }
  std::int16_t GetActionFrameAttrRec(UIDList, std::int16_t, ActionFrameAttrRec*,
                                     std::int16_t) override {
    return Hit16(this, "GetActionFrameAttrRec");
  }
  std::int16_t ClearActionFrameAttrRec(UIDList, std::int16_t, std::int16_t) override {
    return Hit16(this, "ClearActionFrameAttrRec");
  }
};

// The class and the implementations have distinct values, and each implementation number stands
// for exactly one suite in both the registration and the class definition below.
constexpr ClassID kCountingTargetBoss{0x7E570010};
constexpr ImplementationID kCountingTextImpl{0x7E570011};
constexpr ImplementationID kCountingTableImpl{0x7E570012};
constexpr ImplementationID kCountingFrameImpl{0x7E570013};

// Registers the three counting suites and the target class that carries them.
inline void RegisterCountingTarget(host::Session& session) {
  // The implementations are registered before the class whose interface table refers to them by
  // number.
  host::testing::RegisterTestImplementation<CountingText>(session, kCountingTextImpl);
  host::testing::RegisterTestImplementation<CountingTable>(session, kCountingTableImpl);
  host::testing::RegisterTestImplementation<CountingFrame>(session, kCountingFrameImpl);
  // Defined without a parent class, so the table lists just these three suites. All three sit on
  // one object, which is why a single entry in Objects() is enough for each target.
  session.Classes().Define(ClassDefinition{kCountingTargetBoss,
                                           kInvalidClass,
                                           "kCountingTargetBoss",
                                           {{IID_IVORASUITETEXT, kCountingTextImpl},
                                            {IID_IVORASUITETABLE, kCountingTableImpl},
                                            {IID_IVORASUITEFRAME, kCountingFrameImpl}}});
}

}  // namespace counting_suites
