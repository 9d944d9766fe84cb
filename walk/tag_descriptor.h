// The tag descriptor: the four strings that every data tag carries, on text and on tables.
// The owner names the product mode the tag was written in, so that tags of one mode are
// never taken up in the other.
//
// The tag objects: new data-tag attributes for text and for tables, each with a fresh stamp.
// Adjacent text runs with one stamp are one link, so a new tag's stamp must differ from the
// one handed out before it: it is the tick stamp (the platform's tick count in 1/60 second)
// or, when that has not moved on, the last stamp of its kind plus 1. Text and table stamps
// count apart. Stamps may repeat from one session to the next.
#pragma once

#include <cstdint>

#include "host/base/pm_string.h"
#include "host/text/data_tag_attr.h"
#include "links/data_tag_table_attr.h"

struct tagDataRec {
  PMString owner;
  PMString highlight;
  PMString colour;
  PMString spare;
};

// Owner "Rastelmo" for mode 0 and "Tallivo" for mode 1 (any other mode leaves the owner as
// it was), then "Highlight", "Green" and "Spare".
void InitTagDescriptor(tagDataRec* descriptor, std::int16_t productMode);
// Empties the four strings, spare first.
void DestroyTagDescriptor(tagDataRec* descriptor);

// A new data-tag text attribute of the product mode's class (0 variable data, 1 pricing)
// with the strings, the data and a fresh stamp; one reference for the caller. The data (a
// pointer block, or null for none) is taken over in every case: without an attribute (any
// other mode, or the object cannot be made) it is freed, null answered and nothing stamped.
IVORADataTagAttr* CreateTextTagObject(const PMString& owner, const PMString& highlight,
                                      const PMString& colour, const PMString& spare, void* linkData,
                                      std::int16_t productMode);
// The same for a table data-tag attribute, stamped from the table stamps.
IQVLDataTagTableAttr* CreateFrameTagObject(const PMString& owner, const PMString& highlight,
                                           const PMString& colour, const PMString& spare,
                                           void* linkData);
