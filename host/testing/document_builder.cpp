#include "host/testing/document_builder.h"

#include "host/db/database.h"
#include "host/doc/data_stores.h"
#include "host/doc/document_list.h"
#include "host/doc/page_items.h"
#include "host/session/session.h"

namespace host::testing {
namespace {

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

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

DocumentBuilder::DocumentBuilder(std::int32_t pageCount, const DocumentSettings& settings) {
  document_ = Session::Current()->Documents().NewDocument(settings, pageCount);
}

IDataBase* DocumentBuilder::database() const {
  return document_ ? document_->GetDocumentDataBase() : nullptr;
}

UIDRef DocumentBuilder::Workspace() const {
  return document_->GetDocWorkSpace();
}

UIDRef DocumentBuilder::Spread(std::int32_t index) const {
  return Ref(document_->GetSpreads().at(static_cast<std::size_t>(index)));
}

UIDRef DocumentBuilder::Page(std::int32_t spread, std::int32_t index) const {
  InterfacePtr<ISpread> spreadData = InstantiateUID<ISpread>(Spread(spread));
  return Ref(spreadData->GetPages().at(static_cast<std::size_t>(index)));
}

UIDRef DocumentBuilder::SpreadLayer(std::int32_t spread, std::int32_t layer) const {
  InterfacePtr<IHierarchy> hierarchy = InstantiateUID<IHierarchy>(Spread(spread));
  return Ref(hierarchy->GetChildUID(layer));
}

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

void DocumentBuilder::SetDocSlug(const std::vector<SlugChunk>& chunks, InterfaceID store) {
  SetDocSlugBytes(MakeSlugBlob(chunks), store);
}

void DocumentBuilder::SetDocSlugBytes(const std::vector<std::uint8_t>& bytes, InterfaceID store) {
  InterfacePtr<ISlugStore> data = InstantiateUID<ISlugStore>(Workspace(), store);
  data->SetBlob(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void DocumentBuilder::SetItemSlug(const UIDRef& item, const std::vector<SlugChunk>& chunks,
                                  InterfaceID store, const PMString& name) {
  SetItemSlugBytes(item, MakeSlugBlob(chunks), store, name);
}

void DocumentBuilder::SetItemSlugBytes(const UIDRef& item, const std::vector<std::uint8_t>& bytes,
                                       InterfaceID store, const PMString& name) {
  InterfacePtr<IItemSlugData> data = InstantiateUID<IItemSlugData>(item, store);
  data->SetName(name);
  data->SetBlob(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

DocumentBuilder& DocumentBuilder::Clean() {
  database()->ClearUndoHistory();
  database()->SetModified(false);
  return *this;
}

}  // namespace host::testing
