// The number of links a document holds, frame links and text links together, and the
// counts of the engine API's document queries: links of one kind, frames of a chart tag.
#pragma once

#include <cstdint>

#include "core/pstring.h"

class IDocument;
class PMString;

// Walks the document with the frame-parameter callback, then with the text-parameter
// callback and a second frame-parameter callback, and answers the sum of their link counts;
// 0 for a null document, or when a walk or a callback fails.
std::uint32_t VORACountDocumentLinks(IDocument* document);

// Counts the frame links of the frames the frame kind mode takes (the kFrameKind modes of
// the frame callbacks) into *counter, which is not cleared. Hidden layers and pasteboard
// items are skipped as the preferences say. Answers the first non-zero status of a counting
// walk and of the walk that counts, else 0.
std::int32_t VORACountVoFrameLinks(IDocument* document, std::int32_t frameKindMode,
                                   std::uint32_t* counter);
// Counts the text links of the document's stories into *counter, only those of the named
// extraction record when nameFilter (length-prefixed) is given; progressFlag shows the
// walk's progress. Skips as VORACountVoFrameLinks. Answers the callback's error or the
// walk's status.
std::int32_t VORACountVoTextLinks(IDocument* document, std::int16_t progressFlag,
                                  std::uint32_t* counter, ConstStr255Param nameFilter);

// The number of frames on pages firstPage to lastPage (from 1; both 0 for every page) whose
// chart tag's text is the name, hidden layers skipped; the pasteboard's items, on no page,
// count in every range. Each frame once. 0 for a null document.
std::int32_t VORACountLorrinChartTagFrames(IDocument* document, const PMString& name,
                                           std::uint32_t firstPage, std::uint32_t lastPage,
                                           std::int16_t progressFlag);
