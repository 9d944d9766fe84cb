#include "host/script/script_data.h"

#include "host/ids/script_ids.h"

ErrorCode ScriptData::GetPMString(PMString& text) const {
  if (type_ != kString) return kScriptWrongValueTypeError;
  text = text_;
  return kSuccess;
}

ErrorCode ScriptData::GetList(ScriptListData& list) const {
  if (type_ != kList) return kScriptWrongValueTypeError;
  list = list_;
  return kSuccess;
}

bool operator==(const ScriptData& a, const ScriptData& b) {
  return a.type_ == b.type_ && a.text_ == b.text_ && a.list_ == b.list_;
}

namespace ScriptUtils {

bool IsNothing(const ScriptData& value) {
  return value.GetType() == ScriptData::kNothing;
}

}  // namespace ScriptUtils
