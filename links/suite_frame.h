// The concrete frame suite, on the layout selection target, its selection extension and
// the frame-tag helper.
//
// An item is frame-tagged when its frame-tag data (0xC3B00) holds a name that is not
// empty; its tag name is that name. The variable-data chunk writes name the store after
// their command, so a name set here lasts until the item's next chunk write renames it.
#pragma once

#include <cstdint>

#include "host/base/k2_vector.h"
#include "host/base/pm_string.h"
#include "host/command/error_utils.h"
#include "host/db/uid_ref.h"
#include "host/layout/selection_extension.h"
#include "host/object/cpm_unknown.h"
#include "links/selection_suites.h"

class IHierarchy;
class ISubject;

// The two option values the frame suite asks the layout target's item list with.
inline constexpr std::int32_t kFrameSuiteItemListOption1 = 1;
inline constexpr std::int32_t kFrameSuiteItemListOption2 = 0;

// An action-frame record could not be stored.
inline constexpr std::int16_t kActionFrameStoreFailed = 375;

class VORAFrameTagHelper {
 public:
  virtual ~VORAFrameTagHelper() = default;
  virtual bool16 HasFrameTag(const UIDList& items) const;
  // The tag names of the tagged items, in list order, each once; answers the list's length.
  virtual std::int32_t CollectTagNames(const UIDList& items, K2Vector<PMString>& names) const;
  virtual void RemoveUntagged(UIDList& items) const;
  // The frame-tag command's result; 1 for an empty list or a command that cannot be made.
  virtual ErrorCode SetTagName(const UIDList& items, const PMString& name) const;
};

class VORASuiteFrameCSB : public CPMUnknown<IVORASuiteFrame> {
 public:
  explicit VORASuiteFrameCSB(IPMUnknown* boss) : CPMUnknown<IVORASuiteFrame>(boss) {}
  ~VORASuiteFrameCSB() override = default;

  bool16 HasTaggedFrames() const override;
  std::int32_t SetFrameTagName(const PMString& name) override;
  bool16 CanApplyFrameTag() const override;
  void GetFrameTagNames(K2Vector<PMString>& names) override;
  std::int32_t GetTargetFrames(UIDList& frames, std::int16_t keepGroups) override;
  std::int16_t SetLink(UIDList items, std::int16_t select, const dbLinkRec* link,
                       std::int16_t err) override;
  std::int16_t GetLink(UIDList items, std::int16_t select, dbLinkRec* link,
                       std::int16_t err) override;
  std::int16_t GetNextLink(UIDList items, std::int16_t select, dbLinkRec* link,
                           std::int16_t err) override;
  std::int16_t GetPreviousLink(UIDList items, std::int16_t select, dbLinkRec* link,
                               std::int16_t err) override;
  std::int16_t RemoveLinks(UIDList items, std::int16_t select, std::int16_t err) override;
  std::int16_t PullFrames(UIDList items, std::int16_t select, std::int16_t err) override;
  std::int16_t ChangeKeys(UIDList items, std::int16_t select, unsigned char* request,
                          std::int16_t err) override;
  std::int16_t ProofFrames(UIDList items, std::int16_t select, std::int16_t err) override;
  std::int16_t SetChartTag(UIDList items, std::int16_t select, const lorrinTagRec* tag,
                           std::int16_t err) override;
  std::int16_t GetChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                           std::int16_t err) override;
  std::int16_t GetNextChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                               std::int16_t err) override;
  std::int16_t GetPreviousChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                   std::int16_t err) override;
  std::int16_t RemoveChartTags(UIDList items, std::int16_t select, std::int16_t err) override;
  std::int16_t SetActionFrameAttrRec(UIDList items, std::int16_t select, ActionFrameAttrRec* rec,
                                     std::int16_t err) override;
  std::int16_t GetActionFrameAttrRec(UIDList items, std::int16_t select, ActionFrameAttrRec* rec,
                                     std::int16_t err) override;
  std::int16_t ClearActionFrameAttrRec(UIDList items, std::int16_t select,
                                       std::int16_t err) override;

  // The selection extension's hooks.
  virtual void OnExtensionStart() {}
  virtual void OnExtensionEnd() {}
  virtual void OnSelectionChanged(SuiteBroadcastData*, const PMIID&, void*) {}
  // After a done frame-tag or page-item data command on a selected item the frame suite's
  // observers hear of it: its interface joins the broadcast list.
  virtual void OnSelectionDataChanged(SuiteBroadcastData* broadcastList,
                                      const PMIID& changedProtocol, void* message);
  virtual void OnSuiteMessage(const ClassID&, ISubject*, const PMIID&, void*, IPMUnknown*) {}
  virtual ProtocolCollection* GetObservedProtocols() const;
  virtual UIDList GetTargetItems() const = 0;
  // Proofs the item, then its children from the last to the first; a non-zero result at
  // the item or a child ends the walk and is answered.
  virtual std::int32_t ProofItems(IHierarchy* item);
  virtual void ReselectFrames(const UIDList& items, std::int16_t select) const;
  virtual bool16 IntersectsTargets(const UIDList& items) const;
};

class VORASuiteFrameLayoutCSB : public VORASuiteFrameCSB {
 public:
  explicit VORASuiteFrameLayoutCSB(IPMUnknown* boss) : VORASuiteFrameCSB(boss) {}
  UIDList GetTargetItems() const override;
  // Drops the items that are no graphic frames, and the groups that lie in text.
  virtual void FilterItems(UIDList& items) const;
};
