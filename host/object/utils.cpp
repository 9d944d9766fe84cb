#include "host/object/utils.h"

#include "host/object/host_object.h"

namespace host {
namespace {

IPMUnknown* gUtilities = nullptr;

}  // namespace

IPMUnknown* QueryUtility(InterfaceID interfaceID) {
  return gUtilities ? gUtilities->QueryInterface(interfaceID) : nullptr;
}

void SetUtilitiesObject(IPMUnknown* utilities) {
  gUtilities = utilities;
}

void SetUtilityAbsent(InterfaceID interfaceID, bool absent) {
  if (HostObject* object = HostObject::Of(gUtilities))
    object->SetInterfaceAbsent(interfaceID, absent);
}

}  // namespace host
