/*
 * Checks that the text objects of a database agree with one another, and stops at the first
 * mismatch with its reason in the error string. It works in two directions: from the document
 * through its style groups, story list and stories, noting each table, anchored object and text
 * container it reaches, then over all objects of the database to find those that were not reached.
 * The second pass depends on the sets the first one fills, so the order cannot be swapped.
 */
#include "host/text/text_check.h"

#include <map>
#include <set>

#include "host/doc/document.h"
#include "host/ids/doc_ids.h"
#include "host/text/story_model.h"
#include "host/text/styles.h"
#include "host/text/tables.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frame_model.h"

namespace host {
namespace {

// Good for one Check: the sets are not cleared, so a second run on the same object would report
// its tables as anchored twice. It keeps references to the database and the error string, which
// must outlive it.
class TextChecker {
 public:
  TextChecker(const Database& database, std::string& error) : db_(database), error_(error) {}

  bool Check(UID document, std::vector<UID>& anchoredObjects) {
    InterfacePtr<IStoryList> list = InstantiateUID<IStoryList>(Ref(document));
    InterfacePtr<IDocument> doc = InstantiateUID<IDocument>(Ref(document));
    if (!list || !doc) return Fail(document, "the document has no story list");
    if (!CheckStyles(*doc)) return false;
    std::set<UID> listed;
    for (std::int32_t i = 0; i < list->GetStoryCount(); ++i) {
      const UID story = list->GetNthStoryUID(i);
      if (db_.GetClass(story) != kTextStoryBoss)
        return Fail(document, "the story list names no such story");
      // insert answers false in second when the UID was already there, which is how duplicates are
      // found throughout this class.
      if (!listed.insert(story).second) return Fail(document, "the story list names one twice");
      if (!CheckStory(story)) return false;
    }
    // The reverse direction: a story, table, anchored object or container that exists but that the
    // walk above did not meet is an orphan and fails the check.
    for (UID uid : db_.GetUIDs()) {
      const ClassID objectClass = db_.GetClass(uid);
      if (objectClass == kTextStoryBoss && !listed.count(uid))
        return Fail(uid, "is not in the story list");
      if (objectClass == kTableModelBoss && !tables_.count(uid))
        return Fail(uid, "is not anchored in its story");
      if (objectClass == kAnchoredObjectBoss && !anchored_.count(uid))
        return Fail(uid, "is not owned by its story");
      if (IsTextContainer(Ref(uid)) && !containers_.count(uid))
        return Fail(uid, "is not in its story's frames");
    }
    // Replaces whatever the caller's vector held, in the set's order and without duplicates. It is
    // reached only on success; after a failure the vector is as the caller passed it.
    anchoredObjects.assign(anchored_.begin(), anchored_.end());
    return true;
  }

 private:
  // UIDRef takes a non-const database pointer while the checker holds a const one, so code using
  // these references must keep to reading.
  UIDRef Ref(UID uid) const { return UIDRef(const_cast<Database*>(&db_), uid); }
  // Always returns false, so a caller can report and leave in one statement. Table 42 would give
  // "object 42: is anchored twice".
  bool Fail(UID uid, const std::string& reason) {
    error_ = "object " + std::to_string(uid.Get()) + ": " + reason;
    return false;
  }

  // Both the paragraph and the character group must exist and hold at least one style. Failures
  // are reported against the workspace.
  bool CheckStyles(const IDocument& document) {
    for (ClassID strand : {kParaAttrStrandBoss, kCharAttrStrandBoss}) {
      InterfacePtr<IStyleGroupManager> group = StyleUtils::GetStyleGroup(&document, strand);
      const UID workspace = document.GetDocWorkSpace().GetUID();
      if (!group || group->GetStyleCount() == 0) return Fail(workspace, "a style group is missing");
      for (std::int32_t i = 0; i < group->GetStyleCount(); ++i) {
        if (db_.GetClass(group->GetNthStyle(i)) != kStyleBoss)
          return Fail(workspace, "a style group names no such style");
      }
    }
    return true;
  }

  // kInvalidUID passes: a run may name no style.
  bool CheckStyle(UID story, UID style) {
    if (style != kInvalidUID && db_.GetClass(style) != kStyleBoss)
      return Fail(story, "a run names no such style");
    return true;
  }

  bool CheckStory(UID story) {
    const StoryModel* model = StoryModel::Of(Ref(story));
    if (!model) return Fail(story, "has no text model");
    const TextStore& store = model->Store();
    for (const CharRun& run : store.Chars()) {
      if (!CheckStyle(story, run.attrs->style)) return false;
      UID colour;
      // A run without the override passes, and so does one holding kInvalidUID, which stands for
      // the default colour.
      if (TextAttributeUtils::GetUID(run.attrs->overrides, kTextAttrFillColorBoss, &colour) &&
          colour != kInvalidUID && db_.GetClass(colour) != kSwatchBoss)
        return Fail(story, "a run's fill colour is no swatch");
    }
    for (const Paragraph& paragraph : store.Paras()) {
      if (!CheckStyle(story, paragraph.attrs->style)) return false;
    }
    const std::vector<ThreadSpan>& spans = store.Spans();
    // Each pass starts at a thread outside any table. When that thread anchors a table, the inner
    // loop advances the same index over the cells: with an anchor at span 0 and four cells it
    // consumes spans 1 to 4, and the next pass starts at 5. A cell's thread met at the top
    // therefore has no anchor before it.
    for (std::size_t i = 0; i < spans.size(); ++i) {
      if (spans[i].table != kInvalidUID) return Fail(story, "a cell's thread follows no anchor");
      const UID table = spans[i].anchors;
      if (table == kInvalidUID) continue;
      InterfacePtr<ITableModel> tableModel = InstantiateUID<ITableModel>(Ref(table));
      const std::vector<GridID>* cells = TableCells(Ref(table));
      if (!tableModel || !cells) return Fail(story, "anchors no such table");
      if (tableModel->GetStoryUID() != story) return Fail(table, "its story does not anchor it");
      if (!tables_.insert(table).second) return Fail(table, "is anchored twice");
      for (GridID cell : *cells) {
        // The index moves first and is tested against the size before the span is read. Cells must
        // come in the order TableCells lists them.
        if (++i >= spans.size() || spans[i].table != table || spans[i].cell != cell)
          return Fail(story, "the threads after a table's anchor are not its cells");
      }
    }
    // The link must hold both ways: the story lists the container and the container names the
    // story. The set spans all stories, so a container cannot be claimed again by a later one.
    for (UID container : model->Containers()) {
      if (!IsTextContainer(Ref(container)) || ContainerStory(Ref(container)) != story)
        return Fail(story, "its frames name one that does not show it");
      if (!containers_.insert(container).second) return Fail(container, "shows two stories");
    }
    // Owned objects get the same treatment: right class, a link back to this story, and a single
    // owner across the document.
    for (const OwnedEntry& entry : store.Owned()) {
      InterfacePtr<IAnchoredObject> object = InstantiateUID<IAnchoredObject>(Ref(entry.object));
      if (db_.GetClass(entry.object) != kAnchoredObjectBoss || !object)
        return Fail(story, "owns no such anchored object");
      if (object->GetStoryUID() != story) return Fail(entry.object, "its story does not own it");
      if (!anchored_.insert(entry.object).second) return Fail(entry.object, "is owned twice");
    }
    return true;
  }

  const Database& db_;
  std::string& error_;
  std::set<UID> tables_;
  std::set<UID> anchored_;
  std::set<UID> containers_;
};

}  // namespace

bool CheckTextObjects(const Database& database, UID document, std::vector<UID>& anchoredObjects,
                      std::string& error) {
  return TextChecker(database, error).Check(document, anchoredObjects);
}

}  // namespace host
