#include "run/build_run_stand_in.h"

#include "run/run_checks.h"

BuildRunStandIn& BuildRunState() {
  static BuildRunStandIn state;
  return state;
}

std::int32_t VORAStartBuildDocument() {
  return 0;
}

std::int32_t VORAScanRunLinks(const UIDRef* documentRef) {
  std::uint8_t hasLinks = 0;
  VORADocumentHasLinks(documentRef, &hasLinks);
  BuildRunState().scanTotalLinks = hasLinks;
  BuildRunState().requestedRecordsPerPage = 1;
  return 0;
}

std::int32_t VORACountRulePages(const UIDRef&) {
  return 0;
}

std::int32_t CheckControlBoxes(const UIDRef&, std::uint16_t* hasCopiesFrame) {
  if (hasCopiesFrame) *hasCopiesFrame = 0;
  return 0;
}

std::uint32_t DocumentFontListCount() {
  return 0;
}

void VORAClearDocumentFontList() {}
