// A document's pages as its page list gives them.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"

class IDocument;

// The number of pages of the document's page list; -1 without a document or page list.
std::int32_t GetPageCount(const IDocument* document);
// The name the page list gives the index-th page (counted from 0): its section's prefix
// and number. Empty without a document, or for an index outside the list.
PMString GetPageName(const IDocument* document, std::int32_t index);
