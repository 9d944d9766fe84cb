// vtd's select job: a layout selection made through the host, and what the engine API tells
// a sibling module about it.
#pragma once

#include <iosfwd>

#include "app/vtd_app.h"

namespace host {
class Session;
}

namespace vtd {

// select DOCUMENT (UID[,UID...] | --page N) [--keep-groups]: opens DOCUMENT through the
// host, selects the items (or those of page N, from 1, in the spread's order) with the
// layout selection suite, asks the engine API for the selection's target frames (groups
// kept with --keep-groups) and prints them, then for the link of those frames, and prints
// its fields or "no link". Saves nothing. Answers the exit code: 0, 1 on failure, 2 on a
// usage error, an item that is no page item of DOCUMENT or a page DOCUMENT lacks (each
// before any message).
int SelectJob(host::Session& session, const Options& options, std::ostream& out);

}  // namespace vtd
