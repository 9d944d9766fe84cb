// The text model's implementation, as the text area's own code (commands, tables, the
// document checks) reaches it. Every change opens a transaction on the story's database
// and records the window it replaced (TextStore), so undo and redo cost what the change
// touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/doc/model_persist.h"
#include "host/text/composer.h"
#include "host/text/text_model.h"
#include "host/text/text_store.h"

namespace host {

class StoryModel : public CPMPersist<ITextModel>, public IJsonPersist {
 public:
  explicit StoryModel(IPMUnknown* boss);

  // The story's implementation behind a text model; null for another.
  static StoryModel* Of(const ITextModel* model);
  static StoryModel* Of(const UIDRef& story);

  // --- ITextModel ----------------------------------------------------------------------
  std::int32_t TotalLength() const override { return store_.Length(); }
  UTF16TextChar GetChar(TextIndex index) const override;
  std::u16string_view GetText() const override { return store_.Text(); }
  bool GetStoryThread(TextIndex index, TextStoryThreadSpan* span) const override;
  UID GetTableAnchoredAt(TextIndex index) const override;
  std::vector<UID> GetTables() const override;
  IPMUnknown* QueryStrand(ClassID strandClass, InterfaceID interfaceID) const override;
  IFrameList* QueryFrameList() const override;

  const TextStore& Store() const { return store_; }
  // What changed in the text and its character runs since the composer last took it.
  TextDamage TakeDamage() {
    TextDamage damage = damage_;
    damage_.Clear();
    return damage;
  }

  // --- changes ---------------------------------------------------------------------------
  // Each answers false, changing nothing, when the range lies outside the text or would
  // remove a closing character. Deleting or replacing U+FFFC characters deletes their
  // anchored objects and the items below them.
  bool Insert(TextIndex at, std::u16string_view text);
  bool Delete(TextIndex start, std::int32_t length);
  bool Replace(TextIndex start, std::int32_t length, std::u16string_view text);
  // On the character strand, or with paragraphs on every paragraph the range touches (a
  // range of 0 its paragraph).
  bool ApplyAttributes(TextIndex start, std::int32_t length, const AttributeBossList& list,
                       bool paragraphs);
  bool ClearAttributes(TextIndex start, std::int32_t length, const std::vector<ClassID>& classes,
                       bool paragraphs);
  bool ApplyStyle(TextIndex start, std::int32_t length, UID style, bool paragraphs);
  // Anchors a new table before the character at the index (in the primary text): its
  // anchor and one CR per cell, the cells in row order.
  bool InsertTable(TextIndex at, UID table, const std::vector<GridID>& cells);
  // Takes the threads [firstSpan, endSpan) of the span list out of the story, with the text
  // [start, start + length) and the anchored objects in it: what a table's commands do to
  // its rows and its anchor, which no text command may. Undo keeps only what was taken.
  bool RemoveThreads(TextIndex start, std::int32_t length, std::size_t firstSpan,
                     std::size_t endSpan);
  // The owned item at a U+FFFC that holds none.
  bool SetOwnedItem(TextIndex at, UID object);
  // The initial text, outside undo (a new story).
  void Init(std::u16string text, RunAttrsRef chars, RunAttrsRef paras);

  // A piece of the text with everything it holds, for another story: the window of every
  // part, and the threads that end inside it (their ends relative to its start). The text
  // after the last of them, to the piece's end, is primary text.
  struct Piece {
    TextStore::Window window;
    std::vector<ThreadSpan> threads;
  };
  // The piece of [start, start + length); it must begin and end in primary text or at a
  // thread's end.
  Piece Extract(TextIndex start, std::int32_t length) const;
  // Puts a piece at the end of the primary text, before the final CR, or, when the piece
  // ends with another story's final CR, in place of this story's final CR. Its owned items
  // and tables must name this story.
  void Append(const Piece& piece, bool replacingFinalCR = false);
  // Moves the text but the final CR, with its attributes, tables and anchored objects, to
  // the end of the other story, before its final CR. False for the story itself.
  bool MoveTextTo(StoryModel& target);

  // The containers (multi-column items, path text items) that show the story, in thread
  // order, dead ones included: the frame list's source.
  const std::vector<UID>& Containers() const { return containers_; }
  void SetContainers(std::vector<UID> containers);

  // --- persistence -------------------------------------------------------------------------
  void WriteJson(JsonWriter& writer) const override;
  bool ReadJson(const JsonValue& value, std::string& error) override;
  std::unique_ptr<PersistState> SaveState() override;
  void RestoreState(const PersistState& state) override;

 private:
  class WindowChange;
  class SpansChange;
  class SpansRemoval;
  class ContainersChange;

  // Whether [start, start + length) lies in the text without a closing character.
  bool IsEditable(TextIndex start, std::int32_t length) const;
  // The character attributes text inserted at the index takes.
  RunAttrsRef InsertedAttrs(TextIndex at) const;
  // Puts the window in place of [window.start, window.start + length) and records it.
  void Put(std::int32_t length, const TextStore::Window& window);
  // The same without recording: what undo and redo replay.
  TextStore::Window PutWindow(std::int32_t length, const TextStore::Window& window);
  // The window that text of these attributes makes at the index.
  static TextStore::Window TextWindow(TextIndex at, std::u16string_view text, RunAttrsRef chars,
                                      RunAttrsRef paras);
  // Changes a copy of the attributes of each run (or paragraph) over the range.
  template <class Change>
  bool ChangeAttrs(TextIndex start, std::int32_t length, bool paragraphs, Change&& change);
  // Deletes the anchored objects of the owned items in the range, and what lies below them.
  void DeleteOwnedObjects(TextIndex start, std::int32_t length);

  TextStore store_;
  TextDamage damage_;
  std::vector<UID> containers_;
};

// A table's cells in row order; null for what is no table.
const std::vector<GridID>* TableCells(const UIDRef& table);
// The story that holds a table (which moves with its text).
void SetTableStory(const UIDRef& table, UID story);
// A new table like the table (its rows, columns, cells and overrides) in the story's
// database, for the story to anchor; kInvalidUID when it cannot be made.
UID CopyTable(const UIDRef& table, const UIDRef& story);

}  // namespace host
