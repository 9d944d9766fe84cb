// The number of links a document holds, frame links and text links together.
#pragma once

#include <cstdint>

class IDocument;

// Walks the document with the frame-parameter callback, then with the text-parameter
// callback and a second frame-parameter callback, and answers the sum of their link counts;
// 0 for a null document, or when a walk or a callback fails.
std::uint32_t VORACountDocumentLinks(IDocument* document);
