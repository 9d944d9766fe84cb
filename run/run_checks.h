// The checks a run makes on a document before it starts.
#pragma once

#include <cstdint>
#include <functional>

class UIDRef;

// Sets *hasLinks to 1 when the document or page item (with its threads, text, anchored
// items and group members) carries a frame or text link, else to 0; a page item also counts
// with a variable mark, a box rule or a chart graphic. Always answers 0.
// A test can stand a function in for the checks; an empty function puts the default back.
std::int32_t VORADocumentHasLinks(const UIDRef* itemRef, std::uint8_t* hasLinks);
using DocumentHasLinksFn = std::function<void(const UIDRef* itemRef, std::uint8_t* hasLinks)>;
void SetDocumentHasLinksForTesting(DocumentHasLinksFn fn);
