#include "data/ddf_writer.h"

#include <utility>

namespace {
SerializeRecordDefinitionFn& Override() {
  static SerializeRecordDefinitionFn fn;
  return fn;
}
}  // namespace

std::int16_t SerializeRecordDefinition(ConstStr255Param name, Handle* handle, std::int16_t error) {
  if (Override()) return Override()(name, handle, error);
  if (error != 0) return error;
  *handle = nullptr;
  return 0;
}

void SetSerializeRecordDefinitionForTesting(SerializeRecordDefinitionFn fn) {
  Override() = std::move(fn);
}
