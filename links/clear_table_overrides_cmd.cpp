/*
 * Clears a list of attribute overrides from the tables in the command's item list. The caller has
 * to fill the item list and the data interface before the command runs. Do reads both, stops at
 * the first table it cannot clear and reports failure through the global error code, as it has no
 * return value.
 */
#include "links/clear_table_overrides_cmd.h"

#include "core/implementation_ids.h"
#include "core/plugin_entry.h"
#include "host/command/command.h"
#include "host/command/error_utils.h"
#include "host/db/database.h"
#include "host/object/interface_ptr.h"
#include "host/text/tables.h"

namespace {

class QVLClearTableOverridesCmdData : public CPMUnknown<IQVLClearTableOverridesCmdData> {
 public:
  explicit QVLClearTableOverridesCmdData(IPMUnknown* boss)
      : CPMUnknown<IQVLClearTableOverridesCmdData>(boss) {}
  void SetAttributeList(const AttributeBossList& list) override { list_ = list; }
  const AttributeBossList& GetAttributeList() const override { return list_; }

 private:
  AttributeBossList list_;
};

class QVLClearTableOverridesCmd : public Command {
 public:
  explicit QVLClearTableOverridesCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList& tables = GetItemList();
    InterfacePtr<IQVLClearTableOverridesCmdData> data(this, IID_IQVLCLEARTABLEOVERRIDESCMDDATA);
    // An empty table list or attribute list counts as a failure, not as nothing to do, and no
    // table is touched.
    if (tables.IsEmpty() || !data || data->GetAttributeList().IsEmpty()) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    const AttributeBossList list = data->GetAttributeList();
    for (std::int32_t i = 0; i < tables.Length(); ++i) {
      InterfacePtr<ITableAttrModifier> modifier =
          InstantiateUID<ITableAttrModifier>(tables.GetRef(i));
      // A table not cleared fails the command, so that its undo step takes back the tables
      // cleared before it.
      if (!modifier || modifier->ClearOverrides(list) != kSuccess) {
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
      }
    }
  }

  PMString* CreateName() override { return new PMString(kQVLClearTableOverridesCmdKey); }
};

}  // namespace

// Do finds the attribute list by interface ID on its own object, so the command's boss has to
// carry both implementations.
CREATE_PMINTERFACE(QVLClearTableOverridesCmdData, kQVLClearTableOverridesCmdDataImpl)
CREATE_PMINTERFACE(QVLClearTableOverridesCmd, kQVLClearTableOverridesCmdImpl)
