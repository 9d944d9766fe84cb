// Which page, spread and document a page item lies on.
#pragma once

#include <cstdint>
#include <functional>

#include "core/pstring.h"
#include "host/db/uid_ref.h"

// Fills what is asked (every output may be null) for the page that holds the item: the page
// index in the document, the spread index, the page name, the document name and whether the
// page is a master page. The item reference is replaced by its outermost owning item.
// Both indexes start at -1 and both names empty; an item on no page (on the pasteboard) keeps
// the indexes at -1. The three flags are the host page string's.
//
// A test can stand a function in for it; an empty function puts the default back.
void VORAGetItemPageInfo(UIDRef* item, std::uint32_t* pageIndex, std::uint32_t* spreadIndex,
                         StringPtr pageName, StringPtr documentName, std::int16_t flag1,
                         std::int16_t flag2, std::int16_t flag3, std::int16_t* masterFlag);
using GetItemPageInfoFn =
    std::function<void(UIDRef* item, std::uint32_t* pageIndex, std::uint32_t* spreadIndex,
                       StringPtr pageName, StringPtr documentName, std::int16_t flag1,
                       std::int16_t flag2, std::int16_t flag3, std::int16_t* masterFlag)>;
void SetGetItemPageInfoForTesting(GetItemPageInfoFn fn);

// VORAGetItemPageInfo asked for the page index (answered; -1 for none) and the page name
// only (pageName may be null); the item is left as it is.
std::int32_t VORAGetItemPageName(const UIDRef& item, StringPtr pageName);
