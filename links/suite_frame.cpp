/*
 * Carries out the frame suite's operations on page items: frame-tag names, link records, chart
 * tags, action attributes, pulls, key changes and proofs. The tag-name operations fetch the target
 * items themselves through GetTargetItems, which the layout variant answers from its layout
 * target, while the others work on the list they are given. Operations with an err argument return
 * a non-zero err untouched before doing anything, so calls can be chained. They finish by passing
 * the list to ReselectFrames, though several failure paths return earlier. Pulls also share state
 * with the engine through Globals().
 */
#include "links/suite_frame.h"

#include <memory>

#include "core/engine_globals.h"
#include "core/graphic_helper.h"
#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/plugin_entry.h"
#include "core/prefs_block.h"
#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/layout_utils.h"
#include "host/doc/page_items.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/layout/selection.h"
#include "host/object/host_object.h"
#include "host/object/interface_ptr.h"
#include "host/object/utils.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "links/chart_tag_rec.h"
#include "links/data_tag_manager.h"
#include "links/link_blob.h"
#include "links/link_record.h"
#include "links/rule_records.h"
#include "links/suite_callbacks.h"
#include "links/suite_text.h"
#include "run/run_engine_ops.h"
#include "walk/document_walker.h"
#include "walk/first_on_tracker.h"
#include "walk/frame_callback.h"
#include "walk/selection_walkers.h"
#include "walk/story_callback.h"

namespace {

// Pulling this many frames or more shows progress, when the preference asks for it.
constexpr std::int32_t kFrameProgressThreshold = 10;
// Every frame and text frame of the item and its descendants.
constexpr std::int16_t kChangeKeysEveryFrame = 1;

// The name of the item's frame-tag data; empty for none.
PMString FrameTagName(const UIDRef& item) {
  // An item without this data and an item whose stored name is empty look the same to callers:
  // both count as untagged.
  InterfacePtr<IItemSlugData> data = InstantiateUID<IItemSlugData>(item, IID_IFRAMETAGDATA);
  return data ? data->GetName() : PMString();
}

InterfacePtr<IHierarchy> HierarchyAt(const UIDRef& item) {
  return InstantiateUID<IHierarchy>(item, IID_IHIERARCHY);
}

// A walker's non-zero result is the operation's failure even when it left the engine
// error word clear.
std::int16_t WalkFailure() {
  // A word of 5 is returned as 5, and a clear word becomes 1, so the caller never mistakes a
  // failed walk for success.
  const EngineErrorWord word = Globals().errorWord;
  return word != 0 ? word : 1;
}

// The whole story of the model, less its final character, walked with the frame given.
std::int32_t ProofStory(IStoryCallback* callback, ITextModel* model, const UIDRef& frame) {
  // A model with a total length of 12 is walked from 0 for 11 characters. Both values are passed
  // by address, hence the locals.
  std::int32_t start = 0;
  std::int32_t length = model->TotalLength() - 1;
  return callback->ProcessStory(model, &start, &length, &frame, nullptr);
}

}  // namespace

// --- VORAFrameTagHelper -------------------------------------------------------------------

bool16 VORAFrameTagHelper::HasFrameTag(const UIDList& items) const {
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    if (!FrameTagName(items.GetRef(i)).IsEmpty()) return 1;
  }
  return 0;
}

// Appends to whatever names already holds and compares against those entries too, keeping the
// order of first appearance. With an empty vector and items tagged A, B, A and untagged, it adds A
// and B and returns 4, the number of items looked at rather than the number of names.
std::int32_t VORAFrameTagHelper::CollectTagNames(const UIDList& items,
                                                 K2Vector<PMString>& names) const {
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    const PMString name = FrameTagName(items.GetRef(i));
    if (name.IsEmpty()) continue;
    bool listed = false;
    for (const PMString& known : names) listed = listed || known == name;
    if (!listed) names.push_back(name);
  }
  return items.Length();
}

void VORAFrameTagHelper::RemoveUntagged(UIDList& items) const {
  // Runs from the end because removing an entry moves the later ones down. Those have been tested
  // already, so none is skipped.
  for (std::int32_t i = items.Length() - 1; i >= 0; --i) {
    if (FrameTagName(items.GetRef(i)).IsEmpty()) items.Remove(i);
  }
}

// One command carries the whole list, so all the items are renamed in a single step. An empty
// list, a missing command or missing command data answers 1.
ErrorCode VORAFrameTagHelper::SetTagName(const UIDList& items, const PMString& name) const {
  if (items.Length() == 0) return 1;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kFrameTagCmdBoss));
  if (!command) return 1;
  InterfacePtr<IItemSlugData> data(command.get(), IID_IFRAMETAGDATA);
  if (!data) return 1;
  // The name goes into the command's own data, not into the items. It and the item list must both
  // be in place before the command is processed.
  data->SetName(name);
  command->SetItemList(items);
  return CmdUtils::ProcessCommand(command.get());
}

// --- VORASuiteFrameCSB --------------------------------------------------------------------

bool16 VORASuiteFrameCSB::HasTaggedFrames() const {
  const UIDList items = GetTargetItems();
  return items.Length() > 0 && VORAFrameTagHelper().HasFrameTag(items) ? 1 : 0;
}

// Renaming reaches only frames that already have a tag, so one tagged frame among the targets is
// the condition.
bool16 VORASuiteFrameCSB::CanApplyFrameTag() const {
  return HasTaggedFrames();
}

// Renames existing tags and adds none: untagged frames are dropped from the local list first. If
// that leaves nothing, the answer is 1 and no command is made.
std::int32_t VORASuiteFrameCSB::SetFrameTagName(const PMString& name) {
  UIDList items = GetTargetItems();
  const VORAFrameTagHelper helper;
  helper.RemoveUntagged(items);
  if (items.Length() == 0) return 1;
  return helper.SetTagName(items, name);
}

// Names are added to the caller's vector, which is not cleared first.
void VORASuiteFrameCSB::GetFrameTagNames(K2Vector<PMString>& names) {
  const UIDList items = GetTargetItems();
  if (items.Length() > 0) VORAFrameTagHelper().CollectTagNames(items, names);
}

// The caller's list is replaced by the target items and then resolved in place, so its former
// content is lost.
std::int32_t VORASuiteFrameCSB::GetTargetFrames(UIDList& frames, std::int16_t keepGroups) {
  frames = GetTargetItems();
  ResolveToGraphicFrames(&frames, keepGroups);
  return 0;
}

// Stores the same link on each item under the current mode's tag. A null link is not an error: it
// answers 0 and touches nothing.
std::int16_t VORASuiteFrameCSB::SetLink(UIDList items, std::int16_t select, const dbLinkRec* link,
                                        std::int16_t err) {
  if (err != 0) return err;
  if (!link) return 0;
  std::int16_t code = 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    const tagDataRec tag = CurrentModeTag();
    void* blob = nullptr;
    // The record is flattened again for each item, so no blob is handed to the manager twice. A
    // failure here ends the loop and becomes the answer, but the reselection still takes place.
    code = FlattenLinkRecord(link, &blob, 0);
    if (code != 0) break;
    // A failed store alerts the user and the loop goes on to the next item. It does not change the
    // returned code.
    if (manager->SetFrameLinkData(items.GetRef(i), tag, blob) != 0)
      VORAErrorAlertKey(kSuiteApplyFailedKey);
  }
  ReselectFrames(items, select);
  return code;
}

// Takes the link from the first item that has one for the current mode. A status of -1 means none
// was found and 0 means the record is filled. The return value is 0 in both cases, so callers must
// read the status.
std::int16_t VORASuiteFrameCSB::GetLink(UIDList items, std::int16_t select, dbLinkRec* link,
                                        std::int16_t err) {
  if (err != 0) return err;
  if (!link) return 0;
  link->status = -1;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    tagDataRec tag = CurrentModeTag();
    void* data = nullptr;
    manager->GetFrameLinkData(items.GetRef(i), tag, &data);
    // The owner is tested after the read, on the tag that was passed to it. Data of another owner
    // is released here, and the search moves on to the next item.
    if (!IsCurrentModeOwner(tag)) {
      DisposePtr(data);
      continue;
    }
    if (!data) continue;
    // A record that cannot be unpacked ends the search with its code, before the status is set to
    // 0 and without reselecting.
    if (const std::int16_t code = UnflattenLinkRecordHandle(data, 1, link, 0)) return code;
    link->status = 0;
    break;
  }
  ReselectFrames(items, select);
  return 0;
}

// Reports the end of the links whatever the items hold: the status becomes -1 while the return
// value stays 0. GetLink is the one that finds a frame's link.
std::int16_t VORASuiteFrameCSB::GetNextLink(UIDList items, std::int16_t select, dbLinkRec* link,
                                            std::int16_t err) {
  if (err != 0) return err;
  if (!link) return 0;
  link->status = -1;
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::GetPreviousLink(UIDList items, std::int16_t select, dbLinkRec* link,
                                                std::int16_t err) {
  return GetNextLink(items, select, link, err);
}

std::int16_t VORASuiteFrameCSB::RemoveLinks(UIDList items, std::int16_t select, std::int16_t err) {
  if (err != 0) return err;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    manager->ClearFrameLinkData(items.GetRef(i));
  }
  ReselectFrames(items, select);
  return 0;
}

// Pulls the items in one cycle, or in two when the first asks for another. Without a data tag
// manager nothing is pulled and the answer is 0.
std::int16_t VORASuiteFrameCSB::PullFrames(UIDList items, std::int16_t select, std::int16_t err) {
  if (err != 0) return err;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return 0;
  // Nine items never show progress. Ten or more do so only if the preference is on.
  const std::uint16_t progress =
      items.Length() >= kFrameProgressThreshold && Prefs().showProgress != 0 ? 1 : 0;
  std::unique_ptr<IFrameCallback> callback =
      NewSuiteFramePullCallback(progress, items.Length(), PMString(kFrameSelectionTaskKey));
  if (!callback || callback->GetStatus() != 0) return Globals().errorWord;
  IDataBase* database = items.GetDataBase();
  // The tracker is tied to the database's root and lives for this pull only. The local pointer
  // owns it, and the global merely lends it to the code that runs during the walk.
  std::unique_ptr<FirstOnLinkTracker> tracker;
  if (database)
    tracker = std::make_unique<FirstOnLinkTracker>(UIDRef(database, database->GetRootUID()));
  Globals().firstOnLinkTracker = tracker.get();
  std::int16_t result = 0;
  for (std::uint8_t cycle = 0; cycle < 2 && result == 0; ++cycle) {
    // The request is read before it is cleared. If cycle 0 leaves anotherCycleWanted at 0, the
    // loop ends here. Otherwise cycle 1 runs over all the items again, and a request raised during
    // it is not followed because the loop stops at two.
    if (cycle == 1 && Globals().anotherCycleWanted == 0) break;
    Globals().anotherCycleWanted = 0;
    Globals().secondCycleFlag = cycle;
    for (std::int32_t i = 0; i < items.Length(); ++i) {
      InterfacePtr<IHierarchy> hierarchy = HierarchyAt(items.GetRef(i));
      if (!hierarchy) break;
      // The break leaves the item loop, and the non-zero result then keeps the outer loop from
      // starting another cycle.
      if (PullPageItem(hierarchy) != 0) {
        result = WalkFailure();
        break;
      }
    }
  }
  // The global is cleared before the tracker is destroyed, so it never points at a dead object.
  // This is also why a failed walk breaks out of the loops instead of returning from inside them.
  Globals().firstOnLinkTracker = nullptr;
  tracker.reset();
  callback.reset();
  if (result != 0) return result;
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::ChangeKeys(UIDList items, std::int16_t select,
                                           unsigned char* request, std::int16_t err) {
  if (err != 0) return err;
  // The manager is only a precondition here: without one the call does nothing and answers 0.
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IHierarchy> hierarchy = HierarchyAt(items.GetRef(i));
    if (!hierarchy) break;
    // The first failure returns at once. Items already changed are not restored here, and the
    // frames are not reselected.
    if (ChangeKeysInPageItem(hierarchy, request, kChangeKeysEveryFrame) != 0) return WalkFailure();
  }
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::ProofFrames(UIDList items, std::int16_t select, std::int16_t err) {
  if (err != 0) return err;
  InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
  if (!manager) return 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IHierarchy> hierarchy = HierarchyAt(items.GetRef(i));
    if (!hierarchy) break;
    // Each item is proofed together with its descendants. The first failure skips the remaining
    // items and the reselection.
    if (ProofItems(hierarchy) != 0) return WalkFailure();
  }
  ReselectFrames(items, select);
  return 0;
}

// Follows the same course as SetLink, with a chart tag record in place of the flattened link.
std::int16_t VORASuiteFrameCSB::SetChartTag(UIDList items, std::int16_t select,
                                            const lorrinTagRec* tag, std::int16_t err) {
  if (err != 0) return err;
  if (!tag) return 0;
  std::int16_t code = 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    const tagDataRec descriptor = CurrentModeTag();
    lorrinTagRec* copy = nullptr;
    // Each item gets a duplicate of its own, so the caller's record is never handed to the
    // manager. A failed duplication ends the loop and is returned after the reselection.
    code = VORADupChartTagRec(tag, &copy, 0);
    if (code != 0) break;
    if (manager->SetChartTagData(items.GetRef(i), descriptor, copy) != 0)
      VORAErrorAlertKey(kSuiteApplyFailedKey);
  }
  ReselectFrames(items, select);
  return code;
}

// Works as GetLink does: the first item with data for the current mode fills the record, and the
// status tells found (0) from not found (-1).
std::int16_t VORASuiteFrameCSB::GetChartTag(UIDList items, std::int16_t select, lorrinTagRec* tag,
                                            std::int16_t err) {
  if (err != 0) return err;
  if (!tag) return 0;
  tag->status = -1;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    tagDataRec descriptor = CurrentModeTag();
    void* data = nullptr;
    manager->GetChartTagData(items.GetRef(i), descriptor, &data);
    // Data that belongs to another mode is released before the next item is tried.
    if (!IsCurrentModeOwner(descriptor)) {
      DisposePtr(data);
      continue;
    }
    if (!data) continue;
    if (const std::int16_t code = VORACopyChartTagRec(data, 1, tag, 0)) return code;
    tag->status = 0;
    break;
  }
  ReselectFrames(items, select);
  return 0;
}

// As with links, there is no further chart tag to step to, so the status alone tells the caller to
// stop.
std::int16_t VORASuiteFrameCSB::GetNextChartTag(UIDList items, std::int16_t select,
                                                lorrinTagRec* tag, std::int16_t err) {
  if (err != 0) return err;
  if (!tag) return 0;
  tag->status = -1;
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::GetPreviousChartTag(UIDList items, std::int16_t select,
                                                    lorrinTagRec* tag, std::int16_t err) {
  return GetNextChartTag(items, select, tag, err);
}

std::int16_t VORASuiteFrameCSB::RemoveChartTags(UIDList items, std::int16_t select,
                                                std::int16_t err) {
  if (err != 0) return err;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    InterfacePtr<IVORADataTagManager> manager = QueryDataTagManager();
    if (!manager) break;
    manager->ClearChartTagData(items.GetRef(i));
  }
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::SetActionFrameAttrRec(UIDList items, std::int16_t select,
                                                      ActionFrameAttrRec* rec, std::int16_t err) {
  if (err != 0) return err;
  if (!rec) return 0;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    // The leading :: picks the free function, since the plain name would find this member and its
    // four parameters. Any failure is reported as kActionFrameStoreFailed rather than with the
    // function's own code, and the items after it are left alone.
    if (::SetActionFrameAttrRec(items.GetRef(i), rec) != 0) return kActionFrameStoreFailed;
  }
  ReselectFrames(items, select);
  return 0;
}

// The first item that can be read supplies the record. The status starts at -1, and a different
// value on return can come only from the free function, as this method does not set it again.
std::int16_t VORASuiteFrameCSB::GetActionFrameAttrRec(UIDList items, std::int16_t select,
                                                      ActionFrameAttrRec* rec, std::int16_t err) {
  if (err != 0) return err;
  if (!rec) return 0;
  rec->status = -1;
  for (std::int32_t i = 0; i < items.Length(); ++i) {
    if (::GetActionFrameAttrRec(items.GetRef(i), rec) == 0) break;
  }
  ReselectFrames(items, select);
  return 0;
}

std::int16_t VORASuiteFrameCSB::ClearActionFrameAttrRec(UIDList items, std::int16_t select,
                                                        std::int16_t err) {
  if (err != 0) return err;
  for (std::int32_t i = 0; i < items.Length(); ++i) ::ClearActionFrameAttrRec(items.GetRef(i));
  ReselectFrames(items, select);
  return 0;
}

// Turns a finished command on the targets' data into a suite broadcast. A notice is dropped if its
// protocol is not one of the two watched, if its command is missing or not in the done state, or
// if none of its items is a target.
void VORASuiteFrameCSB::OnSelectionDataChanged(SuiteBroadcastData* broadcastList,
                                               const PMIID& changedProtocol, void* message) {
  if (!broadcastList || !message || changedProtocol != IID_ISELECTIONMODELCHANGE) return;
  // The message is untyped, so the cast depends on the protocol test before it.
  const auto* notice = static_cast<const CommandNotice*>(message);
  if (notice->protocol != IID_IFRAMETAGDATA && notice->protocol != IID_IPAGEITEMDATASTORE) return;
  if (!notice->command || notice->command->GetCommandState() != ICommand::kDone) return;
  if (!IntersectsTargets(notice->command->GetItemList())) return;
  host::AddBroadcastProtocol(*broadcastList, IID_IVORASUITEFRAME);
}

// Lists the two protocols that OnSelectionDataChanged accepts, so a change to one must be matched
// in the other. The collection is allocated here and not kept, so its release falls to the
// receiver.
ProtocolCollection* VORASuiteFrameCSB::GetObservedProtocols() const {
  auto* protocols = new ProtocolCollection;
  protocols->push_back(IID_IFRAMETAGDATA);
  protocols->push_back(IID_IPAGEITEMDATASTORE);
  return protocols;
}

// Proofs an item first and then its children, recursively. The first non-zero result is passed
// straight up and ends the whole walk. A null item counts as nothing to do.
std::int32_t VORASuiteFrameCSB::ProofItems(IHierarchy* item) {
  if (!item) return 0;
  // The reference and class are read up front because the item may no longer exist once its
  // callbacks have run.
  const UIDRef ref = ::GetUIDRef(item);
  const ClassID kind = ::GetClass(item);
  // Items of other classes are not proofed themselves, but the code further down still visits
  // their children.
  if (kind == kSplineItemBoss || kind == kMultiColumnItemBoss) {
    SuiteProofCallbacks callbacks = NewSuiteProofCallbacks();
    if (!callbacks.frame || !callbacks.story || callbacks.frame->GetStatus() != 0 ||
        callbacks.story->GetStatus() != 0)
      return 1;
    if (kind == kMultiColumnItemBoss) {
      InterfacePtr<IMultiColumnTextFrame> frame(item, IID_IMULTICOLUMNTEXTFRAME);
      if (!frame) return 0;
      InterfacePtr<ITextModel> model(frame->QueryTextModel());
      if (!model) return 1;
      if (const std::int32_t result = ProofStory(callbacks.story.get(), model, ref)) return result;
      // The story's own text comes first, and then its inline items are walked with the same pair
      // of callbacks.
      if (const std::int32_t result = WalkStoryInlineItems(
              model, callbacks.frame.get(), callbacks.story.get(), nullptr, nullptr, nullptr))
        return result;
    } else {
      Utils<IPageItemTypeUtils> types;
      InterfacePtr<ITextOnPathData> onPath(item, IID_ITEXTONPATHDATA);
      // A path with text is handled in two parts: the story is reached through the text frame UID
      // stored on the path, and then the path itself is processed as a frame. A path without text
      // goes directly to the second part.
      if (types && types->IsTextOnPath(ref) && onPath &&
          onPath->GetPathTextFrameUID() != kInvalidUID) {
        InterfacePtr<ITextColumn> column = InstantiateUID<ITextColumn>(
            UIDRef(ref.GetDataBase(), onPath->GetPathTextFrameUID()), IID_IPATHTEXTCOLUMN);
        InterfacePtr<ITextModel> model(column ? column->QueryTextModel() : nullptr);
        if (model) ProofStory(callbacks.story.get(), model, ref);
      }
      // ProcessFrame takes a pointer it may write through. The copy keeps ref unchanged for the
      // validity check that follows.
      UIDRef frame = ref;
      if (const std::int32_t result = callbacks.frame->ProcessFrame(&frame, nullptr)) return result;
    }
  }
  // The item may have been deleted during its proof, so its UID is checked and the hierarchy is
  // fetched anew instead of using the old pointer. A vanished item is a success with no children
  // left to visit.
  if (!ref.GetDataBase() || !ref.GetDataBase()->IsValidUID(ref.GetUID())) return 0;
  InterfacePtr<IHierarchy> still = HierarchyAt(ref);
  if (!still) return 0;
  // Children are taken from last to first so that a deletion does not shift those still waiting.
  // With three children the order is 2, 1, 0, and losing child 2 leaves 1 and 0 in place.
  for (std::int32_t i = still->GetChildCount() - 1; i >= 0; --i) {
    InterfacePtr<IHierarchy> child(still->QueryChild(i));
    if (const std::int32_t result = ProofItems(child)) return result;
  }
  return 0;
}

// A select of 0 leaves the selection as it is. A missing selection service is passed over
// silently, so reselecting cannot change an operation's result.
void VORASuiteFrameCSB::ReselectFrames(const UIDList& items, std::int16_t select) const {
  if (select == 0) return;
  Utils<ISelectionUtils> utils;
  if (!utils) return;
  InterfacePtr<ILayoutSelectionSuite> suite(utils->QueryLayoutSelectionSuite());
  if (suite) suite->SelectPageItems(items, 0, 0);
}

bool16 VORASuiteFrameCSB::IntersectsTargets(const UIDList& items) const {
  const UIDList targets = GetTargetItems();
  // A UID is unique only within its database: 42 in two documents names two different items. The
  // databases must therefore match before UIDs are compared.
  if (items.GetDataBase() != targets.GetDataBase()) return 0;
  for (UID uid : items) {
    if (targets.Contains(uid)) return 1;
  }
  return 0;
}

// --- VORASuiteFrameLayoutCSB --------------------------------------------------------------

UIDList VORASuiteFrameLayoutCSB::GetTargetItems() const {
  InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
  // An empty list stands for no layout target. HasTaggedFrames then answers 0 and SetFrameTagName
  // answers 1.
  if (!target) return UIDList();
  return target->GetItemList(kFrameSuiteItemListOption1, kFrameSuiteItemListOption2);
}

// Keeps the items that have graphic frame data, except groups that sit inside text. If the type
// utility is missing, only the frame data decides. The loop runs backwards because it removes
// entries as it goes.
void VORASuiteFrameLayoutCSB::FilterItems(UIDList& items) const {
  Utils<IPageItemTypeUtils> types;
  for (std::int32_t i = items.Length() - 1; i >= 0; --i) {
    const UIDRef item = items.GetRef(i);
    InterfacePtr<IPMUnknown> frameData = InstantiateUID<IPMUnknown>(item, IID_IGRAPHICFRAMEDATA);
    const bool groupInText = types && types->IsGroup(item) && types->IsInText(item);
    if (!frameData || groupInText) items.Remove(i);
  }
}

using SelectionExtVORASuiteFrameLayoutCSB = SelectionExt<VORASuiteFrameLayoutCSB>;
// The class and its SelectionExt wrapper are registered separately, each under its own
// implementation ID.
CREATE_PMINTERFACE(VORASuiteFrameLayoutCSB, kVORASuiteFrameLayoutCSBImpl)
CREATE_PMINTERFACE(SelectionExtVORASuiteFrameLayoutCSB, kSelectionExtVORASuiteFrameLayoutCSBImpl)
