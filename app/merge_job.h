// vtd's build jobs: a document file built from a template document, record by record, and
// the same build for one record printed instead of saved. Both reach the plug-in only
// through the engine API messages of its module interface on the session, as a sibling
// module that drives a build does, with alerts allowed and each alert taking its default
// button.
#pragma once

#include <iosfwd>

#include "app/vtd_app.h"

namespace host {
class Session;
}

namespace vtd {

// merge DOCUMENT DDF DATAFILE [--records FROM-TO] [--range-mode 1|3|4|5] [--header on|off]
// [--out FILE]: opens DOCUMENT, makes DDF's first definition current and opens DATAFILE as
// vtd data does, then asks for a build without dialogs: the header flag and the range mode
// (each only when given), the build armed on the document, the record range FROM to TO
// (counted from 1; all records without it), the build started, and idle ticks (bounded)
// until the build has ended. Saves the built document as FILE (default "C:\Documents\NAME
// merged.indd" in the user folder) and prints a summary: definition, data file, range,
// records per page, range mode, pages before and after, the job's alerts, and the build's
// last error, counts and warning codes. Answers 0, or 1 when a message failed, an error
// alert was shown, the build's last error is set, the build did not end or the save failed;
// 2 on a usage error (a range that is not 1 <= FROM <= TO among them), found before any
// message.
int MergeJob(host::Session& session, const Options& options, std::ostream& out);

// pull DOCUMENT DDF DATAFILE [RECORD] [--header on|off]: merge's messages for the range
// RECORD to RECORD (default 1), the header flag as merge's; saves nothing and prints, from the
// host's document, every story's text and what each linked frame holds (its file, page and natural
// size, or its text). Exit codes as merge's.
int PullJob(host::Session& session, const Options& options, std::ostream& out);

// pass DOCUMENT DDF DATAFILE [--pages FROM-TO] [--out FILE]: opens DOCUMENT, DDF and DATAFILE
// as merge does, then has the plug-in pull the document's links in place, in one document
// pass without dialogs: alerts allowed, the pass prepared on DOCUMENT (which leaves the
// plug-in in pricing mode), the page range FROM to TO given when asked (the plug-in refuses
// what it cannot take), the pass started, and idle ticks (bounded) until the pass status
// shows it done. Prints the definition, data file and pages, every story's text, the job's
// alerts and the pass's last error, counts and warning codes, and saves the document as
// FILE (default "C:\Documents\NAME passed.indd" in the user folder). Exit codes as merge's.
int PassJob(host::Session& session, const Options& options, std::ostream& out);

}  // namespace vtd
