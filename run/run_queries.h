// The queries and setters through which the rest of the system reads and changes the run's
// state instead of touching RunState itself.
#pragma once

#include <cstdint>

// Stores the code as the run's last error; cannot fail and answers 1.
std::int16_t VORARunSetLastError(std::int32_t code);
