// Layout checks of the shared records. The views of TRectDouble must cover its four sides exactly,
// and the fixed blocks must have their stated sizes.
#include "vyn/core/sharedtypes.h"

#include <cstddef>
#include <type_traits>

namespace vyn {

static_assert(std::is_standard_layout_v<TRectDouble> && std::is_trivially_copyable_v<TRectDouble>);
static_assert(sizeof(TRectDouble) == 4 * sizeof(double));
static_assert(offsetof(TRectDouble, TopLeft) == offsetof(TRectDouble, Left));
static_assert(offsetof(TRectDouble, Top) ==
              offsetof(TRectDouble, TopLeft) + offsetof(TPointDouble, Y));
static_assert(offsetof(TRectDouble, BottomRight) == offsetof(TRectDouble, Right));
static_assert(offsetof(TRectDouble, Bottom) ==
              offsetof(TRectDouble, BottomRight) + offsetof(TPointDouble, Y));

static_assert(sizeof(TQuad) == 4 * sizeof(TPoint));
static_assert(sizeof(TBuf4096) == 4096 && sizeof(TBuf16K) == 16384);

}  // namespace vyn
