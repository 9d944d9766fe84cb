// The tag frames of the tagged-text workflow: text frames marked by their look (a magenta
// fill at 10 percent that does not print) and by the marker text in their story.
#pragma once

#include <cstdint>

class UIDRef;

inline constexpr const char* kTextTagSwatchName = "C=0 M=100 Y=0 K=0";
inline constexpr const char* kTextTagMarker = "_KVTTAGGEDTEXT_";

// 1 when the frame is an unlocked text frame with the tag swatch as fill, a fill tint of 10,
// not printing, whose story holds the marker text; else 0.
std::int32_t IsTextTagRun(const UIDRef& frame);
