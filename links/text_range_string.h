// The text between two places of a story, as the rules, the link sequences, the text
// suite, the inline tags, the pull and the layout helpers take it.
#pragma once

#include "host/base/pm_string.h"
#include "host/text/text_model.h"

// Appends to text the characters from start up to, not including, end, and answers text.
// A surrogate pair is one character, taken whole or not at all: a pair that the end cuts
// is left out, so nothing at or past the end is read. Iterators over different stories, a
// null iterator or an end before the start append nothing.
WideString& GetTextRangeString(const TextIterator& start, const TextIterator& end,
                               WideString& text);
