// Stands in for the document-pass operation codes until the engine API declares them; goes
// when it does.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kApiOpPrepareDocumentPass = 550;
inline constexpr std::int32_t kApiOpSetPassPageRange = 560;
inline constexpr std::int32_t kApiOpStartDocumentPass = 562;
inline constexpr std::int32_t kApiOpGetPassStatus = 567;
