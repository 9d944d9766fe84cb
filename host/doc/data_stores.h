// The companion components' data stores. Each store keeps one opaque blob for its owner,
// byte for byte as it was handed over (damaged or not: the store does not read it), and
// answers a copy as a new block from the session's memory service.
//
// On a document's workspace: the current store (IID_IDOCUMENTDISPLAYDATA, 0xC3902, which
// also holds the three tag-display switches) and the earlier stores 0xC3900 and 0xACE00.
// On a page item: the frame-tag data (IID_IFRAMETAGDATA, 0xC3B00) and the page-item data
// store (0xC3800), each with a name beside its blob, written through the slug commands.
//
// Code that reads or writes any of the document stores by interface ID takes it as an
// ISlugStore (InstantiateUID<ISlugStore>(workspace, IID_IEARLIERDOCSLUGDATA)): the current
// store is an IDocumentDisplayData, the earlier ones are IDocSlugData.
//
// Every setter runs in a database transaction of the owner's database: inside an open
// command or sequence it joins that undo step, outside one it is an undo step of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/pm_string.h"
#include "host/ids/doc_ids.h"
#include "host/object/ipm_unknown.h"

class ISlugStore : public IPMUnknown {
 public:
  // Whether the store holds a blob (a blob of 0 bytes counts).
  virtual bool HasBlob() const = 0;
  // The blob's size; 0 without one.
  virtual std::int32_t GetBlobSize() const = 0;
  // A copy of the blob in a new block of exactly its size from the session's memory
  // service, which the caller frees there; null when the store holds none or the block
  // cannot be had.
  virtual void* CopyBlob() const = 0;
  // Keeps a copy of size bytes; null data empties the store.
  virtual void SetBlob(const void* data, std::int32_t size) = 0;
  // The blob as the store holds it (empty without one).
  virtual const std::vector<std::uint8_t>& Blob() const = 0;
};

// The current document store, 0xC3902: the blob and the tag-display switches (16-bit
// booleans: 0 off, anything else on; kept as given).
class IDocumentDisplayData : public ISlugStore {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTDISPLAYDATA;

  virtual std::int16_t GetDataTagsDisplayed() const = 0;
  virtual void SetDataTagsDisplayed(std::int16_t on) = 0;
  virtual std::int16_t GetDataTagsHilited() const = 0;
  virtual void SetDataTagsHilited(std::int16_t on) = 0;
  virtual std::int16_t GetChartTagsDisplayed() const = 0;
  virtual void SetChartTagsDisplayed(std::int16_t on) = 0;
};

// The earlier document stores, 0xC3900 and 0xACE00.
class IDocSlugData : public ISlugStore {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IEARLIERDOCSLUGDATA;
};

// A page item's stores, 0xC3B00 and 0xC3800, and the slug commands' data (0xC3B00 of the
// command): a name beside the blob.
class IItemSlugData : public ISlugStore {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IFRAMETAGDATA;

  virtual PMString GetName() const = 0;
  virtual void SetName(const PMString& name) = 0;
};
