#include "host/script/scripting.h"

#include <string>

namespace {

ErrorCode Record(IScriptRequestData* request, ErrorCode code, ScriptID property,
                 const std::string& text) {
  if (request) request->RecordError(ScriptError{code, property, PMString(text)});
  return code;
}

}  // namespace

namespace ScriptErrorUtils {

ErrorCode SetWrongValueTypeError(IScriptRequestData* request, ScriptID property) {
  return Record(request, kScriptWrongValueTypeError, property,
                "The value given for the property '" + FourCharText(property.Get()) +
                    "' is of the wrong type.");
}

ErrorCode SetMissingValueError(IScriptRequestData* request, ScriptID property) {
  return Record(request, kScriptMissingValueError, property,
                "The property '" + FourCharText(property.Get()) + "' was given no value.");
}

}  // namespace ScriptErrorUtils
