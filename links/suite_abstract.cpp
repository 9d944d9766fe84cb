// The abstract selection suites, on the host's selection manager: every operation goes to
// the concrete suites of the selection (links/suite_forwarding.h).
#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "host/object/cpm_unknown.h"
#include "links/selection_suites.h"
#include "links/suite_forwarding.h"

namespace {

// Carries each call made on the selection manager to the suites of whatever is selected, and does
// no work on text, cells or frames itself. The three classes are built alike: a method names the
// matching member of its interface and hands its arguments to a SuiteForwarder made for that one
// call. What a method chooses is the kind of forwarding: Query for the bool16 tests, Command where
// the result is an error, CommandKeepingError where a non-zero answer is no failure, and Each
// where there is no result. Answers return through the caller's references and pointers, so the
// classes keep no data of their own.
class VORASuiteTextASB : public CPMUnknown<IVORASuiteText> {
 public:
  // The boss goes to CPMUnknown, which ties this interface's lifetime and its queries to the
  // object it is aggregated on.
  explicit VORASuiteTextASB(IPMUnknown* boss) : CPMUnknown<IVORASuiteText>(boss) {}

  bool16 CanApplyToText() const override {
    // A test changes nothing, so it goes through Query and not through Command, which is kept for
    // operations that answer with an error.
    return Forward().Query(&IVORASuiteText::CanApplyToText);
  }
  std::int32_t GetTextRange(std::int32_t& start, std::int32_t& length, UIDRef& story) override {
    // These are the caller's own references. Local copies at this point would leave the caller
    // without the range and the story.
    return Forward().Command(&IVORASuiteText::GetTextRange, start, length, story);
  }
  std::int16_t TrimTextRange(std::int32_t& start, std::int32_t& length, std::int16_t select,
                             std::int16_t err) override {
    // err is passed on without a test in this layer. By the contract of the suites an incoming
    // -1018 comes back as -1018 and the range stays as it was.
    return Forward().Command(&IVORASuiteText::TrimTextRange, start, length, select, err);
  }
  std::int16_t InsertLink(std::int32_t start, std::int32_t length, const PMString* text,
                          std::int16_t select, const dbLinkRec* link, std::int32_t& outStart,
                          std::int32_t& outLength, std::int16_t err) override {
    // The arguments must follow the member's parameter order exactly. start, length, outStart and
    // outLength are all int32, so the compiler would not notice two of them swapped.
    return Forward().Command(&IVORASuiteText::InsertLink, start, length, text, select, link,
                             outStart, outLength, err);
  }
  std::int16_t InsertLinkSequence(std::int32_t start, std::int32_t length, std::int32_t select,
                                  const dbLinkRec* link, std::int32_t mode, std::int32_t keyItem,
                                  std::int32_t linkItem, std::int16_t err) override {
    // select has to stay 32 bits wide on its way through: cut down to int16, a value of 65536
    // would arrive as 0.
    return Forward().Command(&IVORASuiteText::InsertLinkSequence, start, length, select, link, mode,
                             keyItem, linkItem, err);
  }
  std::int16_t GetLink(std::int32_t start, std::int32_t length, std::int16_t select,
                       dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                       std::int16_t err) override {
    // link is the caller's record, handed on by address, so the answer is written in place and
    // nothing has to be copied back.
    return Forward().Command(&IVORASuiteText::GetLink, start, length, select, link, outStart,
                             outLength, err);
  }
  std::int16_t GetNextLink(std::int32_t start, std::int32_t length, std::int16_t select,
                           dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                           std::int16_t err) override {
    // The member pointer is all that separates this body from those of GetLink and
    // GetPreviousLink. The three have the same type, so a wrong name compiles and walks the wrong
    // way.
    return Forward().Command(&IVORASuiteText::GetNextLink, start, length, select, link, outStart,
                             outLength, err);
  }
  std::int16_t GetPreviousLink(std::int32_t start, std::int32_t length, std::int16_t select,
                               dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                               std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::GetPreviousLink, start, length, select, link,
                             outStart, outLength, err);
  }
  std::int16_t RemoveTagsAt(std::int32_t start, std::int32_t length, std::int16_t select,
                            std::int16_t err) override {
    // RemoveTagsAt, PullRange, ClearVarTableAttrRec, RemoveLinks and ProofRange share one type.
    // After copying a body check the name, since the compiler accepts any of the five.
    return Forward().Command(&IVORASuiteText::RemoveTagsAt, start, length, select, err);
  }
  std::int16_t PullRange(std::int32_t start, std::int32_t length, std::int16_t select,
                         std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::PullRange, start, length, select, err);
  }
  std::int16_t SetVarTableAttrRec(std::int32_t start, std::int32_t length, std::int16_t select,
                                  VarTableAttrRec* rec, std::int16_t err) override {
    // Set and Get have the same type too. With the names exchanged, the caller's record would be
    // overwritten instead of stored.
    return Forward().Command(&IVORASuiteText::SetVarTableAttrRec, start, length, select, rec, err);
  }
  std::int16_t GetVarTableAttrRec(std::int32_t start, std::int32_t length, std::int16_t select,
                                  VarTableAttrRec* rec, std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::GetVarTableAttrRec, start, length, select, rec, err);
  }
  std::int16_t ClearVarTableAttrRec(std::int32_t start, std::int32_t length, std::int16_t select,
                                    std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::ClearVarTableAttrRec, start, length, select, err);
  }
  std::int16_t ChangeKeys(std::int32_t start, std::int32_t length, std::int16_t select,
                          unsigned char* request, std::int16_t err) override {
    // request goes on as the same writable buffer and not as a copy, so a change made to it by a
    // concrete suite is visible to the caller.
    return Forward().Command(&IVORASuiteText::ChangeKeys, start, length, select, request, err);
  }
  std::int16_t RemoveLinks(std::int32_t start, std::int32_t length, std::int16_t select,
                           std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::RemoveLinks, start, length, select, err);
  }
  std::int16_t ProofRange(std::int32_t start, std::int32_t length, std::int16_t select,
                          std::int16_t err) override {
    return Forward().Command(&IVORASuiteText::ProofRange, start, length, select, err);
  }
  std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) override {
    // No error comes in here, but the int32 result is still an error code, hence Command as for
    // the other operations.
    return Forward().Command(&IVORASuiteText::InsertDataTag, tag, data);
  }
  // The concrete suites answer 2, which is no failure: the step it runs in stands.
  std::int32_t GetPanelKind(IPanelControlData* panel) override {
    // Under plain Command the answer 2 would count as an error code of the step.
    return Forward().CommandKeepingError(&IVORASuiteText::GetPanelKind, panel);
  }

 private:
  // Builds a new forwarder for each call, so nothing about the selection is carried from one call
  // to the next. It is const because the const tests need it too, and so it starts from a const
  // pointer to this interface.
  SuiteForwarder<IVORASuiteText> Forward() const { return SuiteForwarder<IVORASuiteText>(this); }
};

// The same forwarding for table cells. An operation added to the interface needs its override here
// as well; without it the class stays abstract and cannot be created.
class VORASuiteTableASB : public CPMUnknown<IVORASuiteTable> {
 public:
  explicit VORASuiteTableASB(IPMUnknown* boss) : CPMUnknown<IVORASuiteTable>(boss) {}

  bool16 CanApplyToTable() const override {
    return Forward().Query(&IVORASuiteTable::CanApplyToTable);
  }
  std::int32_t GetCells(GridArea& cells) override {
    // cells is the caller's area and is filled in place; the operations below get a GridArea by
    // value instead.
    return Forward().Command(&IVORASuiteTable::GetCells, cells);
  }
  std::int16_t InsertLink(GridArea cells, std::int16_t select, const dbLinkRec* link,
                          std::int32_t& outStart, std::int32_t& outLength,
                          std::int16_t err) override {
    // cells is this call's own copy, while outStart and outLength still refer to the caller's
    // variables.
    return Forward().Command(&IVORASuiteTable::InsertLink, cells, select, link, outStart, outLength,
                             err);
  }
  std::int16_t InsertLinkSequence(GridArea cells, std::int16_t select, const dbLinkRec* link,
                                  std::int32_t mode, std::int32_t keyColumn,
                                  std::int32_t linkColumn, std::int16_t err) override {
    // mode, keyColumn and linkColumn are three int32 in a row, so only their order tells them
    // apart.
    return Forward().Command(&IVORASuiteTable::InsertLinkSequence, cells, select, link, mode,
                             keyColumn, linkColumn, err);
  }
  std::int16_t GetLink(GridArea cells, std::int16_t select, dbLinkRec* link, std::int32_t& outStart,
                       std::int32_t& outLength, std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::GetLink, cells, select, link, outStart, outLength,
                             err);
  }
  std::int32_t GetCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                              std::int16_t select, unsigned char** data, std::int32_t& outStart,
                              std::int32_t& outLength) override {
    // data is the address of the caller's pointer. The new copy is stored through it, and this
    // layer neither keeps nor frees that copy, so the duty to free it stays with the caller.
    return Forward().Command(&IVORASuiteTable::GetCellDataTag, tag, start, length, select, data,
                             outStart, outLength);
  }
  std::int32_t GetOtherCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                                   std::int16_t select, unsigned char** data,
                                   std::int32_t& outStart, std::int32_t& outLength) override {
    // Differs from GetCellDataTag in the member pointer alone; both have the same type.
    return Forward().Command(&IVORASuiteTable::GetOtherCellDataTag, tag, start, length, select,
                             data, outStart, outLength);
  }
  std::int16_t RemoveLinks(GridArea cells, std::int16_t select, std::int16_t err) override {
    // select and err are neighbours of the same type. Swapped, a select of 1 with an err of 0
    // would arrive as an incoming error 1, and the operation would return 1 without doing
    // anything.
    return Forward().Command(&IVORASuiteTable::RemoveLinks, cells, select, err);
  }
  std::int16_t PullCells(GridArea cells, std::int16_t select, std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::PullCells, cells, select, err);
  }
  std::int16_t SetVarTableAttrRec(GridArea cells, std::int16_t select, VarTableAttrRec* rec,
                                  std::int16_t err) override {
    // rec is passed by address, and the same pointer type serves for reading, so the member name
    // alone decides which way the data goes.
    return Forward().Command(&IVORASuiteTable::SetVarTableAttrRec, cells, select, rec, err);
  }
  std::int16_t GetVarTableAttrRec(GridArea cells, std::int16_t select, VarTableAttrRec* rec,
                                  std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::GetVarTableAttrRec, cells, select, rec, err);
  }
  std::int16_t ClearVarTableAttrRec(GridArea cells, std::int16_t select,
                                    std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::ClearVarTableAttrRec, cells, select, err);
  }
  std::int16_t ChangeKeys(GridArea cells, std::int16_t select, unsigned char* request,
                          std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::ChangeKeys, cells, select, request, err);
  }
  std::int16_t ProofCells(GridArea cells, std::int16_t select, std::int16_t err) override {
    return Forward().Command(&IVORASuiteTable::ProofCells, cells, select, err);
  }
  std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) override {
    return Forward().Command(&IVORASuiteTable::InsertDataTag, tag, data);
  }
  // As the text suite's.
  std::int32_t GetPanelKind(IPanelControlData* panel) override {
    // Needs the error-keeping form for the same reason as in the text suite; the two must be
    // changed together.
    return Forward().CommandKeepingError(&IVORASuiteTable::GetPanelKind, panel);
  }

 private:
  SuiteForwarder<IVORASuiteTable> Forward() const { return SuiteForwarder<IVORASuiteTable>(this); }
};

// The same forwarding for page items, and the one class of the three with an operation that has no
// result to combine.
class VORASuiteFrameASB : public CPMUnknown<IVORASuiteFrame> {
 public:
  explicit VORASuiteFrameASB(IPMUnknown* boss) : CPMUnknown<IVORASuiteFrame>(boss) {}

  bool16 HasTaggedFrames() const override {
    // The answer is a bool16, where non-zero means yes; through Command it would be read as an
    // error.
    return Forward().Query(&IVORASuiteFrame::HasTaggedFrames);
  }
  std::int32_t SetFrameTagName(const PMString& name) override {
    return Forward().Command(&IVORASuiteFrame::SetFrameTagName, name);
  }
  bool16 CanApplyFrameTag() const override {
    return Forward().Query(&IVORASuiteFrame::CanApplyFrameTag);
  }
  void GetFrameTagNames(K2Vector<PMString>& names) override {
    // All concrete suites get the same vector and add to it. It is not emptied or searched for
    // duplicates here, so names already in it stay and a name added twice appears twice.
    Forward().Each(&IVORASuiteFrame::GetFrameTagNames, names);
  }
  std::int32_t GetTargetFrames(UIDList& frames, std::int16_t keepGroups) override {
    // frames is filled in place. keepGroups is passed as an ordinary argument and has no part in
    // the error handling.
    return Forward().Command(&IVORASuiteFrame::GetTargetFrames, frames, keepGroups);
  }
  std::int16_t SetLink(UIDList items, std::int16_t select, const dbLinkRec* link,
                       std::int16_t err) override {
    // items is a by-value copy of the caller's list, so a concrete suite cannot alter the list the
    // caller goes on to use.
    return Forward().Command(&IVORASuiteFrame::SetLink, items, select, link, err);
  }
  std::int16_t GetLink(UIDList items, std::int16_t select, dbLinkRec* link,
                       std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetLink, items, select, link, err);
  }
  std::int16_t GetNextLink(UIDList items, std::int16_t select, dbLinkRec* link,
                           std::int16_t err) override {
    // As in the text suite, the next and previous forms have GetLink's type, so the member name
    // needs a check after any copying.
    return Forward().Command(&IVORASuiteFrame::GetNextLink, items, select, link, err);
  }
  std::int16_t GetPreviousLink(UIDList items, std::int16_t select, dbLinkRec* link,
                               std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetPreviousLink, items, select, link, err);
  }
  std::int16_t RemoveLinks(UIDList items, std::int16_t select, std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::RemoveLinks, items, select, err);
  }
  std::int16_t PullFrames(UIDList items, std::int16_t select, std::int16_t err) override {
    // RemoveLinks, PullFrames, ProofFrames, RemoveChartTags and ClearActionFrameAttrRec share one
    // type, so a mistaken name here could remove links where a pull was asked for.
    return Forward().Command(&IVORASuiteFrame::PullFrames, items, select, err);
  }
  std::int16_t ChangeKeys(UIDList items, std::int16_t select, unsigned char* request,
                          std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::ChangeKeys, items, select, request, err);
  }
  std::int16_t ProofFrames(UIDList items, std::int16_t select, std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::ProofFrames, items, select, err);
  }
  std::int16_t SetChartTag(UIDList items, std::int16_t select, const lorrinTagRec* tag,
                           std::int16_t err) override {
    // tag is const on the way in; the three getters below need a writable record, so passing this
    // pointer to one of them would not compile.
    return Forward().Command(&IVORASuiteFrame::SetChartTag, items, select, tag, err);
  }
  std::int16_t GetChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                           std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetChartTag, items, select, tag, err);
  }
  std::int16_t GetNextChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                               std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetNextChartTag, items, select, tag, err);
  }
  std::int16_t GetPreviousChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                   std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetPreviousChartTag, items, select, tag, err);
  }
  std::int16_t RemoveChartTags(UIDList items, std::int16_t select, std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::RemoveChartTags, items, select, err);
  }
  std::int16_t SetActionFrameAttrRec(UIDList items, std::int16_t select, ActionFrameAttrRec* rec,
                                     std::int16_t err) override {
    // rec is writable for both Set and Get, so unlike the chart tags the compiler gives no help
    // against exchanging the two.
    return Forward().Command(&IVORASuiteFrame::SetActionFrameAttrRec, items, select, rec, err);
  }
  std::int16_t GetActionFrameAttrRec(UIDList items, std::int16_t select, ActionFrameAttrRec* rec,
                                     std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::GetActionFrameAttrRec, items, select, rec, err);
  }
  std::int16_t ClearActionFrameAttrRec(UIDList items, std::int16_t select,
                                       std::int16_t err) override {
    return Forward().Command(&IVORASuiteFrame::ClearActionFrameAttrRec, items, select, err);
  }

 private:
  // The template argument must be this class's own interface, since the member pointers given to
  // the forwarder belong to it.
  SuiteForwarder<IVORASuiteFrame> Forward() const { return SuiteForwarder<IVORASuiteFrame>(this); }
};

}  // namespace

// Each macro ties a class to the implementation ID under which the host creates it, using the
// constructor that takes the boss. The ID has to match the one in the plug-in's boss definitions,
// or the interface is not found at run time. The macros stand outside the unnamed namespace but
// must stay in this file, the only place where the class names are visible.
CREATE_PMINTERFACE(VORASuiteTextASB, kVORASuiteTextASBImpl)
CREATE_PMINTERFACE(VORASuiteTableASB, kVORASuiteTableASBImpl)
CREATE_PMINTERFACE(VORASuiteFrameASB, kVORASuiteFrameASBImpl)
