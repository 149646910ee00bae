#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/core/theme/color.h"

namespace veltaro {

// The ten points of the new-style preview's line in a `width` x `height` box (y grows
// downwards, so the line rises to the right).
struct PreviewPoint {
  double x;
  double y;
};
std::vector<PreviewPoint> previewLinePoints(double width, double height);

// The new style's preview line: revealed from the left up to `progress` of the width, the area
// under it in a fading gradient, the line 1.8 px with round caps. Nothing without a size or a
// progress above 0.
void paintPreviewLine(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                      double progress, Color colour);

// What a preview last showed, kept by its sheet across rebuilds.
struct StylePreviewMemory {
  std::optional<bool> selected;
};

// A small schematic of the new-style portfolio; its line draws itself over 900 ms each time
// `selected` changes (and when first shown).
Gtk::Widget* newPortfolioPreview(bool selected, const std::shared_ptr<StylePreviewMemory>& memory);
// A small schematic of the classic portfolio: a summary block over three holding rows.
Gtk::Widget* classicPortfolioPreview();

}  // namespace veltaro
