/*
 * Holds one list of UIDs shared by all callers, and answers membership by a linear search in which
 * the invalid UID never matches.
 */
#include "walk/preflight_clone_frames.h"

#include <algorithm>

std::vector<UID>& PreflightCloneFrames() {
  static std::vector<UID> frames;
  return frames;
}

bool IsPreflightCloneFrame(UID uid) {
  const std::vector<UID>& frames = PreflightCloneFrames();
  return uid != kInvalidUID && std::find(frames.begin(), frames.end(), uid) != frames.end();
}
