// The lists a run collects for its reports and the engine API: the overset stories and
// frames that the pulls found, and the order in which entries arrived, so that a report can
// list them mixed in that order. They are process-wide; the run start empties them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pstring.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

struct UsedFont;

// One overset story or frame: the page item (for a text frame, the graphic frame that holds
// it), its label as the scripting module gives it, the caller's number and a text.
struct OversetEntry {
  UIDRef item;
  PMString label;
  std::uint32_t number = 0;
  PMString text;
};

enum ReportOrderKind : std::uint32_t {
  kReportOrderDocumentFont = 1,
  kReportOrderOversetFrame = 2,
  kReportOrderOversetText = 3,
};

// Which list an entry went to, and its index there.
struct ReportOrderEntry {
  std::uint32_t kind;
  std::uint32_t index;
};

// The report order: room for four entries in the list itself; a full list grows to half as
// much again (a heap of fewer than four starts from eight), so that short runs never
// allocate.
class ReportOrderList {
 public:
  static constexpr std::uint32_t kInlineCapacity = 4;

  // Where a reader walking the list by kind stands: the next entry to look at, the entries of
  // its kind passed before it, and the kind (0 any). Emptying the list puts it back.
  struct Cursor {
    std::uint32_t position = 0;
    std::uint32_t matchesPassed = 0;
    std::int32_t filter = 0;
  };

  void Append(ReportOrderEntry entry);
  void Clear() {
    count_ = 0;
    cursor_ = Cursor{};
  }
  Cursor& GetCursor() { return cursor_; }
  std::uint32_t Count() const { return count_; }
  std::uint32_t Capacity() const { return heap_ ? heapCapacity_ : kInlineCapacity; }
  bool OnHeap() const { return heap_ != nullptr; }
  const ReportOrderEntry& At(std::uint32_t i) const { return Data()[i]; }

 private:
  const ReportOrderEntry* Data() const { return heap_ ? heap_.get() : inline_; }

  ReportOrderEntry inline_[kInlineCapacity] = {};
  std::unique_ptr<ReportOrderEntry[]> heap_;
  std::uint32_t heapCapacity_ = 0;
  std::uint32_t count_ = 0;
  Cursor cursor_;
};

std::vector<OversetEntry>& OversetTextList();
std::vector<OversetEntry>& OversetFrameList();
ReportOrderList& RunReportOrderList();

// Appends {kind, index} to the report order list; answers 1.
std::int16_t VORAAddReportOrderEntry(std::uint32_t kind, std::uint32_t index);
// Appends an entry for the item to the list: the graphic frame of a text frame in its place,
// the item's label from the scripting module (empty without it), the number and, when a
// length is given, the text, UTF-8 as the pulls hand it on (a file's path). Answers 1.
std::int16_t VORAAddOversetEntry(std::vector<OversetEntry>& list, const UIDRef& item,
                                 std::uint32_t number, const char* text, std::uint32_t length);
// The overset-text list, with its report order entry (a file a frame pull could not place).
void VORAAddOversetTextEntry(const UIDRef& item, std::uint32_t number, const char* text,
                             std::uint32_t length);
// The overset-frame list without text, with its report order entry (an overset story).
void VORAAddOversetFrameEntry(const UIDRef& item, std::uint32_t number);

// Each empties its list, keeping its room; answers 1.
std::int16_t VORAClearOversetTextList();
std::int16_t VORAClearOversetFrameList();
std::int16_t VORAClearReportOrderList();

// --- Resource lists -------------------------------------------------------------------------

// One finding of the document's fonts or of its resource check: a font name, a file's path
// or a message, with the name of the page it was met on and two values whose meaning the
// list gives (a font's kind and flag; a link's state, 1 to 3, and a value).
struct ResourceCheckEntry {
  PMString text;
  PMString pageName;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

std::vector<ResourceCheckEntry>& DocumentFontList();
// A used font as the lists name it: its family, then its style after a space.
PMString UsedFontName(const UsedFont& font);
std::vector<ResourceCheckEntry>& FontProblemList();
std::vector<ResourceCheckEntry>& LinkProblemList();
std::vector<ResourceCheckEntry>& TextFrameProblemList();
// The two counts of the resource check: the items created in the document, and those of
// them that carry links.
std::uint32_t (&ResourceCheckCounts())[2];

// A font the document uses, with its report order entry. Answers 1.
std::int16_t VORAAddDocumentFontEntry(const PMString& font, const PMString& pageName,
                                      std::uint32_t kind, std::uint32_t flag);
// A font the host does not have (names length-prefixed). Answers 1.
std::int16_t VORAAddMissingFontEntry(ConstStr255Param font, ConstStr255Param pageName,
                                     std::uint32_t kind, std::uint32_t flag);
// A placed file whose link is not in order (state 1 to 3); path and page name
// length-prefixed. Answers 1.
std::int16_t VORAAddLinkProblemEntry(ConstStr255Param path, ConstStr255Param pageName,
                                     std::uint32_t linkState, std::uint32_t value);
// A text frame of static text that is overset, on the named page (length-prefixed).
// Answers 1.
std::int16_t VORAAddTextFrameProblemEntry(ConstStr255Param pageName);

// Each empties its list, keeping its room (both counts 0); answers 1.
std::int16_t VORAClearDocumentFontList();
std::int16_t VORAClearFontProblemList();
std::int16_t VORAClearLinkProblemList();
std::int16_t VORAClearTextFrameProblemList();
std::int16_t VORAClearResourceCheckCounts();

class UIDRef;

// Checks the document's resources before a run: the document walked once with the resource
// callbacks (file links, placed fonts, overset static text), the fonts of the used-font
// list that the host lacks, and the counts of created items and of those with links. A
// non-zero error is answered at once; otherwise 0, with incomplete lists when a callback
// cannot be built or a host interface is missing.
std::int16_t VORACheckDocumentResources(const UIDRef* document, std::uint8_t showProgress,
                                        std::uint8_t scanPageMarkers, std::int16_t err);
