// Script data: a value as scripts pass it to and from script providers. It is nothing (a
// script's "no value"), a string or a list of values.
#pragma once

#include <vector>

#include "host/base/pm_string.h"
#include "host/command/error_utils.h"

class ScriptData;
using ScriptListData = std::vector<ScriptData>;

class ScriptData {
 public:
  enum DataType { kNothing, kString, kList };

  ScriptData() = default;
  explicit ScriptData(const PMString& text) : type_(kString), text_(text) {}
  explicit ScriptData(ScriptListData list) : type_(kList), list_(std::move(list)) {}

  DataType GetType() const { return type_; }
  void SetNothing() { *this = ScriptData(); }
  void SetPMString(const PMString& text) { *this = ScriptData(text); }
  void SetList(ScriptListData list) { *this = ScriptData(std::move(list)); }
  // kSuccess with the value, or kScriptWrongValueTypeError (out unchanged) when the value
  // is of another type.
  ErrorCode GetPMString(PMString& text) const;
  ErrorCode GetList(ScriptListData& list) const;

  friend bool operator==(const ScriptData&, const ScriptData&);

 private:
  DataType type_ = kNothing;
  PMString text_;
  ScriptListData list_;
};

namespace ScriptUtils {

// Whether a value is the script's "nothing": a put of nothing asks for no change.
bool IsNothing(const ScriptData& value);

}  // namespace ScriptUtils
