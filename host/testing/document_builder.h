// A small builder of test documents: a new document in the session's document list (its
// signals are sent as for any new document), with frames, groups and data-store chunks.
//
//   host::testing::DocumentBuilder doc(2);              // two spreads of one page each
//   UIDRef frame = doc.AddFrame(PMRect(36, 36, 200, 100));
//   doc.SetItemSlug(frame, {{SlugTag("ZRKp"), {1, 2, 3}}});
//   doc.Clean();                                        // no undo steps, not modified
//
// Text: stories, tables with their cells' text, frames anchored in text, data tags and
// table overrides.
//
//   UIDRef story = doc.AddStory(u"Price: 12\r");
//   doc.AddTag(story, 7, 2, 5, {1, 2});                // stamp 5, data 1 2
//   UIDRef table = doc.AddTable(story, 0, 2, 2, {u"a", u"b", u"c", u"d"});
//
// Text frames: a spline with its multi-column item and a new story, threads of frames, text
// on a path, columns and insets; character attributes and swatches.
//
//   UIDRef first = doc.AddTextFrame(PMRect(36, 36, 236, 136), u"Once upon a time\r");
//   UIDRef second = doc.AddTextFrame(PMRect(36, 200, 236, 300));
//   doc.Thread(first, second);                         // the second shows the first's story
//   doc.ApplyFillColor(doc.StoryOf(first), 0, 4, doc.AddProcessSwatch("C=0 M=100 Y=0 K=0",
//                                                                     0, 100, 0, 0));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/base/pm_geometry.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/doc/document.h"
#include "host/ids/doc_ids.h"
#include "host/ids/text_ids.h"
#include "host/text/attribute_boss_list.h"
#include "host/text/text_attributes.h"
#include "host/text/text_types.h"

namespace host::testing {

// One chunk of a slug blob.
struct SlugChunk {
  std::uint32_t tag;
  std::vector<std::uint8_t> data;
};

// A data tag as the builder puts it on text: the four strings, the stamp and the data
// (none when hasData is false), in the attribute class of a product mode.
struct TextTag {
  std::uint32_t stamp = 1;
  std::vector<std::uint8_t> data;
  bool hasData = true;
  std::string owner = "Rastelmo";
  ClassID attributeClass = kDataTagTextAttrBoss;
  std::string highlight = "Highlight";
  std::string colour = "Green";
  std::string spare = "Spare";
};

// A data tag of the stamp and data, as the pricing mode writes it when pricing is set.
inline TextTag ModeTag(std::uint32_t stamp, std::vector<std::uint8_t> data, bool pricing) {
  TextTag tag;
  tag.stamp = stamp;
  tag.data = std::move(data);
  if (pricing) {
    tag.owner = "Tallivo";
    tag.attributeClass = kPricingDataTagTextAttrBoss;
  }
  return tag;
}

// A four-character code, as slug tags are.
constexpr std::uint32_t SlugTag(const char (&code)[5]) {
  return FourCharCode(code);
}

// The bytes of a valid slug blob holding the chunks in order: big-endian {u32 length of
// the entries, u32 version 1}, then {u32 data length, u32 tag, data} per chunk.
std::vector<std::uint8_t> MakeSlugBlob(const std::vector<SlugChunk>& chunks);

class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::int32_t pageCount = 1, const DocumentSettings& settings = {});

  IDocument* document() const { return document_; }
  IDataBase* database() const;
  // The document itself (its database's root).
  UIDRef Root() const;
  UIDRef Ref(UID uid) const { return UIDRef(database(), uid); }
  UIDRef Workspace() const;
  UIDRef Spread(std::int32_t index = 0) const;
  UIDRef MasterSpread(std::int32_t index = 0) const;
  UIDRef Page(std::int32_t spread = 0, std::int32_t index = 0) const;
  // The content spread layer of the document layer (its index in IDocument::GetLayers) on
  // the spread; on any spread or master spread, its content or guide layer.
  UIDRef SpreadLayer(std::int32_t spread = 0, std::int32_t layer = 0) const;
  UIDRef SpreadLayerOn(const UIDRef& spread, std::int32_t layer = 0, bool guide = false) const;
  // A new document layer last, with its spread layers everywhere; answers its index.
  std::int32_t AddLayer(const PMString& name);
  void SetLayerLocked(std::int32_t layer, bool locked);
  void SetLayerVisible(const UIDRef& spreadLayer, bool visible);

  // A frame or group on the spread's first layer, or in a group, whose inner bounds are
  // (0, 0, width, height) and whose matrix moves them to `bounds` in the parent.
  UIDRef AddFrame(const PMRect& bounds, std::int32_t spread = 0);
  UIDRef AddGroup(const PMRect& bounds, std::int32_t spread = 0);
  UIDRef AddFrameTo(const UIDRef& parent, const PMRect& bounds);
  UIDRef AddGroupTo(const UIDRef& parent, const PMRect& bounds);
  // A frame's content item (a graphic), as AddFrameTo places it.
  UIDRef AddContent(const UIDRef& frame, const PMRect& bounds);
  // A master spread at the end of the list with pages of the document's page size, based
  // on the master given (none by default).
  UIDRef AddMaster(std::int32_t pages = 1, UID base = kInvalidUID);

  // The store's blob becomes a valid blob of the chunks, or exactly the bytes given.
  void SetDocSlug(const std::vector<SlugChunk>& chunks,
                  InterfaceID store = IID_IDOCUMENTDISPLAYDATA);
  void SetDocSlugBytes(const std::vector<std::uint8_t>& bytes,
                       InterfaceID store = IID_IDOCUMENTDISPLAYDATA);
  void SetItemSlug(const UIDRef& item, const std::vector<SlugChunk>& chunks,
                   InterfaceID store = IID_IFRAMETAGDATA, const PMString& name = "Rastelmo");
  void SetItemSlugBytes(const UIDRef& item, const std::vector<std::uint8_t>& bytes,
                        InterfaceID store = IID_IFRAMETAGDATA, const PMString& name = "Rastelmo");

  // A new story with the text and the end-of-story CR.
  UIDRef AddStory(std::u16string_view text);
  // A table of rows x columns anchored before the character at the index, its cells'
  // texts given row by row (cells past the texts stay empty).
  UIDRef AddTable(const UIDRef& story, TextIndex at, std::int32_t rows, std::int32_t columns,
                  const std::vector<std::u16string>& cells = {});
  // Where a cell's text begins in its story.
  TextIndex CellStart(const UIDRef& table, std::int32_t row, std::int32_t column) const;
  // A frame anchored in the story: a U+FFFC inserted before the character at the index
  // and a frame of the size anchored there. Answers the frame.
  UIDRef AddAnchoredFrame(const UIDRef& story, TextIndex at, PMReal width, PMReal height);
  // Inserts text before the character at the index, by the editing rules.
  void InsertText(const UIDRef& story, TextIndex at, std::u16string_view text);
  // A data-tag text attribute over the range; the short form with the stamp and data of a
  // variable-data tag.
  void AddTag(const UIDRef& story, TextIndex start, std::int32_t length, const TextTag& tag);
  void AddTag(const UIDRef& story, TextIndex start, std::int32_t length, std::uint32_t stamp,
              std::vector<std::uint8_t> data = {});
  // The table's override of the class: a plug-in's attribute as its stream bytes.
  void SetTableOverride(const UIDRef& table, ClassID attributeClass,
                        const std::vector<std::uint8_t>& bytes);
  // A new paragraph or character style, and applying one over a range.
  UID AddParagraphStyle(const PMString& name);
  UID AddCharacterStyle(const PMString& name);
  void ApplyStyle(const UIDRef& story, TextIndex start, std::int32_t length, UID style,
                  ClassID strand);
  // Gives the range a font through the apply command: the document's family of the name
  // (added when it has none, installed or not) and, unless empty, the style, on the strand.
  void ApplyFont(const UIDRef& story, TextIndex start, std::int32_t length, const char* family,
                 const char* style, ClassID strand = kCharAttrStrandBoss);
  // Placed EPS or PDF content naming the fonts: in the frame, or (no frame) waiting unplaced.
  UID AddPlacedFonts(const UIDRef* frame, const std::vector<const char*>& fonts);

  // A text frame (spline, multi-column item, columns) on the spread's first layer or in a
  // group, placed as AddFrame places a frame, showing a new story with the text.
  UIDRef AddTextFrame(const PMRect& bounds, std::u16string_view text = {}, std::int32_t spread = 0,
                      std::int32_t columns = 1);
  UIDRef AddTextFrameTo(const UIDRef& parent, const PMRect& bounds, std::u16string_view text = {});
  // The multi-column item of a text frame, and the story it shows.
  UIDRef ColumnsOf(const UIDRef& frame) const;
  UIDRef StoryOf(const UIDRef& frame) const;
  // Threads the second frame after the first through the thread command; false when the
  // command fails (the second's story holds text).
  bool Thread(const UIDRef& first, const UIDRef& second);
  // Text on the spline's path, showing a new story with the text; answers the path's text
  // item.
  UIDRef AddTextOnPath(const UIDRef& spline, std::u16string_view text);
  void SetColumns(const UIDRef& frame, std::int32_t count, PMReal gutter = 12);
  void SetInsets(const UIDRef& frame, const PMRect& insets);
  // A text attribute over the range (host/text/text_attributes.h): of a real number (point
  // size, leading, baseline shift, kerning), the character position, underline, the fill
  // colour (a swatch of the document).
  void ApplyRealNumber(const UIDRef& story, TextIndex start, std::int32_t length,
                       ClassID attributeClass, PMReal value);
  void ApplyPosition(const UIDRef& story, TextIndex start, std::int32_t length,
                     ITextAttrPosition::Position position);
  void ApplyUnderline(const UIDRef& story, TextIndex start, std::int32_t length, bool on);
  void ApplyFillColor(const UIDRef& story, TextIndex start, std::int32_t length, UID swatch);
  // The character attributes set on the character at the index (its local overrides).
  AttributeBossList CharAttributesAt(const UIDRef& story, TextIndex at) const;

  // A new process swatch of the CMYK values (percent) at the end of the swatch list.
  UID AddProcessSwatch(const PMString& name, PMReal cyan, PMReal magenta, PMReal yellow,
                       PMReal black);
  // The document's swatch of the name; kInvalidUID when it has none.
  UID Swatch(const PMString& name) const;

  // Opens a layout window on the document (command 0x1D01C), which comes to the front;
  // answers the window (its IWindow, no reference added), null when it could not open.
  IPMUnknown* OpenWindow();

  // Forgets the undo steps the building made and marks the document unmodified.
  DocumentBuilder& Clean();

 private:
  UIDRef AddItem(const UIDRef& parent, ClassID itemClass, const PMRect& bounds);

  IDocument* document_ = nullptr;
};

}  // namespace host::testing
