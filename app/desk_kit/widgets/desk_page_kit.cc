/*
 * Builds the shared parts of list pages as widget trees, with colours from the palette in force at
 * that moment. A build copies its struct's fields into the widgets, so a field changed afterwards
 * shows only with another build. The loading, failed and empty states and the results all go
 * through DeskTableBox and so share one card. The search box also changes after it is built: its
 * trailing part is filled anew as the controller's text changes.
 */
#include "app/desk_kit/widgets/desk_page_kit.h"

#include <gtkmm/box.h>

#include "app/core/widgets/running_bar.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"

namespace veltaro {

namespace {

Color hairlineOf(const DeskPalette& p) {
  return p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08};
}

}  // namespace

Gtk::Widget* DeskSummaryStrip::build() const {
  const DeskPalette& p = DeskPalette::of();
  ui::Children cells;
  // Lines go in before every item but the first, so three items get two lines and a single item
  // gets none.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      cells.push_back(
          ui::padding(ui::box(ui::sized(ui::column({}), 1, -1), {.color = hairlineOf(p)}),
                      Insets::symmetric(0, 16)));
    }
    cells.push_back(ui::expanded(
        ui::padding(ui::align(items[i], ui::Alignment::centerLeft), Insets::symmetric(16, 0))));
  }
  auto* strip = ui::box(ui::row(cells, {.cross = ui::CrossAxis::stretch}),
                        Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                                      p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)));
  strip->set_size_request(-1, 72);
  return strip;
}

Gtk::Widget* DeskToolbarSearch::build() const {
  auto ctl = controller ? controller : std::make_shared<TextController>();
  auto* trailingSlot = Gtk::make_managed<Gtk::Box>();
  trailingSlot->show();
  // This runs again on later text changes, when the struct may be gone, so it holds copies and the
  // shared controller instead of `this`.
  auto fill = [trailingSlot, ctl, fn = onChanged, keys = keyHint]() {
    // get_children returns a list of its own, so taking parts out of the slot does not disturb the
    // loop.
    for (Gtk::Widget* w : trailingSlot->get_children()) {
      trailingSlot->remove(*w);
      delete w;
    }
    Gtk::Widget* part = nullptr;
    if (ctl->text().empty()) {
      part = DeskKeyHint{.keys = keys}.build();
    } else {
      part = DeskIconButton{.icon = "x",
                            .onPressed =
                                [ctl] {
                                  // The field follows its controller and reports the empty
                                  // text itself, once.
                                  ctl->setText("");
                                },
                            .tooltip = "Clear",
                            .size = 22,
                            .iconSize = 13}
                 .build();
    }
    trailingSlot->pack_start(*part, Gtk::PACK_SHRINK);
  };
  // The first fill is made by hand, so the slot has its part before the controller reports any
  // change.
  fill();
  deskFollowController(trailingSlot, ctl, fill);
  auto* field = DeskSearchField{.controller = ctl,
                                .hint = hint,
                                .onChanged = onChanged,
                                .trailing = trailingSlot,
                                .height = 30,
                                .name = name}
                    .build();
  // windowWidth is read only here: at 999 the field gets 170 and at 1000 it gets 220, and a window
  // resized later needs a new build to switch.
  field->set_size_request(windowWidth >= 1000 ? 220 : 170, 30);
  return field;
}

Gtk::Widget* DeskReloadBar::build() const {
  // The idle strip keeps the bar's height of 2, so the table below does not jump when a reload
  // starts or ends.
  if (!loading) return ui::sized(ui::column({}), -1, 2);
  return RunningBar{.color = DeskPalette::brandGreen, .height = 2}.build();
}

Gtk::Widget* DeskTableBox::build() const {
  const DeskPalette& p = DeskPalette::of();
  // What it holds is cut to the card's rounded inside (its 12 px corner less the 1 px border).
  Gtk::Widget* clipped =
      Gtk::make_managed<DeskRoundedClip>(child != nullptr ? child : ui::gap(0), 11);
  return ui::box(clipped, Desk::surface(p.surface, Desk::shape(12, Border{1, p.border}), {},
                                        p.isDark ? std::vector<Shadow>{} : Desk::shadow(p, 1)));
}

Gtk::Widget* deskTableLoading(const std::string& title) {
  // The same heading and 10 px gap as in DeskTableResults keep the card in place when the rows
  // replace the skeleton and nothing stands above.
  return ui::column(
      {DeskResultsHeader{.title = title}.build(), ui::gap(10),
       DeskTableBox{.child = ui::padding(DeskSkeleton::rows(8, 44), Insets::all(12))}.build()});
}

Gtk::Widget* deskTableFailed(std::function<void()> onRetry) {
  return DeskTableBox{.child = ui::center(DeskError{.onRetry = std::move(onRetry)}.build())}
      .build();
}

Gtk::Widget* deskTableEmpty(const DeskEmpty& empty) {
  return DeskTableBox{.child = ui::center(empty.build())}.build();
}

// Returns the bare content without a DeskTableBox, because it stands inside a table whose card is
// already there.
Gtk::Widget* deskTableNoMatch(const std::string& title, std::function<void()> onShowAll) {
  return DeskEmpty{.icon = "search-x",
                   .title = title,
                   .actionLabel = "Show all",
                   .onAction = std::move(onShowAll),
                   .compact = true}
      .build();
}

Gtk::Widget* DeskTableResults::build() const {
  ui::Children actions;
  if (hidden)
    actions.push_back(DeskLinkButton{.label = "Show all", .onPressed = onShowAll}.build());
  // The strip keeps its 2 px at the top and the table takes the rest of the card's height.
  Gtk::Widget* box = DeskTableBox{.child = ui::column({DeskReloadBar{.loading = reloading}.build(),
                                                       ui::expanded(table)})}
                         .build();
  // Works on a copy: build is const, and building twice must not add the heading and card to
  // `above` again.
  ui::Children parts = above;
  parts.push_back(DeskResultsHeader{.title = title, .actions = actions}.build());
  parts.push_back(ui::gap(10));
  parts.push_back(ui::expanded(box));
  return ui::column(parts);
}

}  // namespace veltaro
