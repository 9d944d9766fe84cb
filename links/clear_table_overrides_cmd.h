// The command that clears table-level overrides (class kQVLClearTableOverridesCmdBoss): its
// item list names the tables, its data (IQVLClearTableOverridesCmdData) the attribute list
// whose classes it clears from each, through the table's attribute modifier. It is an undo
// step, or part of the caller's sequence. It fails, through the global error code only, for
// an empty item list, a list without attributes, or a table that cannot be instantiated.
#pragma once

#include "core/plugin_ids.h"
#include "host/object/ipm_unknown.h"
#include "host/text/attribute_boss_list.h"

// The command's name, a string key.
inline constexpr const char* kQVLClearTableOverridesCmdKey =
    "0xC3900kQVL_M_ClearTableOverridesCmdKey";

class IQVLClearTableOverridesCmdData : public IPMUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = IID_IQVLCLEARTABLEOVERRIDESCMDDATA;
  // Copies the list in.
  virtual void SetAttributeList(const AttributeBossList& list) = 0;
  virtual const AttributeBossList& GetAttributeList() const = 0;
};
