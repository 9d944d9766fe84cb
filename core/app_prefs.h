// IVORAAppPrefs: a small persistent preference object of the session workspace (an add-in
// of kWorkspaceBoss): two 16-bit flags and an optional block of bytes. Its setters change
// it in a transaction of the workspace database, so a change works, and undoes, inside and
// outside command sequences.
#pragma once

#include <cstdint>

#include "core/plugin_ids.h"
#include "host/object/ipm_unknown.h"

class IVORAAppPrefs : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IVORAAPPPREFS;

  virtual std::int16_t GetFlagA() const = 0;
  virtual void SetFlagA(std::int16_t flag) = 0;
  virtual std::int16_t GetFlagB() const = 0;
  virtual void SetFlagB(std::int16_t flag) = 0;
  // Keeps a copy of the pointer block (the memory layer's), or none for null.
  virtual void SetBlob(const void* block) = 0;
  // A new pointer block holding a copy of the block, which the caller frees; null when
  // there is none.
  virtual void* GetBlobCopy() const = 0;
};

// The session workspace's IVORAAppPrefs, with a reference added; null outside a session or
// when the workspace lacks it.
IVORAAppPrefs* QueryAppPrefs();
