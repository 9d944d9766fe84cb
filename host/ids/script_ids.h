// The numbers of the host's scripting: script objects, their providers and requests, the
// kinds of script object, and the errors a script sees. All are this host's choice, from the
// band 0x00FF1500 to 0x00FF15FF; kinds of script object are four-character codes.
#pragma once

#include <cstdint>

#include "host/base/ids.h"

// --- interfaces ------------------------------------------------------------------------
// A script object: its kind and the persistent object it stands for.
inline constexpr InterfaceID IID_ISCRIPT{0x00FF1501};
// A script provider: answers the properties it is registered for.
inline constexpr InterfaceID IID_ISCRIPTPROVIDER{0x00FF1502};
// A script request: get or put, the value put, the results and the errors recorded.
inline constexpr InterfaceID IID_ISCRIPTREQUESTDATA{0x00FF1503};

// --- classes ---------------------------------------------------------------------------
inline constexpr ClassID kScriptObjectBoss{0x00FF1501};
inline constexpr ClassID kScriptRequestBoss{0x00FF1502};

// --- implementations -------------------------------------------------------------------
inline constexpr ImplementationID kScriptObjectImpl{0x00FF1501};
inline constexpr ImplementationID kScriptRequestDataImpl{0x00FF1502};

// --- kinds of script object ------------------------------------------------------------
// A table: the script object names the table by its UIDRef.
inline constexpr ScriptID kTableScriptObject{FourCharCode("tabl")};

// --- errors a script sees (ErrorCode values) ------------------------------------------
// No provider answers the property for this kind of object, or the provider leaves it to
// the host's default access.
inline constexpr std::int32_t kScriptPropertyNotSupportedError = 0x00FF1501;
// The provider leaves the method to the host's default.
inline constexpr std::int32_t kScriptMethodNotSupportedError = 0x00FF1502;
// The value put has the wrong type for the property.
inline constexpr std::int32_t kScriptWrongValueTypeError = 0x00FF1503;
// The request holds no value, or the value is empty where the property needs one.
inline constexpr std::int32_t kScriptMissingValueError = 0x00FF1504;
