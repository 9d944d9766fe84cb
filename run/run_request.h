// How a merge run is asked for and started: a menu action's request, the start checks that
// move an idle run into its setup phase, the engine API's start checks without dialogs, and
// the link scan that the checks and the setup read.
#pragma once

#include <cstdint>

class UIDRef;

// Stores a menu action's request for a run of the mode (for driver output, with the
// driver) in the preferences and runs the start checks; the engine's error word receives
// their result. Without a front document the user is told so and nothing else happens.
void VORARequestRun(std::int32_t runMode, std::uint32_t driverId);

// The start checks of a run. A non-zero incoming error is answered at once. Answers 0 when
// the run entered its setup phase or a check ended the request without an error of its own
// (the run then stays idle), else the error number that the idle task shows. With
// showDialog set the merge dialog comes first.
std::uint16_t VORABeginRun(std::uint16_t error, std::int16_t showDialog);

// What a start empties of the last run: its results, counters and warning codes, its lists
// (overset texts and frames, report order, record list, group copies), the asset table and
// the preflight data.
void ClearRunResults();
// The same but for the asset table and the preflight data, which a document pass keeps.
void ClearRunCountersAndLists();

// The switches of a pull of data into one document, without a report or a batch: data on;
// the batch-report flag, the batch switch and the report switch off.
void SetSingleDocumentPullSwitches();

// The engine API's start checks, without alerts or dialogs: 0 or an engine-API status. The
// caller sets the mode and the setup phase.
std::int32_t VORAStartBuildDocument();

// The link scan of a document: the counts and flags of its links into the engine globals,
// the highest search-key number as the records per page, the page-number table emptied.
// Answers 0 or the first failing walk's status.
std::int32_t VORAScanRunLinks(const UIDRef* documentRef);
// The text-link part of the scan; answers 0 or the failing walk's status.
std::int32_t VORAScanRunTextLinks(const UIDRef* documentRef);

// *hasLinks = 1 when a member of the group (or its hierarchy) carries links; 0 for an item
// that is not a group. Always answers 0.
std::int32_t VORAGroupHasLinks(const UIDRef* itemRef, std::uint8_t* hasLinks);
