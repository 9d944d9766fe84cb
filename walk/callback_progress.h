// What the story and frame callback bases share: the construction status, the progress
// total and counts, the task text of the progress window, the walk's abort flag and the
// tag display state, with one body each for GetStatus, SetTotal and the progress rule.
//
// Construction protocol of a derived callback: the base leaves the status 0 (usable). A
// derived constructor calls BeginConstruction (status 1), builds its own members and, only
// when all of them could be had, calls CompleteConstruction, which stores the progress flag
// and the task text, opens the progress window when the flag is set and sets the status
// to 0. A callback whose status is not 0 must only be destroyed. The destructor closes the
// progress window that CompleteConstruction opened.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"

class VORACallbackMembers;

template <class Interface>
class VORACallbackBase : public Interface {
 public:
  ~VORACallbackBase() override;

  std::int32_t GetStatus() const override { return status_; }
  void SetTotal(std::int32_t total) override { progressTotal_ = total; }

  std::int16_t ProgressFlag() const { return progressFlag_; }
  std::int32_t ProgressTotal() const { return progressTotal_; }
  std::int32_t WalkedCount() const { return walkedCount_; }
  std::int32_t CurrentPercent() const { return currentPercent_; }
  std::int32_t LastShownPercent() const { return lastShownPercent_; }
  const PMString& TaskText() const { return taskText_; }
  std::int16_t TagDisplayState() const { return tagDisplayState_; }
  // The walk's abort flag as the last ProcessStory or ProcessFrame stored it; may be null.
  std::int16_t* AbortFlag() const { return abortFlag_; }

 protected:
  VORACallbackBase();

  void BeginConstruction() { status_ = 1; }
  // taskText is a string key; it is translated only when progress is shown.
  void CompleteConstruction(std::int16_t progressFlag, const PMString& taskText);
  // The whole construction of a callback that needs the record definition in force, looked
  // up into its members: the status stays 1 when they could not be had or without it.
  void ConstructWithDefinition(VORACallbackMembers& members, std::int16_t progressFlag,
                               std::int32_t progressTotal, const PMString& taskText);

  // The progress rule: with the progress flag set, the percentage of (walked count +
  // position) in the total (100 for a total of 0) is shown once it has grown by 10 points
  // or more since the last one shown.
  // everyStep shows it at every call.
  void ShowProgressAt(std::int32_t position, bool everyStep = false);
  // The abort flag is set (not null and non-zero).
  bool Aborted() const { return abortFlag_ != nullptr && *abortFlag_ != 0; }

  std::int16_t progressFlag_ = 0;
  std::int16_t* abortFlag_ = nullptr;
  std::int32_t progressTotal_ = 0;
  std::int32_t walkedCount_ = 0;
  std::int32_t currentPercent_ = 0;
  std::int32_t lastShownPercent_ = 0;
  PMString taskText_;
  std::int32_t status_ = 0;
  std::int16_t tagDisplayState_ = 0;
};
