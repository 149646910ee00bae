#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <optional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/utils/line_icon.h"

namespace veltaro::ui {

// Where the fetched fonts and icons lie: $VELTARO_ASSET_DIR, else share/veltaro of an installed
// program's prefix, else the checkout's third_party/.
std::string assetDir();

// Makes the fonts under assetDir()/fonts known to the text renderer, with the family names the
// app uses ("SpaceGrotesk", "Baloo2"). Returns how many font files were found; 0 is not an
// error: text then falls back to the installed fonts.
int registerAppFonts();

// Draws a picture read by readLineIcon into a width x height box at the context's origin, its
// view box fitted and centred as an SVG renderer places it; "currentColor" is `current` (its
// opacity is the caller's to apply).
void drawLineIcon(const Cairo::RefPtr<Cairo::Context>& cr, const LineIcon& icon, double width,
                  double height, Color current);

// Whether an icon of that name is installed.
bool hasIcon(const std::string& name);

// A square picture of the named line icon in `color`, `size` logical pixels at `scale` device
// pixels per logical pixel. A missing or unreadable icon gives a plain placeholder, never null.
// Pictures are cached by name, size, colour and scale. A name ending in ":filled" ("star:filled")
// draws the icon with its closed shapes filled in the colour.
Cairo::RefPtr<Cairo::ImageSurface> iconSurface(const std::string& name, int size, Color color,
                                               int scale = 1);

}  // namespace veltaro::ui
