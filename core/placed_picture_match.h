// Whether an earlier placement of the run matches a frame, so that its result can be reused:
// the same picture name (without regard to case) and page key, and the same geometry. With
// the run's matchPlacedGeometry set the geometry is compared in full (size, overhang, class,
// transform, and for kind 4 the frame's first child); without it the frame's bounds must be
// the entry's and its page the entry's page of the template.
#pragma once

#include <cstdint>

#include "host/base/idfile.h"
#include "host/base/pm_string.h"
#include "host/db/uid_ref.h"

// The entries in list order; *index is the first that matches, -1 (and false) when none does.
bool VORAFindGroupPictureEntry(const UIDRef& item, const PMString& name, std::uint16_t kind,
                               std::int32_t* index, std::uint32_t pageKey);
// The same with the file's path as the name.
bool VORAFindGroupPictureEntryForFile(const UIDRef& item, const IDFile& file, std::uint16_t kind,
                                      std::int32_t* index, std::uint32_t pageKey);
// False for an index past the list and for an item without transform (or, for kind 4,
// without a first child).
bool VORAMatchGroupPictureEntry(std::uint32_t entry, const UIDRef& item, const PMString& name,
                                std::uint16_t kind, std::uint32_t pageKey);
