#include "links/data_tag_table_attr.h"

#include <cstring>

#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/base/pm_stream.h"
#include "host/db/persist.h"
#include "host/text/tables.h"

namespace {

// The bytes a reading stream holds past its position; 0 when it cannot tell.
std::int64_t BytesLeft(IPMStream* stream) {
  if (stream->GetStreamState() != IPMStream::kStreamStateGood) return 0;
  const std::int64_t here = stream->GetPosition();
  const std::int64_t end = stream->Seek(0, IPMStream::kSeekFromEnd);
  if (end < 0) return 0;
  if (stream->Seek(here, IPMStream::kSeekFromStart) != here) {
    stream->SetStreamState(IPMStream::kStreamStateFailure);
    return 0;
  }
  return end - here;
}

// The attribute is a value that tables hold in their override lists; it is persisted as its
// stamp, its four strings, its data size and its data, in the host stream's byte order.
class QVLDataTagTableAttr : public CPMPersist<IQVLDataTagTableAttr> {
 public:
  explicit QVLDataTagTableAttr(IPMUnknown* boss) : CPMPersist<IQVLDataTagTableAttr>(boss) {}
  ~QVLDataTagTableAttr() override { DisposePtr(data_); }

  const PMString& GetOwnerName() const override { return owner_; }
  void SetOwnerName(const PMString& name) override { SetString(owner_, name); }
  const PMString& GetHiliteName() const override { return hilite_; }
  void SetHiliteName(const PMString& name) override { SetString(hilite_, name); }
  const PMString& GetColorName() const override { return colour_; }
  void SetColorName(const PMString& name) override { SetString(colour_, name); }
  const PMString& GetSpareName() const override { return spare_; }
  void SetSpareName(const PMString& name) override { SetString(spare_, name); }

  PMString GetDescription() const override {
    PMString description("<");
    description.Append(owner_);
    for (const PMString* part : {&hilite_, &colour_, &spare_}) {
      description.Append(u'_');
      description.Append(*part);
    }
    description.Append(u'>');
    description.SetTranslatable(false);
    return description;
  }

  void SetStamp(std::uint32_t stamp) override {
    PreDirty();
    stamp_ = stamp;
  }
  const std::uint32_t& GetStamp() const override { return stamp_; }

  std::int32_t GetDataSize() const override { return size_; }
  const void* GetData() const override { return data_; }
  void* CopyData() const override {
    if (!data_) return nullptr;
    void* copy = NewPtr(size_);
    if (copy && size_ > 0) std::memcpy(copy, data_, static_cast<std::size_t>(size_));
    return copy;
  }
  void SetData(void* block) override {
    PreDirty();
    if (block != data_) DisposePtr(data_);
    data_ = block;
    size_ = block ? static_cast<std::int32_t>(GetPtrSize(block)) : 0;
  }

  void ReadWrite(IPMStream* stream) override {
    auto stamp = static_cast<std::int32_t>(stamp_);
    stream->XferInt32(stamp);
    for (PMString* text : {&owner_, &hilite_, &colour_, &spare_}) text->ReadWrite(stream);
    std::int32_t size = size_;
    stream->XferInt32(size);
    if (stream->IsWriting()) {
      if (size_ > 0) stream->XferByte(static_cast<std::uint8_t*>(data_), size_);
      return;
    }
    stamp_ = static_cast<std::uint32_t>(stamp);
    // A damaged document may hold a size the stream cannot give; the data then reads as
    // empty, and nothing past the stream is read.
    if (size < 0 || size > BytesLeft(stream)) size = 0;
    void* block = NewPtr(size);
    if (!block || stream->XferByte(static_cast<std::uint8_t*>(block), size) != size) {
      DisposePtr(block);
      block = nullptr;
      size = 0;
      stream->SetStreamState(IPMStream::kStreamStateFailure);
    }
    DisposePtr(data_);
    data_ = block;
    size_ = size;
  }

 private:
  void SetString(PMString& field, const PMString& text) {
    if (field == text) return;
    PreDirty();
    field = text;
  }

  std::uint32_t stamp_ = 0;
  PMString owner_;
  PMString hilite_;
  PMString colour_;
  PMString spare_;
  std::int32_t size_ = 0;
  void* data_ = nullptr;
};

// What the host asks of the attribute among a table's formatting: a whole-table attribute
// that adds no words and is not shown.
class QVLDataTagTableReport : public CPMUnknown<ITableAttrReport> {
 public:
  explicit QVLDataTagTableReport(IPMUnknown* boss) : CPMUnknown<ITableAttrReport>(boss) {}
  void AppendDescription(PMString& /*description*/) const override {}
  std::int32_t GetScope() const override { return 3; }
  bool IsShown() const override { return false; }
};

}  // namespace

CREATE_PMINTERFACE(QVLDataTagTableAttr, kQVLDataTagTableAttrImpl)
CREATE_PMINTERFACE(QVLDataTagTableReport, kQVLDataTagTableReportImpl)
