/*
 * Reads page count and page names from a document's page list, which both functions fetch through
 * one helper that accepts a null document.
 */
#include "ui/page_names.h"

#include "host/doc/document.h"
#include "host/object/interface_ptr.h"

namespace {
InterfacePtr<IPageList> PageListOf(const IDocument* document) {
  return document ? InterfacePtr<IPageList>(document, IID_IPAGELIST) : InterfacePtr<IPageList>();
}
}  // namespace

std::int32_t GetPageCount(const IDocument* document) {
  InterfacePtr<IPageList> pages = PageListOf(document);
  return pages ? pages->GetPageCount() : -1;
}

PMString GetPageName(const IDocument* document, std::int32_t index) {
  PMString name;
  InterfacePtr<IPageList> pages = PageListOf(document);
  // With 3 pages the valid indexes are 0 to 2; others return the still empty name.
  if (!pages || index < 0 || index >= pages->GetPageCount()) return name;
  pages->GetPageString(pages->GetNthPageUID(index), &name, true, false, false);
  return name;
}
