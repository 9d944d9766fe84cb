// A batch processor for tests: one list item per step, each handed to the owner's callback
// with the document the test gave it, recording the calls it had.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/batch_processor.h"
#include "host/object/cpm_unknown.h"

namespace host::testing {

// Steps through a test's list as a batch run would: Start takes the callback and goes to item 0,
// each Step hands over the current item and moves on, and Finish lets the callback go. The
// position, the running flag and the cancel word are shared by these methods, and the progress
// queries answer from them. A run ends by itself once the list is used up or cancel is non-zero.
class FakeBatchProcessor : public CPMUnknown<IQVLBatchProcessor> {
 public:
  struct Item {
    IDFile file;
    UIDRef document;  // what the open gave; null for a failed open
  };

  explicit FakeBatchProcessor(IPMUnknown* boss) : CPMUnknown<IQVLBatchProcessor>(boss) {}

  std::vector<Item> items;
  std::vector<std::string> calls;
  std::vector<std::uint32_t> itemResults;  // what the callback answered, per item
  PluginID owner;
  // Start zeroes it and Step gives the callback its address, so the callback, or the test between
  // two steps, can stop the run. Finish reports it and leaves it set.
  std::uint16_t cancel = 0;

  std::int32_t Begin(PluginID who, PMString) override {
    owner = who;
    return 0;
  }
  std::int32_t End(PluginID) override {
    owner = PluginID();
    return 0;
  }
  std::int32_t IsBatch(PluginID who) override { return who == owner ? 1 : 0; }
  std::int32_t GetVersion(std::int32_t* version) override {
    if (version) *version = 1;
    return 0;
  }
  std::int32_t GetOwner(PluginID* who, PMString*) override {
    if (who) *who = owner;
    return 0;
  }
  std::int32_t GetOwnerName(PMString*) override { return 0; }
  std::int32_t GetItemCount(PluginID, std::int32_t* count) override {
    if (count) *count = static_cast<std::int32_t>(items.size());
    return 0;
  }
  // An item is done once the position has passed it: at position 1, item 0 is done and item 1 is
  // not. Finish keeps the position, so these answers outlast the run.
  std::int32_t GetItem(PluginID, std::int32_t index, std::uint16_t* done, IDFile* file) override {
    if (!Valid(index)) return 1;
    if (done) *done = index < current_ ? 1 : 0;
    if (file) *file = items[static_cast<std::size_t>(index)].file;
    return 0;
  }
  std::int32_t GetItemName(PluginID, std::int32_t index, PMString*) override {
    return Valid(index) ? 0 : 1;
  }
  std::int32_t GetItemFile(PluginID who, std::int32_t index, IDFile* file) override {
    return GetItem(who, index, nullptr, file);
  }
  std::int32_t GetCurrentIndex(PluginID, std::int32_t* index) override {
    if (index) *index = running_ ? current_ : -1;
    return 0;
  }
  std::int32_t GetCurrentItemName(PluginID, PMString*) override { return running_ ? 0 : 1; }
  std::int32_t GetCurrentItemFile(PluginID who, IDFile* file) override {
    return running_ ? GetItemFile(who, current_, file) : 1;
  }
  std::int32_t EditList(PluginID) override { return 0; }
  std::int32_t ClearItems(PluginID) override {
    items.clear();
    return 0;
  }
  std::int32_t Start(PluginID who, std::uint16_t showDocuments, std::uint16_t showProgress,
                     IQVLBatchItemCallback* callback) override {
    calls.push_back("start " + std::to_string(showDocuments) + " " + std::to_string(showProgress));
    // Start owns the callback whoever calls, so it must free one it will not use. The answer is
    // still 0, and a run already under way goes on unchanged.
    if (who != owner) {
      delete callback;
      return 0;
    }
    callback_.reset(callback);
    running_ = true;
    current_ = 0;
    cancel = 0;
    return 0;
  }
  std::int32_t Step(PluginID, std::uint16_t* running) override {
    calls.push_back("step");
    std::uint32_t result = 0;
    // With two items, the first step passes last as 0 and reports running 1; the second passes 1
    // and reports 0. An empty list reports 0 at once, with no callback call.
    if (running_ && callback_ && cancel == 0 && Valid(current_)) {
      const Item& item = items[static_cast<std::size_t>(current_)];
      const bool last = current_ + 1 == static_cast<std::int32_t>(items.size());
      result = callback_->ProcessBatchItem(item.file, item.document, last ? 1 : 0, &cancel);
      itemResults.push_back(result);
      ++current_;
    }
    // Checked after the position has moved, so the step that handles the last item already reports
    // the end.
    if (!Valid(current_) || cancel != 0) running_ = false;
    if (running) *running = running_ ? 1 : 0;
    return static_cast<std::int32_t>(result);
  }
  std::int32_t Finish(PluginID, std::uint16_t release, std::uint16_t* cancelled) override {
    calls.push_back("finish " + std::to_string(release));
    if (cancelled) *cancelled = cancel;
    callback_.reset();
    running_ = false;
    return 0;
  }
  std::int32_t IsRunning(PluginID who) override { return who == owner && running_ ? 1 : 0; }

 private:
  bool Valid(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(items.size());
  }
  std::unique_ptr<IQVLBatchItemCallback> callback_;
  std::int32_t current_ = -1;
  bool running_ = false;
};

}  // namespace host::testing
