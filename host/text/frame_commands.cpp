// The commands of text frames and threads: threading two frames (0x0213), merging two
// stories, composing a story through an index and anchoring a page item in text (522); and
// what deleting a story's last frame does to the story.
#include <algorithm>
#include <vector>

#include "host/command/cmd_utils.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/doc/document.h"
#include "host/doc/item_commands.h"
#include "host/doc/page_items.h"
#include "host/object/host_registration.h"
#include "host/text/story_model.h"
#include "host/text/text_frame_model.h"

namespace host {
namespace {

// Takes the story out of its document with its tables and anchored objects (and what lies
// below them), inside the caller's command, so that undo brings all of it back.
bool DeleteStory(const UIDRef& story) {
  // Every UID to delete is gathered before the first DeleteUID, because the tables and anchored
  // objects are found through the story's own store and the walk below an object needs that object
  // still there.
  IDataBase* database = story.GetDataBase();
  const StoryModel* model = StoryModel::Of(story);
  if (!database || !model) return false;
  std::vector<UID> doomed = model->GetTables();
  const auto owned = model->Store().Extract(0, model->TotalLength(), TextStore::kOwned).owned;
  for (const OwnedEntry& entry : owned)
    PageItemUtils::WalkItem(UIDRef(database, entry.object),
                            [&doomed](const UIDRef& ref) { doomed.push_back(ref.GetUID()); });
  for (UID uid : doomed) database->DeleteUID(uid);
  // The story list sits on the database's root object. A database without one is passed over, and
  // the result then rests on the deletion of the story itself.
  InterfacePtr<IStoryList> stories =
      InstantiateUID<IStoryList>(UIDRef(database, database->GetRootUID()));
  if (stories) stories->RemoveStory(story.GetUID());
  return database->DeleteUID(story.GetUID());
}

// The stories of the containers the delete command is deleting; a story whose frames are all
// gone afterwards would stay in the story list with nothing to show it.
std::vector<UIDRef>& StoriesLosingFrames() {
  // One list shared by the two functions below: NoteContainerStory fills it while containers are
  // being deleted, and DeleteStoriesWithoutFrames empties it afterwards.
  static std::vector<UIDRef> stories;
  return stories;
}

// Runs for a container about to go, since its story can be asked for only while it is there. A
// container without such a story is no failure, so the answer is true either way.
bool NoteContainerStory(const UIDRef& container) {
  const UIDRef story(container.GetDataBase(), ContainerStory(container));
  if (FrameListModel::Of(story)) StoriesLosingFrames().push_back(story);
  return true;
}

bool DeleteStoriesWithoutFrames(IDataBase* database) {
  std::vector<UIDRef> stories;
  // The swap leaves the shared list empty at once, so no note outlasts this call and the loop runs
  // over a list nobody else adds to.
  std::swap(stories, StoriesLosingFrames());
  bool done = true;
  for (const UIDRef& story : stories) {
    // A story that lost two frames is noted twice. The first pass may delete it, and the validity
    // test then skips the second note.
    if (story.GetDataBase() != database || !database->IsValidUID(story.GetUID())) continue;
    const FrameListModel* list = FrameListModel::Of(story);
    // DeleteStory stands before "&& done" so that it still runs after an earlier story has failed.
    if (list && list->GetContainers().empty()) done = DeleteStory(story) && done;
  }
  return done;
}

const DeleteParticipantRegistrar kFrameStoryNoted(kMultiColumnItemBoss, &NoteContainerStory);
const DeleteParticipantRegistrar kPathStoryNoted(kTextOnPathItemBoss, &NoteContainerStory);
const DeleteFollowUpRegistrar kStoriesWithoutFramesGo(&DeleteStoriesWithoutFrames);

// Turns a Change that returns false into the global error code, so a subclass checks its item
// list, makes its change and reports by its result alone. The name is kept as a bare pointer and
// must outlive the command, as the string literals passed below do.
class FrameCommand : public Command {
 public:
  FrameCommand(IPMUnknown* boss, const char* name) : Command(boss), name_(name) {}

  void Do() override {
    if (!Change(GetItemList())) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  PMString* CreateName() override {
    auto* name = new PMString(name_);
    name->SetTranslatable(false);
    return name;
  }

 protected:
  virtual bool Change(const UIDList& items) = 0;

 private:
  const char* name_;
};

// Item list: the source's container, then the destination's.
class ThreadTextFramesCmd : public FrameCommand {
 public:
  explicit ThreadTextFramesCmd(IPMUnknown* boss) : FrameCommand(boss, "Thread Text Frames") {}

  // Puts all containers of the destination's story behind the source and then deletes that story.
  // With A, B in the source's story and C, D in the other, threading A to C gives A, C, D, B.
  bool Change(const UIDList& items) override {
    if (items.Length() != 2) return false;
    IDataBase* database = items.GetDataBase();
    const UIDRef source = items.GetRef(0);
    const UIDRef destination = items.GetRef(1);
    if (!IsTextContainer(source) || !IsTextContainer(destination)) return false;
    const UIDRef sourceStory(database, ContainerStory(source));
    const UIDRef destinationStory(database, ContainerStory(destination));
    StoryModel* taker = StoryModel::Of(sourceStory);
    StoryModel* giver = StoryModel::Of(destinationStory);
    FrameListModel* givers = FrameListModel::Of(destinationStory);
    // A length of 1 is the final return alone, so a destination story with any text of its own is
    // refused, as is threading within one story.
    if (!taker || !giver || !givers || taker == giver || giver->TotalLength() > 1) return false;
    // A copy, needed after the giver's own list has been emptied below.
    const std::vector<UID> moved = givers->GetContainers();
    std::vector<UID> containers = taker->Containers();
    const auto after = std::find(containers.begin(), containers.end(), source.GetUID());
    if (after == containers.end() ||
        std::find(moved.begin(), moved.end(), destination.GetUID()) == moved.end())
      return false;
    containers.insert(after + 1, moved.begin(), moved.end());
    taker->SetContainers(std::move(containers));
    // The link is kept on both sides: the story lists its containers and each container names its
    // story. StoryModel::WriteJson leaves out a container that names another story.
    for (UID container : moved)
      SetContainerStory(UIDRef(database, container), sourceStory.GetUID());
    giver->SetContainers({});
    return DeleteStory(destinationStory);
  }
};
HOST_REGISTER_IMPLEMENTATION(ThreadTextFramesCmd, kThreadTextFramesCmdImpl);

// Item list: the story that gives its text, then the story that takes it.
class MergeStoriesCmd : public FrameCommand {
 public:
  explicit MergeStoriesCmd(IPMUnknown* boss) : FrameCommand(boss, "Merge Stories") {}

  // The giver is not deleted here; it stays behind with its final return. MoveTextTo also refuses
  // a story merged with itself.
  bool Change(const UIDList& items) override {
    if (items.Length() != 2) return false;
    StoryModel* giver = StoryModel::Of(items.GetRef(0));
    StoryModel* taker = StoryModel::Of(items.GetRef(1));
    return giver && taker && giver->MoveTextTo(*taker);
  }
};
HOST_REGISTER_IMPLEMENTATION(MergeStoriesCmd, kMergeStoriesCmdImpl);

// Item list: the story; its text data: the index.
class RecomposeCmd : public FrameCommand {
 public:
  explicit RecomposeCmd(IPMUnknown* boss) : FrameCommand(boss, "Recompose") {}

  // The index must lie inside the text: for a length of 10, 0 to 9 pass and 10 fails. It serves as
  // a check only, as Composition takes no index.
  bool Change(const UIDList& items) override {
    InterfacePtr<ITextCmdData> data(this, IID_ITEXTCMDDATA);
    if (!data || items.Length() != 1) return false;
    const StoryModel* story = StoryModel::Of(items.GetRef(0));
    FrameListModel* list = FrameListModel::Of(items.GetRef(0));
    if (!story || !list || data->GetStart() < 0 || data->GetStart() >= story->TotalLength())
      return false;
    list->Composition();
    return true;
  }
};
HOST_REGISTER_IMPLEMENTATION(RecomposeCmd, kRecomposeCmdImpl);

// Item list: the story; its text data: the range index..index at a U+FFFC; its UID data: the
// page item.
class AnchorItemCmd : public FrameCommand {
 public:
  explicit AnchorItemCmd(IPMUnknown* boss) : FrameCommand(boss, "Anchor Item") {}

  // Of the range only the start is used. AnchorPageItem makes the checks on the character and the
  // item, and an invalid reference from it makes the command fail.
  bool Change(const UIDList& items) override {
    InterfacePtr<ITextCmdData> range(this, IID_ITEXTCMDDATA);
    InterfacePtr<IUIDData> item(this, IID_IUIDDATA);
    if (!range || !item || items.Length() != 1) return false;
    return StoryUtils::AnchorPageItem(items.GetRef(0), item->GetRef(), range->GetStart()).IsValid();
  }
};
HOST_REGISTER_IMPLEMENTATION(AnchorItemCmd, kAnchorItemCmdImpl);

// The data interfaces must match what the commands query from themselves: without them
// RecomposeCmd and AnchorItemCmd find null and fail.
void DefineFrameCommandClasses(ClassTable& classes) {
  const ClassEntry text{IID_ITEXTCMDDATA, kTextCmdDataImpl};
  classes.Define(ClassDefinition{kThreadTextFramesCmdBoss,
                                 kInvalidClass,
                                 "kThreadTextFramesCmdBoss",
                                 {{IID_ICOMMAND, kThreadTextFramesCmdImpl}}});
  classes.Define(ClassDefinition{kMergeStoriesCmdBoss,
                                 kInvalidClass,
                                 "kMergeStoriesCmdBoss",
                                 {{IID_ICOMMAND, kMergeStoriesCmdImpl}}});
  classes.Define(ClassDefinition{kRecomposeCmdBoss,
                                 kInvalidClass,
                                 "kRecomposeCmdBoss",
                                 {{IID_ICOMMAND, kRecomposeCmdImpl}, text}});
  classes.Define(
      ClassDefinition{kAnchorItemCmdBoss,
                      kInvalidClass,
                      "kAnchorItemCmdBoss",
                      {{IID_ICOMMAND, kAnchorItemCmdImpl}, text, {IID_IUIDDATA, kUIDDataImpl}}});
}
HOST_DEFINE_CLASSES(DefineFrameCommandClasses);

}  // namespace
}  // namespace host

namespace TextFrameUtils {

// Returns the command unprocessed, with a reference that passes to the caller, or null. The list
// holds UIDs of one database, hence the comparison, and its order, giver before taker, is the one
// MergeStoriesCmd reads.
ICommand* NewMergeStoriesCmd(const UIDRef& giver, const UIDRef& taker) {
  if (!giver.IsValid() || giver.GetDataBase() != taker.GetDataBase()) return nullptr;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMergeStoriesCmdBoss));
  if (!command) return nullptr;
  UIDList items(giver);
  items.Append(taker.GetUID());
  command->SetItemList(items);
  return command.forget();
}

ICommand* NewRecomposeCmd(const UIDRef& story, TextIndex through) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kRecomposeCmdBoss));
  InterfacePtr<ITextCmdData> data(command, IID_ITEXTCMDDATA);
  if (!command || !data || !story.IsValid()) return nullptr;
  // The range has length 0 because RecomposeCmd looks at its start only.
  data->SetRange(through, 0);
  command->SetItemList(UIDList(story));
  return command.forget();
}

}  // namespace TextFrameUtils
