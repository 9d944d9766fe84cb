// The table data-tag attribute: a table's data tag, kept on the table as a table-level
// override of class kQVLDataTagTableAttrBoss. It carries the four strings of a tag
// descriptor, a stamp and a data block (for a variable table, its rules as JSON), as the
// data-tag text attribute of linked text does, in the same slots: so the interface is that
// one under its own ID, and code that reads a tag reads either kind.
#pragma once

#include "core/plugin_ids.h"
#include "host/text/data_tag_attr.h"

class IQVLDataTagTableAttr : public IVORADataTagAttr {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IQVLDATATAGTABLEATTR;
};
