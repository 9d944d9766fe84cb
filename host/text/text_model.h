// Stories. A story is a text model (0x202) in the document's story list (0x238): UTF-16
// text that always ends with the end-of-story CR, divided into story threads that lie one
// after another and never nest: the primary text, and one thread per table cell, inline
// right after the table's anchor character, row by row, each closed by a CR (so an empty
// cell is one CR). Every index lies in one thread span, ended by its closing character (a
// cell's CR, a table's anchor or the end-of-story CR); no text command removes a closing
// character.
//
// Attributes live in strands that the text model makes on demand (QueryStrand):
// - the character strand (class 0x235, IAttributeStrand 0x20A): runs over the text, each
//   with a character style and local overrides. Runs split wherever anything changes and
//   merge wherever all is equal; thread ends do not cut them.
// - the paragraph strand (class 0x236, IAttributeStrand): one run per paragraph (text ended
//   by a CR or a table's anchor) with a paragraph style and overrides. A paragraph's
//   attributes belong to its end: a paragraph whose end is deleted takes the next one's.
// - the owned-item strand (class 0x208, IOwnedItemStrand 0x215): the anchored objects at
//   U+FFFC characters.
//
// Changes go through the text commands (ITextModelCmds); each saves for undo only the text
// and runs it changes. Editing rules: text that replaces a range takes the character
// attributes of the first replaced character, its data tag included; text inserted at a
// position takes those of its neighbour (the character before it in its thread, else the
// one after) but never a data-tag attribute. Deleting an anchored object's U+FFFC deletes
// the object and its page item with it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/ids/db_ids.h"
#include "host/ids/text_ids.h"
#include "host/object/interface_ptr.h"
#include "host/object/ipm_unknown.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_types.h"

class ICommand;
class IDocument;
class IFrameList;

inline constexpr char16_t kTextChar_CR = u'\r';
inline constexpr char16_t kTextChar_LF = u'\n';
// A table's anchor in the primary text.
inline constexpr char16_t kTextChar_Table = u'\u0016';
// An anchored object's place in the text.
inline constexpr char16_t kTextChar_ObjectReplacementCharacter = u'\uFFFC';
// The automatic page number and section name: what the page that shows the character has.
inline constexpr char16_t kTextChar_PageNumber = u'\u0018';
inline constexpr char16_t kTextChar_SectionName = u'\u0019';

class ITextModel : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTMODEL;

  // The length of the text, the end-of-story CR included.
  virtual std::int32_t TotalLength() const = 0;
  // The UTF-16 unit at the index; 0 outside the text.
  virtual UTF16TextChar GetChar(TextIndex index) const = 0;
  // The text as it stands; valid until the story next changes.
  virtual std::u16string_view GetText() const = 0;
  // The thread span that holds the index; false (span untouched) outside the text.
  virtual bool GetStoryThread(TextIndex index, TextStoryThreadSpan* span) const = 0;
  // The table whose anchor is the character at the index; kInvalidUID for another.
  virtual UID GetTableAnchoredAt(TextIndex index) const = 0;
  // The tables anchored in the story, in text order.
  virtual std::vector<UID> GetTables() const = 0;
  // A strand (kCharAttrStrandBoss, kParaAttrStrandBoss, kOwnedItemStrandBoss) answering the
  // interface with one reference; null for another class.
  virtual IPMUnknown* QueryStrand(ClassID strandClass, InterfaceID interfaceID) const = 0;
  // The story's frame list (text_frames.h) with one reference; null while no frame shows
  // the story.
  virtual IFrameList* QueryFrameList() const = 0;
};

// The document's story list (on the document).
class IStoryList : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ISTORYLIST;
  virtual std::int32_t GetStoryCount() const = 0;
  // kInvalidUID outside the list.
  virtual UID GetNthStoryUID(std::int32_t n) const = 0;
  // The index of the story, or -1.
  virtual std::int32_t GetStoryIndex(UID story) const = 0;
  virtual void AppendStory(UID story) = 0;
  // Takes the story out of the list (a story that is deleted).
  virtual void RemoveStory(UID story) = 0;
};

class IAttributeStrand : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IATTRIBUTESTRAND;

  // The run that holds the index (on the paragraph strand its paragraph): its start and
  // length, its style and its local overrides (copies: the caller's to keep). Any pointer
  // may be null. False, and nothing written, outside the text. The run before is the one
  // at start - 1, the run after the one at start + length.
  virtual bool GetRun(TextIndex index, TextIndex* start, std::int32_t* length, UID* style = nullptr,
                      AttributeBossList* overrides = nullptr) const = 0;
  // The local overrides at the index, and in countToRunEnd (may be null) the characters
  // from the index to the end of its run; empty and 0 outside the text.
  virtual AttributeBossList GetLocalOverrides(TextIndex index,
                                              std::int32_t* countToRunEnd) const = 0;
  virtual UID GetStyleUID(TextIndex index, std::int32_t* countToRunEnd = nullptr) const = 0;
  virtual std::int32_t GetRunCount() const = 0;
};

// One owned item: its index (a U+FFFC), the anchored object's UID and class.
struct OwnedItemData {
  TextIndex fAt = 0;
  UID fUID = kInvalidUID;
  ClassID fClassID = kInvalidClass;
  friend bool operator==(const OwnedItemData&, const OwnedItemData&) = default;
};
using OwnedItemDataList = std::vector<OwnedItemData>;

class IOwnedItemStrand : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IOWNEDITEMSTRAND;
  // Appends the owned items in [start, start + length) to the list, in text order.
  virtual void CollectOwnedItems(TextIndex start, std::int32_t length,
                                 OwnedItemDataList* list) const = 0;
  // The anchored object at the index; kInvalidUID when there is none.
  virtual UID GetOwnedUID(TextIndex at) const = 0;
};

// An anchored object: the owned item at a U+FFFC. Its hierarchy's first child is the
// anchored page item; it has no parent.
class IAnchoredObject : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IANCHOREDOBJECT;
  virtual UID GetStoryUID() const = 0;
  virtual void SetStoryUID(UID story) = 0;
};

// A story's text commands. Each answers a new command (one reference, the caller's) whose
// item list is the story, for the caller to process with CmdUtils::ProcessCommand; null
// when it cannot be made. A command whose range is outside the text, or would remove a
// closing character, fails and changes nothing.
class ITextModelCmds : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTMODELCMDS;

  // Inserts before the character at the position (0 to TotalLength() - 1).
  virtual ICommand* InsertCmd(TextIndex position, const WideString& text) = 0;
  virtual ICommand* DeleteCmd(TextIndex start, std::int32_t length) = 0;
  // An empty range inserts; empty text deletes.
  virtual ICommand* ReplaceCmd(TextIndex start, std::int32_t length, const WideString& text) = 0;
  // Applies each attribute of the list in place of the same class on the strand
  // (kCharAttrStrandBoss, or kParaAttrStrandBoss for every paragraph the range touches).
  virtual ICommand* ApplyCmd(TextIndex start, std::int32_t length,
                             const AttributeBossList& attributes, ClassID strand) = 0;
  // Removes the classes from the local overrides on the strand.
  virtual ICommand* ClearOverridesCmd(TextIndex start, std::int32_t length,
                                      const std::vector<ClassID>& classes, ClassID strand) = 0;
  // Applies a style of the document (a character style on the character strand, a
  // paragraph style on the paragraph strand).
  virtual ICommand* ApplyStyleCmd(TextIndex start, std::int32_t length, UID style,
                                  ClassID strand) = 0;
};

// The data of the text commands (on the command).
class ITextCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_ITEXTCMDDATA;
  virtual void SetRange(TextIndex start, std::int32_t length) = 0;
  virtual TextIndex GetStart() const = 0;
  virtual std::int32_t GetLength() const = 0;
  virtual void SetText(const WideString& text) = 0;
  virtual const WideString& GetText() const = 0;
  virtual void SetAttributes(const AttributeBossList& attributes) = 0;
  virtual const AttributeBossList& GetAttributes() const = 0;
  virtual void SetClasses(const std::vector<ClassID>& classes) = 0;
  virtual const std::vector<ClassID>& GetClasses() const = 0;
  virtual void SetStyle(UID style) = 0;
  virtual UID GetStyle() const = 0;
  virtual void SetStrand(ClassID strand) = 0;
  virtual ClassID GetStrand() const = 0;
};

// Walks a story's text character by character: a surrogate pair is one character. Past
// the text it stands at TotalLength() (the end); before it, at 0. The text model must
// outlive it.
class TextIterator {
 public:
  TextIterator() = default;
  TextIterator(const ITextModel* model, TextIndex position);

  bool IsNull() const { return model_ == nullptr; }
  TextIndex Position() const { return position_; }
  void SetPosition(TextIndex position);
  // The character at the position: a surrogate pair as one code point, an unpaired
  // surrogate as itself; 0 at the end or for a null iterator.
  UTF32TextChar operator*() const;
  // By one character (two units for a pair).
  TextIterator& operator++();
  TextIterator& operator--();
  TextIterator operator++(int);
  TextIterator operator--(int);
  // By count characters.
  TextIterator& operator+=(std::int32_t count);
  TextIterator& operator-=(std::int32_t count);

  friend bool operator==(const TextIterator& a, const TextIterator& b) {
    return a.model_ == b.model_ && a.position_ == b.position_;
  }
  friend auto operator<=>(const TextIterator& a, const TextIterator& b) {
    return a.position_ <=> b.position_;
  }

 private:
  TextIterator& Step(std::int64_t count);

  const ITextModel* model_ = nullptr;
  TextIndex position_ = 0;
};

namespace StoryUtils {

// Each runs in a database transaction of the document's database: inside an open command
// or sequence it joins that undo step, outside one it is an undo step of its own.

// A new story at the end of the document's story list with the text and the end-of-story
// CR, in the document's root styles. The invalid reference when it cannot be made.
UIDRef NewStory(IDocument* document, const WideString& text = WideString());
// A new table of rows x columns of empty cells, anchored before the character at the
// index, which must lie in the primary text. The invalid reference when it cannot be made.
UIDRef NewTable(const UIDRef& story, TextIndex at, std::int32_t rows, std::int32_t columns);
// Anchors the page item (taken from its parent) at the U+FFFC at the index, which must
// hold no owned item yet: a new anchored object, which it answers, becomes the item's
// parent and the strand's entry. The invalid reference when it cannot be done.
UIDRef AnchorPageItem(const UIDRef& story, const UIDRef& item, TextIndex at);
// The story's text model.
InterfacePtr<ITextModel> GetTextModel(const UIDRef& story);

}  // namespace StoryUtils
