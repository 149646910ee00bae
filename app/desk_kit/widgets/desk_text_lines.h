#pragma once

// Line heights measured on the text size. The toolkit multiplies a style's line height by the
// face's own line (ascent plus descent, for Inter about a fifth more than the size), so a line
// that should be 1.25 × 12 px comes out near 18 px; compact layouts with a fixed height (a tile,
// a pill) use this to get the line the style gives.

#include "app/core/theme/app_text_style.h"

namespace veltaro {

// `style` with its line height divided by its face's line at its size.
AppTextStyle deskLineOnSize(AppTextStyle style);

}  // namespace veltaro
