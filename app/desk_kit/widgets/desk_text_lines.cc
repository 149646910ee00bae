#include "app/desk_kit/widgets/desk_text_lines.h"

#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <utility>

namespace veltaro {

namespace {

// The face's line (ascent plus descent) as a multiple of `size`, measured at that size: small
// sizes are rounded to whole pixels, so a factor measured at a large size undershoots them.
double faceLine(const std::string& family, double size) {
  static std::map<std::pair<std::string, double>, double> lines;
  const auto key = std::pair(family, size);
  auto found = lines.find(key);
  if (found != lines.end()) return found->second;
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoFontDescription* font = pango_font_description_from_string(family.c_str());
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
  const double line = static_cast<double>(pango_font_metrics_get_ascent(metrics) +
                                          pango_font_metrics_get_descent(metrics)) /
                      PANGO_SCALE / size;
  pango_font_metrics_unref(metrics);
  pango_font_description_free(font);
  g_object_unref(context);
  return lines.emplace(key, line > 0.5 && line < 3 ? line : 1.0).first->second;
}

}  // namespace

AppTextStyle deskLineOnSize(AppTextStyle style) {
  const double size = style.style().size.value_or(14);
  if (size <= 0) return style;
  const double line = faceLine(style.style().family.value_or("Inter"), size);
  return style.height(style.style().height.value_or(1.0) / line);
}

}  // namespace veltaro
