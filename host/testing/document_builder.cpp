/*
 * Builds documents for tests through the host's own utilities, commands and interfaces, so that
 * tests work on real document objects. The builder keeps only a plain pointer to its document and
 * looks up whatever else a step needs by UIDRef. Plain frames, groups and contents share one
 * placing step, while text goes in through the story's model and formatting mostly as attribute
 * lists over a range. Several steps that make more than one change hold a database transaction
 * across them. Clean belongs after the last building step, because it drops the undo history and
 * the modified mark gathered so far.
 */
#include "host/testing/document_builder.h"

#include "host/command/cmd_utils.h"
#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/doc/graphic_attributes.h"
#include "host/doc/page_items.h"
#include "host/layout/fonts.h"
#include "host/layout/placement.h"
#include "host/object/host_object.h"
#include "host/object/utils.h"
#include "host/session/memory_service.h"
#include "host/session/session.h"
#include "host/text/data_tag_attr.h"
#include "host/text/story_model.h"
#include "host/text/styles.h"
#include "host/text/tables.h"
#include "host/text/text_attributes.h"
#include "host/text/text_frames.h"
#include "host/text/text_model.h"
#include "host/ui/layout_windows.h"

namespace host::testing {
namespace {

// Appends the most significant byte first, as the shift runs 24, 16, 8, 0: 0x01020304 becomes 01
// 02 03 04 on any machine.
void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Wraps a single attribute in a list and applies it straight to the story's model, with no
// command. The story must have a model, as the pointer is used untested.
void ApplyCharAttribute(const UIDRef& story, TextIndex start, std::int32_t length,
                        const IPMUnknown* attribute) {
  AttributeBossList list;
  list.ApplyAttribute(attribute);
  StoryModel::Of(story)->ApplyAttributes(start, length, list, false);
}

}  // namespace

// The entries are built in a buffer of their own because the header in front of them states their
// total length. One chunk with data 1 2 3 makes an entry of 4 + 4 + 3 = 11 bytes, so the header
// says 11 and the blob has 19 bytes. The length leaves out the 8 header bytes, and no padding
// follows a chunk. With no chunks the blob is the header alone, with length 0.
std::vector<std::uint8_t> MakeSlugBlob(const std::vector<SlugChunk>& chunks) {
  std::vector<std::uint8_t> entries;
  for (const SlugChunk& chunk : chunks) {
    PutU32(entries, static_cast<std::uint32_t>(chunk.data.size()));
    PutU32(entries, chunk.tag);
    entries.insert(entries.end(), chunk.data.begin(), chunk.data.end());
  }
  std::vector<std::uint8_t> blob;
  PutU32(blob, static_cast<std::uint32_t>(entries.size()));
  PutU32(blob, 1);
  blob.insert(blob.end(), entries.begin(), entries.end());
  return blob;
}

// The document is made at once, in the current session, which must exist. The builder has no
// destructor that closes it, so the document stays in the session's list when the builder goes.
DocumentBuilder::DocumentBuilder(std::int32_t pageCount, const DocumentSettings& settings) {
  document_ = Session::Current()->Documents().NewDocument(settings, pageCount);
}

// Null when no document was made. Ref passes this result on, so a UIDRef built then has no
// database.
IDataBase* DocumentBuilder::database() const {
  return document_ ? document_->GetDocumentDataBase() : nullptr;
}

UIDRef DocumentBuilder::Root() const {
  return Ref(database()->GetRootUID());
}

// The window is read from the command's own data interface after processing, so the command has to
// stay referenced until then. A command that can't be created, fails or lacks that interface gives
// null.
IPMUnknown* DocumentBuilder::OpenWindow() {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
  if (!command) return nullptr;
  command->SetItemList(UIDList(Root()));
  if (CmdUtils::ProcessCommand(command) != kSuccess) return nullptr;
  InterfacePtr<IOpenLayoutCmdData> data(command, IID_IOPENLAYOUTCMDDATA);
  return data ? data->GetResult() : nullptr;
}

UIDRef DocumentBuilder::Workspace() const {
  return document_->GetDocWorkSpace();
}

UIDRef DocumentBuilder::Spread(std::int32_t index) const {
  InterfacePtr<ISpreadList> spreads(document_, IID_ISPREADLIST);
  return Ref(spreads->GetSpreads().at(static_cast<std::size_t>(index)));
}

UIDRef DocumentBuilder::MasterSpread(std::int32_t index) const {
  InterfacePtr<IMasterSpreadList> masters(document_, IID_IMASTERSPREADLIST);
  return Ref(masters->GetMasterSpreads().at(static_cast<std::size_t>(index)));
}

// The page index counts within the one spread, not through the document.
UIDRef DocumentBuilder::Page(std::int32_t spread, std::int32_t index) const {
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(Spread(spread));
  return Ref(spreadData->GetPages().at(static_cast<std::size_t>(index)));
}

UIDRef DocumentBuilder::SpreadLayer(std::int32_t spread, std::int32_t layer) const {
  return SpreadLayerOn(Spread(spread), layer);
}

// Turns the layer's position into the document layer's UID and asks the spread for its own layer
// of that UID. An index out of range, negative included, gives an invalid UIDRef; the test has to
// come before the unchecked subscript below.
UIDRef DocumentBuilder::SpreadLayerOn(const UIDRef& spread, std::int32_t layer, bool guide) const {
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(spread);
  const std::vector<UID>& layers = document_->GetLayers();
  if (!spreadData || layer < 0 || layer >= static_cast<std::int32_t>(layers.size()))
    return UIDRef();
  InterfacePtr<ISpreadLayer> spreadLayer(
      spreadData->QueryLayer(layers[static_cast<std::size_t>(layer)], guide));
  return spreadLayer ? GetUIDRef(spreadLayer.get()) : UIDRef();
}

// The new layer is last, so its index is the count after adding, less one: a document that had one
// layer now has two, and the answer is 1.
std::int32_t DocumentBuilder::AddLayer(const PMString& name) {
  PageItemUtils::NewDocumentLayer(document_, name);
  return static_cast<std::int32_t>(document_->GetLayers().size()) - 1;
}

// The lock is set on the document layer itself. Unlike SpreadLayerOn, a bad index throws
// std::out_of_range here: -1 becomes a huge unsigned value, which at() rejects.
void DocumentBuilder::SetLayerLocked(std::int32_t layer, bool locked) {
  InterfacePtr<IDocumentLayer> data = InstantiateUID<IDocumentLayer>(
      Ref(document_->GetLayers().at(static_cast<std::size_t>(layer))));
  data->SetLocked(locked);
}

// Takes a spread layer, as SpreadLayer answers it, and not a layer index, so it sets the flag on
// that one spread's layer.
void DocumentBuilder::SetLayerVisible(const UIDRef& spreadLayer, bool visible) {
  InterfacePtr<ISpreadLayer> data = InstantiateUID<ISpreadLayer>(spreadLayer);
  data->SetVisible(visible);
}

// Splits the bounds into a size and a position: (36, 36, 200, 100) gives inner bounds (0, 0, 164,
// 64) and a translation by (36, 36). The position is relative to the parent, so a frame at (10,
// 10) in a group at (100, 100) lies at (110, 110) on the spread.
UIDRef DocumentBuilder::AddItem(const UIDRef& parent, ClassID itemClass, const PMRect& bounds) {
  return Ref(PageItemUtils::NewPageItem(parent, itemClass,
                                        PMRect(0, 0, bounds.Width(), bounds.Height()),
                                        PMMatrix::Translation(bounds.Left(), bounds.Top())));
}

UIDRef DocumentBuilder::AddFrame(const PMRect& bounds, std::int32_t spread) {
  return AddItem(SpreadLayer(spread), kSplineItemBoss, bounds);
}

UIDRef DocumentBuilder::AddGroup(const PMRect& bounds, std::int32_t spread) {
  return AddItem(SpreadLayer(spread), kGroupItemBoss, bounds);
}

UIDRef DocumentBuilder::AddFrameTo(const UIDRef& parent, const PMRect& bounds) {
  return AddItem(parent, kSplineItemBoss, bounds);
}

UIDRef DocumentBuilder::AddGroupTo(const UIDRef& parent, const PMRect& bounds) {
  return AddItem(parent, kGroupItemBoss, bounds);
}

// The frame is the parent, so the bounds are in its inner coordinates, which start at (0, 0). To
// fill a frame of 164 by 64, pass (0, 0, 164, 64) and not the frame's own bounds.
UIDRef DocumentBuilder::AddContent(const UIDRef& frame, const PMRect& bounds) {
  return AddItem(frame, kContentItemBoss, bounds);
}

UIDRef DocumentBuilder::AddMaster(std::int32_t pages, UID base) {
  // One transaction spans the spread, its pages and its base.
  DatabaseTransaction transaction(database());
  const UIDRef master = Ref(PageItemUtils::NewSpread(document_, true));
  const DocumentSettings& settings = document_->GetSettings();
  for (std::int32_t i = 0; i < pages; ++i)
    PageItemUtils::NewPage(master, settings.pageWidth, settings.pageHeight);
  // The base is written in either case; the default kInvalidUID leaves the master based on none.
  InstantiateUID<IMasterSpread>(master)->SetBaseMasterUID(base);
  return master;
}

void DocumentBuilder::SetDocSlug(const std::vector<SlugChunk>& chunks, InterfaceID store) {
  SetDocSlugBytes(MakeSlugBlob(chunks), store);
}

// Document slugs live on the workspace object, not on the document's root. The bytes are stored
// without a look at their layout, so a test can also write a blob that MakeSlugBlob would never
// make.
void DocumentBuilder::SetDocSlugBytes(const std::vector<std::uint8_t>& bytes, InterfaceID store) {
  InterfacePtr<ISlugStore> data = InstantiateUID<ISlugStore>(Workspace(), store);
  data->SetBlob(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void DocumentBuilder::SetItemSlug(const UIDRef& item, const std::vector<SlugChunk>& chunks,
                                  InterfaceID store, const PMString& name) {
  SetItemSlugBytes(item, MakeSlugBlob(chunks), store, name);
}

// An item's store carries a name beside its blob, and both are replaced on each call. The item's
// class must have the store's interface.
void DocumentBuilder::SetItemSlugBytes(const UIDRef& item, const std::vector<std::uint8_t>& bytes,
                                       InterfaceID store, const PMString& name) {
  InterfacePtr<IItemSlugData> data = InstantiateUID<IItemSlugData>(item, store);
  data->SetName(name);
  data->SetBlob(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

UIDRef DocumentBuilder::AddStory(std::u16string_view text) {
  return StoryUtils::NewStory(document_, WideString(std::u16string(text)));
}

UIDRef DocumentBuilder::AddTable(const UIDRef& story, TextIndex at, std::int32_t rows,
                                 std::int32_t columns, const std::vector<std::u16string>& cells) {
  DatabaseTransaction transaction(database());
  const UIDRef table = StoryUtils::NewTable(story, at, rows, columns);
  StoryModel* model = StoryModel::Of(story);
  // Without a table or a model there are no cells to fill, and the caller gets the table reference
  // as it came, valid or not.
  if (!table.IsValid() || !model) return table;
  // From the last cell back, so the earlier cells' starts stay where they are.
  for (std::size_t i = std::min(cells.size(), static_cast<std::size_t>(rows * columns)); i > 0;
       --i) {
    // Texts run row by row: with 3 columns, an i of 5 is cell 4, which is row 1, column 1. The
    // minimum in the loop's start drops texts beyond rows * columns.
    const auto cell = static_cast<std::int32_t>(i - 1);
    model->Insert(CellStart(table, cell / columns, cell % columns), cells[i - 1]);
  }
  return table;
}

// Goes from the grid address to the grid ID and from there to the cell's text thread, whose start
// is an index in the whole story. Inserting text earlier in the story moves it, so ask again after
// an edit rather than keep the value. An object that is no table, or a cell with no thread, gives
// -1.
TextIndex DocumentBuilder::CellStart(const UIDRef& table, std::int32_t row,
                                     std::int32_t column) const {
  InterfacePtr<ITableModel> model = InstantiateUID<ITableModel>(table);
  InterfacePtr<ITextStoryThreadDict> threads = InstantiateUID<ITextStoryThreadDict>(table);
  if (!model || !threads) return -1;
  InterfacePtr<ITextStoryThread> thread(
      threads->QueryThread(model->GetGridID(GridAddress(row, column))));
  return thread ? thread->GetTextStart() : -1;
}

UIDRef DocumentBuilder::AddAnchoredFrame(const UIDRef& story, TextIndex at, PMReal width,
                                         PMReal height) {
  DatabaseTransaction transaction(database());
  // The placeholder character has to be in the text first, since the frame made next is anchored
  // to the character at this same index. The frame starts out as an ordinary one on the first
  // spread.
  InsertText(story, at, std::u16string(1, kTextChar_ObjectReplacementCharacter));
  const UIDRef frame = AddFrame(PMRect(0, 0, width, height));
  StoryUtils::AnchorPageItem(story, frame, at);
  return frame;
}

void DocumentBuilder::InsertText(const UIDRef& story, TextIndex at, std::u16string_view text) {
  StoryModel::Of(story)->Insert(at, text);
}

// Makes the attribute object, fills in its strings, stamp and data, and only then applies it to
// the range.
void DocumentBuilder::AddTag(const UIDRef& story, TextIndex start, std::int32_t length,
                             const TextTag& tag) {
  InterfacePtr<IVORADataTagAttr> attribute(
      static_cast<IVORADataTagAttr*>(::CreateObject(tag.attributeClass, IID_IVORADATATAGATTR)));
  attribute->SetOwnerName(PMString(tag.owner));
  attribute->SetHiliteName(PMString(tag.highlight));
  attribute->SetColorName(PMString(tag.colour));
  attribute->SetSpareName(PMString(tag.spare));
  attribute->SetStamp(tag.stamp);
  // The data is copied to a block from the session's memory service and handed on by SetData, so
  // the tag's vector may go once the call returns. With hasData set, an empty vector still asks
  // for a block, of size 0; with hasData false SetData is not called at all.
  if (tag.hasData) {
    void* block = Session::Current()->Memory().Allocate(tag.data.size(), false);
    std::copy(tag.data.begin(), tag.data.end(), static_cast<std::uint8_t*>(block));
    attribute->SetData(block);
  }
  AttributeBossList list;
  list.ApplyAttribute(attribute);
  StoryModel::Of(story)->ApplyAttributes(start, length, list, false);
}

// The strings and the attribute class stay at the defaults of TextTag, and so does hasData, even
// when the data is empty. On "Price: 12\r", start 7 and length 2 cover the characters "12".
void DocumentBuilder::AddTag(const UIDRef& story, TextIndex start, std::int32_t length,
                             std::uint32_t stamp, std::vector<std::uint8_t> data) {
  TextTag tag;
  tag.stamp = stamp;
  tag.data = std::move(data);
  AddTag(story, start, length, tag);
}

void DocumentBuilder::SetTableOverride(const UIDRef& table, ClassID attributeClass,
                                       const std::vector<std::uint8_t>& bytes) {
  TableUtils::SetOverrideStream(table, attributeClass, bytes);
}

UID DocumentBuilder::AddParagraphStyle(const PMString& name) {
  return StyleUtils::NewStyle(document_, kParaAttrStrandBoss, name);
}

UID DocumentBuilder::AddCharacterStyle(const PMString& name) {
  return StyleUtils::NewStyle(document_, kCharAttrStrandBoss, name);
}

// Only the paragraph strand is told apart; any other strand class applies the style as a character
// style.
void DocumentBuilder::ApplyStyle(const UIDRef& story, TextIndex start, std::int32_t length,
                                 UID style, ClassID strand) {
  StoryModel::Of(story)->ApplyStyle(start, length, style, strand == kParaAttrStrandBoss);
}

// Unlike the other attribute helpers, this one goes through the story's apply command, so tests
// can exercise that path. The family is stored as a UID that the document's font manager in the
// workspace gives for the name, while the style is stored as a string. Neither string may be null.
void DocumentBuilder::ApplyFont(const UIDRef& story, TextIndex start, std::int32_t length,
                                const char* family, const char* style, ClassID strand) {
  AttributeBossList attributes;
  InterfacePtr<ITextAttrUID> familyAttr(
      CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss, IID_ITEXTATTRUID));
  familyAttr->SetUIDData(
      InstantiateUID<IDocFontMgr>(Workspace())->GetFontFamilyUID(PMString(family)));
  attributes.ApplyAttribute(familyAttr);
  // An empty style adds no style attribute, so the command carries the family alone.
  if (*style) {
    InterfacePtr<ITextAttrFontStyle> styleAttr(
        CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss, IID_ITEXTATTRFONTSTYLE));
    styleAttr->SetFontStyle(PMString(style));
    attributes.ApplyAttribute(styleAttr);
  }
  InterfacePtr<ITextModelCmds> commands = InstantiateUID<ITextModelCmds>(story);
  InterfacePtr<ICommand> apply(commands->ApplyCmd(start, length, attributes, strand));
  CmdUtils::ProcessCommand(apply);
}

UID DocumentBuilder::AddPlacedFonts(const UIDRef* frame, const std::vector<const char*>& fonts) {
  UID item = kInvalidUID;
  // Given a frame, the content becomes its child, 10 by 10 at the frame's origin. With null, only
  // a bare object of the same class is made in the database, with no parent, which is what leaves
  // it unplaced.
  if (frame) {
    item = PageItemUtils::NewPageItem(*frame, kPlacedPDFItemBoss, PMRect(0, 0, 10, 10), PMMatrix());
  } else {
    DatabaseTransaction transaction(database());
    item = database()->NewUID(kPlacedPDFItemBoss);
  }
  std::vector<PMString> names;
  for (const char* font : fonts) names.emplace_back(font);
  // The names are set as one list, in the order given, whichever way the item was made.
  InstantiateUID<IPlacedFontList>(Ref(item))->SetFontNames(names);
  return item;
}

UIDRef DocumentBuilder::AddTextFrame(const PMRect& bounds, std::u16string_view text,
                                     std::int32_t spread, std::int32_t columns) {
  // The frame, its story and the text share one transaction.
  DatabaseTransaction transaction(database());
  UIDRef story;
  const UIDRef frame = TextFrameUtils::NewTextFrame(
      SpreadLayer(spread), PMRect(0, 0, bounds.Width(), bounds.Height()),
      PMMatrix::Translation(bounds.Left(), bounds.Top()), columns, UIDRef(), &story);
  // The new story comes back through the out parameter. Inserting at 0 puts the text ahead of the
  // story's closing CR; an empty text leaves the story as it was made.
  if (!text.empty()) InsertText(story, 0, text);
  return frame;
}

// Does the same as AddTextFrame with a single column, but under a parent given by the caller, so
// the bounds are relative to that parent.
UIDRef DocumentBuilder::AddTextFrameTo(const UIDRef& parent, const PMRect& bounds,
                                       std::u16string_view text) {
  DatabaseTransaction transaction(database());
  UIDRef story;
  const UIDRef frame = TextFrameUtils::NewTextFrame(
      parent, PMRect(0, 0, bounds.Width(), bounds.Height()),
      PMMatrix::Translation(bounds.Left(), bounds.Top()), 1, UIDRef(), &story);
  if (!text.empty()) InsertText(story, 0, text);
  return frame;
}

UIDRef DocumentBuilder::ColumnsOf(const UIDRef& frame) const {
  return TextFrameUtils::GetMultiColumnItem(frame);
}

// The story hangs on the multi-column item and not on the spline, hence the step through
// ColumnsOf. A frame without such an item gives an invalid UIDRef.
UIDRef DocumentBuilder::StoryOf(const UIDRef& frame) const {
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(ColumnsOf(frame));
  return columns ? columns->GetTextModelRef() : UIDRef();
}

bool DocumentBuilder::Thread(const UIDRef& first, const UIDRef& second) {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kThreadTextFramesCmdBoss));
  // The command works on the multi-column items, not the splines, and their order in the list
  // decides which frame comes first.
  UIDList items(ColumnsOf(first));
  items.Append(ColumnsOf(second).GetUID());
  command->SetItemList(items);
  const ErrorCode result = CmdUtils::ProcessCommand(command);
  // The result is already kept, so the global error code can be cleared here. A test that expects
  // the thread to fail then leaves no error behind for the commands after it.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  return result == kSuccess;
}

UIDRef DocumentBuilder::AddTextOnPath(const UIDRef& spline, std::u16string_view text) {
  DatabaseTransaction transaction(database());
  UIDRef story;
  const UIDRef item = TextFrameUtils::NewTextOnPath(spline, &story);
  // The story is checked as well as the text, so when none comes back nothing is inserted and the
  // item is answered as it is.
  if (!text.empty() && story.IsValid()) InsertText(story, 0, text);
  return item;
}

// Takes the spline frame, as AddTextFrame answers it, and finds the multi-column item itself. The
// frame must be a text frame.
void DocumentBuilder::SetColumns(const UIDRef& frame, std::int32_t count, PMReal gutter) {
  DatabaseTransaction transaction(database());
  InterfacePtr<IMultiColumnTextFrame> columns =
      InstantiateUID<IMultiColumnTextFrame>(ColumnsOf(frame));
  columns->SetColumnCount(count);
  columns->SetGutter(gutter);
}

void DocumentBuilder::SetInsets(const UIDRef& frame, const PMRect& insets) {
  InstantiateUID<IMultiColumnTextFrame>(ColumnsOf(frame))->SetInsets(insets);
}

void DocumentBuilder::ApplyRealNumber(const UIDRef& story, TextIndex start, std::int32_t length,
                                      ClassID attributeClass, PMReal value) {
  ApplyCharAttribute(story, start, length,
                     TextAttributeUtils::NewRealNumberAttr(attributeClass, value));
}

void DocumentBuilder::ApplyPosition(const UIDRef& story, TextIndex start, std::int32_t length,
                                    ITextAttrPosition::Position position) {
  ApplyCharAttribute(story, start, length, TextAttributeUtils::NewPositionAttr(position));
}

// Passing false applies an explicit "off" attribute over the range; it does not remove an
// underline attribute.
void DocumentBuilder::ApplyUnderline(const UIDRef& story, TextIndex start, std::int32_t length,
                                     bool on) {
  ApplyCharAttribute(story, start, length,
                     TextAttributeUtils::NewBooleanAttr(kTextAttrUnderlineBoss, on));
}

// The swatch is a UID of this same document, as AddProcessSwatch or Swatch answers it.
void DocumentBuilder::ApplyFillColor(const UIDRef& story, TextIndex start, std::int32_t length,
                                     UID swatch) {
  ApplyCharAttribute(story, start, length,
                     TextAttributeUtils::NewUIDAttr(kTextAttrFillColorBoss, swatch));
}

// Reads the story's character strand directly. What the text gets from its styles is not in the
// result, and a story without a model or strand gives an empty list.
AttributeBossList DocumentBuilder::CharAttributesAt(const UIDRef& story, TextIndex at) const {
  InterfacePtr<ITextModel> model = InstantiateUID<ITextModel>(story);
  InterfacePtr<IAttributeStrand> chars(model ? static_cast<IAttributeStrand*>(model->QueryStrand(
                                                   kCharAttrStrandBoss, IID_IATTRIBUTESTRAND))
                                             : nullptr);
  return chars ? chars->GetLocalOverrides(at, nullptr) : AttributeBossList();
}

// The session must have the swatch utilities, since the pointer is used untested. Values are
// percentages, so pure magenta is 0, 100, 0, 0.
UID DocumentBuilder::AddProcessSwatch(const PMString& name, PMReal cyan, PMReal magenta,
                                      PMReal yellow, PMReal black) {
  return Utils<ISwatchUtils>()->CreateProcessCMYKSwatch(name, cyan, magenta, yellow, black,
                                                        database());
}

UID DocumentBuilder::Swatch(const PMString& name) const {
  return Utils<ISwatchUtils>()->GetSwatchUID(name, database());
}

// Building steps after this call can add undo steps or the modified mark again. Returning the
// builder lets the call be chained.
DocumentBuilder& DocumentBuilder::Clean() {
  database()->ClearUndoHistory();
  database()->SetModified(false);
  return *this;
}

}  // namespace host::testing
