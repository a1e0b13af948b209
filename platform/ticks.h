// Millisecond tick count and sleeping, for pacing animations.
#pragma once

#include <cstdint>

// Milliseconds since the program started (wraps after 49 days, as it did).
std::uint32_t GetTickCount();
// Blocks the calling thread for at least ms milliseconds.
void Sleep(int ms);
