// The fast search for processors with AVX2 and the bit instructions of its time.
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

#ifdef KANTARI_VECTOR_MOVES
KANTARI_TARGET_REGION_BEGIN(KANTARI_AVX2_FEATURES)
namespace avx2 {
constexpr bool VectorMoves = true, WideVectors = false;
#include "bit_search.inc"
}  // namespace avx2
KANTARI_TARGET_REGION_END
#endif
