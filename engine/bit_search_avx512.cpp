// The fast search for processors with AVX-512 (F, BW, CD, VL).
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
KANTARI_TARGET_REGION_BEGIN(KANTARI_AVX512_FEATURES)
namespace avx512 {
constexpr bool VectorMoves = true, WideVectors = true;
#include "bit_search.inc"
}  // namespace avx512
KANTARI_TARGET_REGION_END
#endif
