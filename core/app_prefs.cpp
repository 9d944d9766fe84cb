#include "core/app_prefs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/implementation_ids.h"
#include "core/memory.h"
#include "core/plugin_entry.h"
#include "host/base/pm_stream.h"
#include "host/db/database.h"
#include "host/db/persist.h"
#include "host/db/workspace.h"
#include "host/object/interface_ptr.h"
#include "host/session/session.h"

namespace {

// -1: no block.
constexpr std::int32_t kNoBlob = -1;

class VORAAppPrefs : public CPMPersist<IVORAAppPrefs> {
 public:
  explicit VORAAppPrefs(IPMUnknown* boss) : CPMPersist<IVORAAppPrefs>(boss) {}
  ~VORAAppPrefs() override { DisposePtr(blob_); }

  std::int16_t GetFlagA() const override { return flagA_; }
  void SetFlagA(std::int16_t flag) override { Change(flagA_, flag); }
  std::int16_t GetFlagB() const override { return flagB_; }
  void SetFlagB(std::int16_t flag) override { Change(flagB_, flag); }

  void SetBlob(const void* block) override {
    const std::int32_t length =
        block ? static_cast<std::int32_t>(GetPtrSize(const_cast<void*>(block))) : kNoBlob;
    if (length == blobLength_ &&
        (length <= 0 || std::memcmp(block, blob_, static_cast<std::size_t>(length)) == 0)) {
      return;
    }
    void* copy = nullptr;
    if (block) {
      copy = NewPtr(length);
      if (!copy) return;
      std::memcpy(copy, block, static_cast<std::size_t>(length));
    }
    host::DatabaseTransaction transaction(GetDataBase());
    PreDirty();
    DisposePtr(blob_);
    blob_ = copy;
    blobLength_ = length;
  }

  void* GetBlobCopy() const override {
    if (!blob_ || blobLength_ == kNoBlob) return nullptr;
    void* copy = NewPtr(blobLength_);
    if (copy) std::memcpy(copy, blob_, static_cast<std::size_t>(blobLength_));
    return copy;
  }

  void ReadWrite(IPMStream* stream) override {
    stream->XferInt16(flagA_);
    stream->XferInt16(flagB_);
    stream->XferInt32(blobLength_);
    if (stream->IsReading()) {
      ReadBlob(stream);
      return;
    }
    if (blob_) {
      stream->XferByte(static_cast<std::uint8_t*>(blob_),
                       static_cast<std::int32_t>(GetPtrSize(blob_)));
    }
  }

 private:
  // The length comes from a document and is not trusted: the bytes are taken in pieces, so
  // that a length beyond the end of the stream meets that end (which fails the stream for
  // its reader) before a block of that length is asked for. A block of the stored length
  // takes the bytes whole; the object's length and block never disagree, so that an undo
  // across a change of size brings back the old block whole.
  void ReadBlob(IPMStream* stream) {
    if (blobLength_ < 0) blobLength_ = kNoBlob;
    const std::size_t wanted = blobLength_ == kNoBlob ? 0 : static_cast<std::size_t>(blobLength_);
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kPiece = 64 * 1024;
    std::size_t taken = 0;
    while (taken < wanted) {
      const std::size_t piece = std::min(kPiece, wanted - taken);
      bytes.resize(taken + piece);
      const std::int32_t got =
          stream->XferByte(bytes.data() + taken, static_cast<std::int32_t>(piece));
      taken += static_cast<std::size_t>(std::max(got, 0));
      if (got != static_cast<std::int32_t>(piece)) break;
    }
    DisposePtr(blob_);
    blob_ = taken == wanted ? NewPtr(static_cast<std::int32_t>(wanted)) : nullptr;
    if (!blob_) {
      blobLength_ = kNoBlob;
      return;
    }
    if (wanted > 0) std::memcpy(blob_, bytes.data(), wanted);
  }

  void Change(std::int16_t& field, std::int16_t value) {
    if (field == value) return;
    host::DatabaseTransaction transaction(GetDataBase());
    PreDirty();
    field = value;
  }

  std::int16_t flagA_ = 0;
  std::int16_t flagB_ = 0;
  std::int32_t blobLength_ = kNoBlob;
  void* blob_ = nullptr;
};

}  // namespace

CREATE_PMINTERFACE(VORAAppPrefs, kVORAAppPrefsImpl)

IVORAAppPrefs* QueryAppPrefs() {
  ISession* session = GetExecutionContextSession();
  if (!session) return nullptr;
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  if (!workspace) return nullptr;
  return static_cast<IVORAAppPrefs*>(workspace->QueryInterface(IID_IVORAAPPPREFS));
}
