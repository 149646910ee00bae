/*
 * Builds the verdict card in one of three forms, chosen by whether an analysis is present and
 * whether loading failed. The value is looked at first, so an analysis held beside an error still
 * shows its verdict; the failure text needs an error and no value, and the skeleton stands for
 * neither. The forms share one group style.
 */
#include "app/features/swing/widgets/desk_swing_verdict.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <cstdint>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/widgets/swing_common.h"
#include "app/features/swing/widgets/swing_detail_widgets.h"

namespace veltaro {

Gtk::Widget* DeskSwingVerdict::build() const {
  const DeskPalette& p = DeskPalette::of();
  BoxStyle group = deskGroup(p, 8);
  group.padding = Insets::all(14);
  const SwingAnalysis* a = analysis.value();
  if (a == nullptr && analysis.hasError()) {
    return ui::box(ui::text("Verdict not available", DeskText::label(p)), group);
  }
  if (a == nullptr) {
    // Set for the skeleton alone, whose thin bars would otherwise make a very low card.
    group.minHeight = 96;
    return ui::named(ui::box(ui::column({DeskSkeleton{.width = 150, .height = 12}.build(),
                                         DeskSkeleton{.height = 8}.build(),
                                         DeskSkeleton{.width = 90, .height = 8}.build()},
                                        {.spacing = 10}),
                             group),
                     "desk-swing-verdict-loading");
  }
  const Color c = deskTone(p, swingColor(swingTrendTone(a->trend)));
  // The words get the raw number of confirmations, while the track gets it held to 0 to 4: 6 is
  // drawn as 4, and -1 as 0.
  return ui::box(
      ui::column({ui::row({ui::icon(swingTrendIcon(a->trend), 15, c), ui::gap(8),
                           ui::expanded(ui::text(swingVerdictWords(a->trend, a->confirmations),
                                                 DeskText::title(p).color(c), {.maxLines = 1}))}),
                  ui::gap(8),
                  swingTrendTrack(a->trend, std::clamp<std::int64_t>(a->confirmations, 0, 4), 60,
                                  "desk-swing-track-" + a->symbol)}),
      group);
}

}  // namespace veltaro
