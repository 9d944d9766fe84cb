#include "reports/link_report.h"

#include <utility>

namespace {

HasCurrentReportDdfFn& HasCurrentOverride() {
  static HasCurrentReportDdfFn fn;
  return fn;
}

AddStoryLinkToReportFn& AddStoryLinkOverride() {
  static AddStoryLinkToReportFn fn;
  return fn;
}

}  // namespace

bool HasCurrentReportDdf() {
  return HasCurrentOverride() ? HasCurrentOverride()() : false;
}

void SetHasCurrentReportDdfForTesting(HasCurrentReportDdfFn fn) {
  HasCurrentOverride() = std::move(fn);
}

std::int16_t AddStoryLinkToReport(const StoryLinkReportArgs& args, std::int16_t err) {
  if (err != 0) return err;
  return AddStoryLinkOverride() ? AddStoryLinkOverride()(args, err) : err;
}

void SetAddStoryLinkToReportForTesting(AddStoryLinkToReportFn fn) {
  AddStoryLinkOverride() = std::move(fn);
}

namespace {
AddFrameLinkToReportFn& AddFrameLinkOverride() {
  static AddFrameLinkToReportFn fn;
  return fn;
}
}  // namespace

std::int16_t AddFrameLinkToReport(const FrameLinkReportArgs& args, std::int16_t err) {
  if (err != 0) return err;
  return AddFrameLinkOverride() ? AddFrameLinkOverride()(args, err) : err;
}

void SetAddFrameLinkToReportForTesting(AddFrameLinkToReportFn fn) {
  AddFrameLinkOverride() = std::move(fn);
}

namespace {
FreeLinkReportListFn& FreeListOverride() {
  static FreeLinkReportListFn fn;
  return fn;
}
}  // namespace

void FreeLinkReportList() {
  if (FreeListOverride()) FreeListOverride()();
}

void SetFreeLinkReportListForTesting(FreeLinkReportListFn fn) {
  FreeListOverride() = std::move(fn);
}
