// The batch processor: it opens, processes and closes a list of documents one small step
// per idle tick for its registered owner. It is reached as IID_IQVLBATCHPROCESSOR of the
// host session; every operation takes the caller's plug-in ID first.
#pragma once

#include <cstdint>

#include "core/plugin_ids.h"
#include "host/base/idfile.h"
#include "host/base/ids.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"
#include "host/object/ipm_unknown.h"

// What the owner does with each document of a batch. The processor owns the callback from
// Start on and deletes it.
class IQVLBatchItemCallback {
 public:
  virtual ~IQVLBatchItemCallback() = default;
  // One document of the list: its file, the opened document (null when the open failed or
  // the batch was cancelled), 1 for the list's last item, and the processor's cancel flag,
  // which the callback sets to 1 to stop the batch. 0 or the step's error.
  virtual std::uint32_t ProcessBatchItem(IDFile file, UIDRef document, std::uint16_t isLast,
                                         std::uint16_t* cancel) = 0;
};

class IQVLBatchProcessor : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IQVLBATCHPROCESSOR;

  // Makes the caller the registered owner under the name; any previous owner is replaced.
  virtual std::int32_t Begin(PluginID owner, PMString name) = 0;
  // Forgets the registered owner, whoever calls.
  virtual std::int32_t End(PluginID owner) = 0;
  // 1 when the caller is the registered owner.
  virtual std::int32_t IsBatch(PluginID owner) = 0;
  virtual std::int32_t GetVersion(std::int32_t* version) = 0;
  virtual std::int32_t GetOwner(PluginID* owner, PMString* name) = 0;
  virtual std::int32_t GetOwnerName(PMString* name) = 0;
  virtual std::int32_t GetItemCount(PluginID owner, std::int32_t* count) = 0;
  // The getters of one item answer 1 for an index outside the list, outputs untouched.
  virtual std::int32_t GetItem(PluginID owner, std::int32_t index, std::uint16_t* done,
                               IDFile* file) = 0;
  virtual std::int32_t GetItemName(PluginID owner, std::int32_t index, PMString* name) = 0;
  virtual std::int32_t GetItemFile(PluginID owner, std::int32_t index, IDFile* file) = 0;
  virtual std::int32_t GetCurrentIndex(PluginID owner, std::int32_t* index) = 0;
  virtual std::int32_t GetCurrentItemName(PluginID owner, PMString* name) = 0;
  virtual std::int32_t GetCurrentItemFile(PluginID owner, IDFile* file) = 0;
  virtual std::int32_t EditList(PluginID owner) = 0;
  virtual std::int32_t ClearItems(PluginID owner) = 0;
  // Starts a batch over the list with the callback, which the processor then owns; nothing
  // for a caller that is not the registered owner.
  virtual std::int32_t Start(PluginID owner, std::uint16_t showDocuments,
                             std::uint16_t showProgress, IQVLBatchItemCallback* callback) = 0;
  // One step of the batch; *running 0 once it has ended. The error of this step's work.
  virtual std::int32_t Step(PluginID owner, std::uint16_t* running) = 0;
  virtual std::int32_t Finish(PluginID owner, std::uint16_t release, std::uint16_t* cancelled) = 0;
  virtual std::int32_t IsRunning(PluginID owner) = 0;
};
