// The plug-in's three selection suites. Each interface is implemented twice: abstract on
// the host's selection manager, where callers find it (links/suite_forwarding.h forwards
// each operation to the concrete suites the selection offers), and concrete on each kind of
// selection target that holds text, table cells or frames.
//
// The operations keep their slot order: callers and the concrete suites rely on it.
// Unless an operation says otherwise its last int16 is the incoming error, returned at once
// when non-zero.
#pragma once

#include <cstdint>

#include "core/plugin_ids.h"
#include "host/base/k2_vector.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/object/ipm_unknown.h"
#include "host/text/text_types.h"

// Sets the contract between callers and the selection for work on links, tags and attribute
// records, in three interfaces that differ in how they name their target: a start and length in
// text, a GridArea of cells, or a UIDList of page items. GetTextRange, GetCells and
// GetTargetFrames supply those values, and the operations take them back as arguments. An
// operation that takes err hands a non-zero one straight back, so calls can be chained and the
// first failure survives to the end. Records travel by pointer or reference only, which is why
// forward declarations are enough here.
struct ActionFrameAttrRec;
struct dbLinkRec;
struct lorrinTagRec;
struct tagDataRec;
struct VarTableAttrRec;
class IPanelControlData;

// The host's 16-bit boolean.
using bool16 = std::int16_t;

// The operations take a start and length but no story, so a range has meaning only for the
// selection it was read from.
class IVORASuiteText : public IPMUnknown {
 public:
  // The ID that an InterfacePtr asks for under UseDefaultIID. The abstract and the concrete
  // implementation answer to the same one; the object that is queried decides which of them is
  // found.
  static constexpr InterfaceID kDefaultIID = IID_IVORASUITETEXT;

  virtual bool16 CanApplyToText() const = 0;
  // All three parameters are outputs. No error comes in, so a caller with a pending error has to
  // test it before this call.
  virtual std::int32_t GetTextRange(std::int32_t& start, std::int32_t& length, UIDRef& story) = 0;
  // start and length are references here: the trimmed range replaces the caller's values, so keep
  // a copy if the old range is still needed.
  virtual std::int16_t TrimTextRange(std::int32_t& start, std::int32_t& length, std::int16_t select,
                                     std::int16_t err) = 0;
  // The range goes in by value and the resulting one comes back in outStart and outLength, so a
  // caller may pass the same two variables for both.
  virtual std::int16_t InsertLink(std::int32_t start, std::int32_t length, const PMString* text,
                                  std::int16_t select, const dbLinkRec* link,
                                  std::int32_t& outStart, std::int32_t& outLength,
                                  std::int16_t err) = 0;
  // select is 32 bits wide in this operation and 16 in the others of this suite. An implementation
  // that declares it as int16 does not override this slot.
  virtual std::int16_t InsertLinkSequence(std::int32_t start, std::int32_t length,
                                          std::int32_t select, const dbLinkRec* link,
                                          std::int32_t mode, std::int32_t keyItem,
                                          std::int32_t linkItem, std::int16_t err) = 0;
  virtual std::int16_t GetLink(std::int32_t start, std::int32_t length, std::int16_t select,
                               dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                               std::int16_t err) = 0;
  // Has the same parameter list as GetLink and GetPreviousLink, so a call to the wrong one of the
  // three still compiles.
  virtual std::int16_t GetNextLink(std::int32_t start, std::int32_t length, std::int16_t select,
                                   dbLinkRec* link, std::int32_t& outStart, std::int32_t& outLength,
                                   std::int16_t err) = 0;
  virtual std::int16_t GetPreviousLink(std::int32_t start, std::int32_t length, std::int16_t select,
                                       dbLinkRec* link, std::int32_t& outStart,
                                       std::int32_t& outLength, std::int16_t err) = 0;
  virtual std::int16_t RemoveTagsAt(std::int32_t start, std::int32_t length, std::int16_t select,
                                    std::int16_t err) = 0;
  virtual std::int16_t PullRange(std::int32_t start, std::int32_t length, std::int16_t select,
                                 std::int16_t err) = 0;
  // rec is not const although the record is the input, so a caller cannot count on getting it back
  // unchanged.
  virtual std::int16_t SetVarTableAttrRec(std::int32_t start, std::int32_t length,
                                          std::int16_t select, VarTableAttrRec* rec,
                                          std::int16_t err) = 0;
  virtual std::int16_t GetVarTableAttrRec(std::int32_t start, std::int32_t length,
                                          std::int16_t select, VarTableAttrRec* rec,
                                          std::int16_t err) = 0;
  virtual std::int16_t ClearVarTableAttrRec(std::int32_t start, std::int32_t length,
                                            std::int16_t select, std::int16_t err) = 0;
  // request: a length-prefixed key-change request.
  virtual std::int16_t ChangeKeys(std::int32_t start, std::int32_t length, std::int16_t select,
                                  unsigned char* request, std::int16_t err) = 0;
  virtual std::int16_t RemoveLinks(std::int32_t start, std::int32_t length, std::int16_t select,
                                   std::int16_t err) = 0;
  virtual std::int16_t ProofRange(std::int32_t start, std::int32_t length, std::int16_t select,
                                  std::int16_t err) = 0;
  // No incoming error.
  virtual std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) = 0;
  // The result is a kind and not an error code: the concrete suites answer 2, so a caller must not
  // take non-zero for failure.
  virtual std::int32_t GetPanelKind(IPanelControlData* panel) = 0;
};

// The counterpart for table cells. The operations take the GridArea by value, so nothing an
// implementation does to it reaches the caller; only GetCells writes to the caller's area.
class IVORASuiteTable : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORASUITETABLE;

  virtual bool16 CanApplyToTable() const = 0;
  virtual std::int32_t GetCells(GridArea& cells) = 0;
  virtual std::int16_t InsertLink(GridArea cells, std::int16_t select, const dbLinkRec* link,
                                  std::int32_t& outStart, std::int32_t& outLength,
                                  std::int16_t err) = 0;
  // select is 16 bits wide here, unlike in the text suite's operation of the same name, so the two
  // signatures are not interchangeable.
  virtual std::int16_t InsertLinkSequence(GridArea cells, std::int16_t select,
                                          const dbLinkRec* link, std::int32_t mode,
                                          std::int32_t keyColumn, std::int32_t linkColumn,
                                          std::int16_t err) = 0;
  // The target is given in cells, but the answer comes back as a start and length, the form in
  // which GetCellDataTag takes its position.
  virtual std::int16_t GetLink(GridArea cells, std::int16_t select, dbLinkRec* link,
                               std::int32_t& outStart, std::int32_t& outLength,
                               std::int16_t err) = 0;
  // No incoming error; data receives a new copy of the tag's data, which the caller frees.
  virtual std::int32_t GetCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                                      std::int16_t select, unsigned char** data,
                                      std::int32_t& outStart, std::int32_t& outLength) = 0;
  // The last int16 is select, as in GetCellDataTag, and not an incoming error: test a pending
  // error before the call.
  virtual std::int32_t GetOtherCellDataTag(tagDataRec& tag, std::int32_t start, std::int32_t length,
                                           std::int16_t select, unsigned char** data,
                                           std::int32_t& outStart, std::int32_t& outLength) = 0;
  virtual std::int16_t RemoveLinks(GridArea cells, std::int16_t select, std::int16_t err) = 0;
  virtual std::int16_t PullCells(GridArea cells, std::int16_t select, std::int16_t err) = 0;
  virtual std::int16_t SetVarTableAttrRec(GridArea cells, std::int16_t select, VarTableAttrRec* rec,
                                          std::int16_t err) = 0;
  virtual std::int16_t GetVarTableAttrRec(GridArea cells, std::int16_t select, VarTableAttrRec* rec,
                                          std::int16_t err) = 0;
  virtual std::int16_t ClearVarTableAttrRec(GridArea cells, std::int16_t select,
                                            std::int16_t err) = 0;
  virtual std::int16_t ChangeKeys(GridArea cells, std::int16_t select, unsigned char* request,
                                  std::int16_t err) = 0;
  virtual std::int16_t ProofCells(GridArea cells, std::int16_t select, std::int16_t err) = 0;
  // No size goes with data, so an implementation has to learn its extent from the tag or from the
  // data itself.
  virtual std::int32_t InsertDataTag(tagDataRec& tag, unsigned char* data) = 0;
  virtual std::int32_t GetPanelKind(IPanelControlData* panel) = 0;
};

// The counterpart for page items. A UIDList holds the UIDs of one database, so the items of a call
// all belong to the same document.
class IVORASuiteFrame : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORASUITEFRAME;

  virtual bool16 HasTaggedFrames() const = 0;
  virtual std::int32_t SetFrameTagName(const PMString& name) = 0;
  virtual bool16 CanApplyFrameTag() const = 0;
  // Each concrete suite adds its names; no result.
  virtual void GetFrameTagNames(K2Vector<PMString>& names) = 0;
  // keepGroups is the last int16 but no incoming error; a non-zero value is an option and does not
  // end the call early.
  virtual std::int32_t GetTargetFrames(UIDList& frames, std::int16_t keepGroups) = 0;
  virtual std::int16_t SetLink(UIDList items, std::int16_t select, const dbLinkRec* link,
                               std::int16_t err) = 0;
  // There is no outStart or outLength as in the other two suites: the record is the only output
  // besides the result.
  virtual std::int16_t GetLink(UIDList items, std::int16_t select, dbLinkRec* link,
                               std::int16_t err) = 0;
  virtual std::int16_t GetNextLink(UIDList items, std::int16_t select, dbLinkRec* link,
                                   std::int16_t err) = 0;
  virtual std::int16_t GetPreviousLink(UIDList items, std::int16_t select, dbLinkRec* link,
                                       std::int16_t err) = 0;
  virtual std::int16_t RemoveLinks(UIDList items, std::int16_t select, std::int16_t err) = 0;
  virtual std::int16_t PullFrames(UIDList items, std::int16_t select, std::int16_t err) = 0;
  virtual std::int16_t ChangeKeys(UIDList items, std::int16_t select, unsigned char* request,
                                  std::int16_t err) = 0;
  virtual std::int16_t ProofFrames(UIDList items, std::int16_t select, std::int16_t err) = 0;
  // Chart tags have a record type of their own, so they cannot be mixed up with links at compile
  // time. It is const here and writable in the three getters.
  virtual std::int16_t SetChartTag(UIDList items, std::int16_t select, const lorrinTagRec* tag,
                                   std::int16_t err) = 0;
  virtual std::int16_t GetChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                   std::int16_t err) = 0;
  virtual std::int16_t GetNextChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                       std::int16_t err) = 0;
  virtual std::int16_t GetPreviousChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                           std::int16_t err) = 0;
  virtual std::int16_t RemoveChartTags(UIDList items, std::int16_t select, std::int16_t err) = 0;
  virtual std::int16_t SetActionFrameAttrRec(UIDList items, std::int16_t select,
                                             ActionFrameAttrRec* rec, std::int16_t err) = 0;
  virtual std::int16_t GetActionFrameAttrRec(UIDList items, std::int16_t select,
                                             ActionFrameAttrRec* rec, std::int16_t err) = 0;
  virtual std::int16_t ClearActionFrameAttrRec(UIDList items, std::int16_t select,
                                               std::int16_t err) = 0;

 protected:
  // Protected, so code that holds a pointer to this interface cannot delete it; the host's
  // reference count ends its life through Release.
  ~IVORASuiteFrame() override = default;
};
