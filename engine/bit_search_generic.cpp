// The fast search for any processor.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>

#include "bit_search.h"
#include "move_gen.h"
#include "search.h"

namespace generic {
constexpr bool VectorMoves = false, WideVectors = false;
#include "bit_search.inc"
}  // namespace generic
