/*
 * Builds the list strip and runs the create, rename and delete flows started from it. A change in
 * watchlistsProvider rebuilds the whole row, while a change in selectedWatchlistIdProvider reaches
 * the existing chips through a listener that only fades their selected looks. A tap therefore just
 * writes the selected id, and the look follows from the provider. The three flows ask through a
 * dialog, call the watchlists notifier and handle its outcome in a callback; create and delete may
 * then move the selection, and failures end in a snack bar.
 */
#include "app/features/desk_watchlist/widgets/watchlist_switcher.h"

#include <gtkmm/overlay.h>
#include <gtkmm/sizegroup.h>

#include <algorithm>
#include "app/core/errors/message_exception.h"

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/alert_views/widgets/watchlist_parts.h"
#include "app/features/watchlist/notifiers/watchlist_notifiers.h"
#include "app/features/watchlist/utils/watchlist_view.h"

namespace veltaro {

namespace {

constexpr Color kViolet = Color::hex(0x7C4DFF);
// The chips stand in a band this high and fill it, as high as the add button beside them.
constexpr double kChipBandHeight = 36;

// The flow outlives this call: the name and then the outcome arrive in later callbacks. The
// container is held by plain pointer, so it has to live until the last of them has run.
void createList(ProviderContainer* container, Gtk::Widget* anchor) {
  // Taken before the dialog opens, because a change of the lists rebuilds the strip, and the
  // button with it, possibly before the outcome arrives.
  const MessageAnchor where(anchor);
  showWatchlistNameDialog(
      anchor, "Create Watchlist", "", "Create", [container, where](const std::string& name) {
        container->notifier(watchlistsProvider)
            .createWatchlist(name, [container, where](Outcome<Watchlist> r) {
              if (r.ok()) {
                // The new list's id is known only from the outcome, so the selection can move to
                // it no earlier than here.
                container->notifier(selectedWatchlistIdProvider).set(r.value().id);
                return;
              }
              SnackBarExtension::showErrorSnackBar(
                  where, "Failed to create watchlist: " + errorTextForm(r.error()));
            });
      });
}

void renameList(ProviderContainer* container, Gtk::Widget* anchor, const Watchlist& list) {
  // The id is copied because `list` is only a reference and the callbacks run after this function
  // has returned. Renaming keeps the id, so the selection needs no update.
  const std::string id = list.id;
  const MessageAnchor where(anchor);
  showWatchlistNameDialog(
      anchor, "Rename Watchlist", list.name, "Save",
      [container, where, id](const std::string& name) {
        container->notifier(watchlistsProvider).updateWatchlist(id, name, [where](Outcome<void> r) {
          if (r.ok()) return;
          SnackBarExtension::showErrorSnackBar(
              where, "Failed to rename watchlist: " + errorTextForm(r.error()));
        });
      });
}

void deleteList(ProviderContainer* container, Gtk::Widget* anchor, const Watchlist& list) {
  ui::OverlayLayer* overlay = overlayLayerOf(anchor);
  // Without an overlay the question can't be asked, so nothing is deleted.
  if (overlay == nullptr) return;
  const std::string id = list.id;
  const MessageAnchor where(anchor);
  const std::string message =
      "Are you sure you want to delete \"" + list.name + "\"? This action cannot be undone.";
  overlay->showDialog(
      [message](ui::ModalRef dialog) {
        // Both buttons only close the dialog with their answer; the deletion itself starts in
        // onClosed, which receives that answer as a std::any.
        auto button = [dialog](const char* label, Color color, bool answer) {
          return ui::tap(ui::padding(ui::text(label, AppTextStyle::text14SemiBold().color(color)),
                                     Insets::symmetric(12, 8)),
                         [dialog, answer] { dialog.close(answer); }, {.name = label});
        };
        return ui::padding(
            ui::column({ui::text("Delete Watchlist", AppTextStyle::text18SemiBold().textPrimary()),
                        ui::gap(8),
                        ui::text(message, AppTextStyle::text14Regular().textSecondary()),
                        ui::gap(20),
                        ui::row({ui::spacer(), button("Cancel", AppColors::textSecondary(), false),
                                 ui::gap(8), button("Delete", AppColors::loss(), true)})}),
            Insets::all(20));
      },
      {.onClosed =
           [container, where, id](std::any result) {
             // The pointer form of any_cast gives null instead of throwing when the result holds
             // no bool, so a dialog closed without an answer counts as "Cancel".
             const bool* yes = std::any_cast<bool>(&result);
             if (yes == nullptr || !*yes) return;
             container->notifier(watchlistsProvider)
                 .deleteWatchlist(id, [container, where, id](Outcome<void> r) {
                   if (!r.ok()) {
                     SnackBarExtension::showErrorSnackBar(
                         where, "Failed to delete watchlist: " + errorTextForm(r.error()));
                     return;
                   }
                   // The deleted list was shown: the first list left takes its place.
                   if (container->read(selectedWatchlistIdProvider) != id) return;
                   // If the lists have no value or are empty, `next` stays empty and the selection
                   // is cleared rather than left on the deleted id.
                   const auto& lists = container->read(watchlistsProvider);
                   std::optional<std::string> next;
                   if (lists.value() && !lists.value()->empty()) next = lists.value()->front().id;
                   container->notifier(selectedWatchlistIdProvider).set(next);
                 });
           },
       .followTheme = true});
}

// One look of a chip: filled with the brand green when selected, else the container colour.
Gtk::Widget* chipLook(const Watchlist& list, bool selected) {
  ui::Children content;
  if (list.isDefault) {
    content.push_back(ui::icon("star", 12, selected ? Color::hex(0xFFFFFF) : kViolet));
    content.push_back(ui::gap(4));
  }
  content.push_back(ui::text(list.name,
                             selected
                                 ? AppTextStyle::text12SemiBold().white()
                                 : AppTextStyle::text12Medium().color(AppColors::textPrimary()),
                             {.maxLines = 1, .ellipsis = false, .wrap = false}));
  // The padding has no vertical part: the height comes from minHeight, with the content centred in
  // it. Both looks carry a border of width 1, the selected one in its own fill colour, so that the
  // border makes no difference in size.
  return ui::box(
      ui::center(ui::row(content)),
      BoxStyle{.color = selected ? kBrandGreen : AppColors::container(),
               .radius = Corners(18),
               .padding = Insets::symmetric(14, 0),
               .border = Border{.width = 1,
                                .color = selected ? kBrandGreen
                                                  : AppColors::border().withOpacityFactor(0.6)},
               .minHeight = kChipBandHeight});
}

// The selected look of each chip lies over its plain look; a change of selection fades it in
// or out over 200 ms.
struct ChipSelection {
  struct Chip {
    std::string id;
    // Borrowed: the widget belongs to the chip's overlay, so this struct must not be used after
    // the strip is gone.
    Gtk::Widget* selectedLook = nullptr;
    // Held by pointer so that the tween keeps its address when `chips` grows and moves its
    // elements.
    std::unique_ptr<ui::Tween> tween = std::make_unique<ui::Tween>();
  };
  std::vector<Chip> chips;
  // Kept beside the chips so that the subscription shares the lifetime of the struct its callback
  // points to.
  ProviderSubscription subscription;

  // An empty selection matches no chip, so every selected look then fades out.
  void follow(const std::optional<std::string>& selected) {
    for (Chip& chip : chips) {
      Gtk::Widget* look = chip.selectedLook;
      // The fade starts from the opacity shown now, so one that is interrupted turns round without
      // a jump: from 0.4 towards 0, v = 0.5 gives 0.2.
      const double from = look->get_opacity();
      const double to = selected && *selected == chip.id ? 1.0 : 0.0;
      if (from == to) continue;
      chip.tween->start(*look, 200, Curve::easeInOut,
                        [look, from, to](double v) { look->set_opacity(from + (to - from) * v); });
    }
  }
};

// Builds one chip and registers its selected look in `selection`, which later drives the fades.
// `count` is the number of lists at build time; it stays right because a change of the lists
// builds new chips.
Gtk::Widget* chip(ProviderContainer* container, const Watchlist& list, bool selected,
                  std::size_t count, ChipSelection& selection) {
  auto* looks = Gtk::make_managed<Gtk::Overlay>();
  Gtk::Widget* plainLook = chipLook(list, false);
  Gtk::Widget* selectedLook = chipLook(list, true);
  // A chip shows its name whole: both looks are as wide as the wider (the selected name is
  // bolder), measured as they are laid out, in their own fonts.
  auto widths = Gtk::SizeGroup::create(Gtk::SIZE_GROUP_HORIZONTAL);
  widths->add_widget(*plainLook);
  widths->add_widget(*selectedLook);
  // The overlay holds a reference to the size group and the destroy function releases it, so the
  // group lives as long as the chip.
  looks->set_data("vx-chip-widths", new Glib::RefPtr<Gtk::SizeGroup>(widths),
                  [](void* p) { delete static_cast<Glib::RefPtr<Gtk::SizeGroup>*>(p); });
  // A Gtk::Overlay takes its size from its main child, here the plain look; the size group is what
  // makes that wide enough for the bolder name on top.
  looks->add(*plainLook);
  looks->add_overlay(*selectedLook);
  // The first state is set at once; only later changes go through ChipSelection::follow and are
  // animated.
  selectedLook->set_opacity(selected ? 1.0 : 0.0);
  selectedLook->set_name("watchlist-chip-selected:" + list.name);
  looks->show_all();
  selection.chips.push_back({.id = list.id, .selectedLook = selectedLook});
  // Copied, as is the whole list below, because `list` refers to the provider's state, which may
  // have been replaced by the time a handler runs.
  const std::string id = list.id;
  auto* button = ui::tap(looks,
                         [container, id] {
                           ui::Haptics::selectionClick();
                           container->notifier(selectedWatchlistIdProvider).set(id);
                         },
                         {.name = "watchlist-chip:" + list.name});
  Watchlist copy = list;
  onSecondaryAction(button, [container, button, copy, count] {
    ui::Haptics::mediumImpact();
    std::vector<SheetEntry> entries = {
        {"pencil", "Rename Watchlist", false,
         [container, button, copy] { renameList(container, button, copy); }}};
    if (canDeleteWatchlist(count)) {
      entries.push_back({"trash-2", "Delete Watchlist", true,
                         [container, button, copy] { deleteList(container, button, copy); }});
    }
    showOptionsSheet(button, copy.name, std::move(entries));
  });
  return button;
}

}  // namespace

Gtk::Widget* watchlistSwitcher(ui::BuildContext& ctx) {
  auto* strip = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const WatchlistsState& lists = c.watch(watchlistsProvider);
    ProviderContainer* container = &c.container();
    // The chips follow the selection without being built again.
    const std::optional<std::string> selected = container->read(selectedWatchlistIdProvider);
    // Errors are tested first, then loading, so that below these two branches the value is known
    // to be there and can be dereferenced.
    if (lists.hasError()) {
      return ui::center(
          ui::text("Error loading watchlists", AppTextStyle::text12Regular().textSecondary()));
    }
    if (lists.isLoading() || lists.value() == nullptr) {
      return ui::sized(ui::center(ui::spinner(18, kBrandGreen)), -1, 40);
    }
    const std::vector<Watchlist>& all = *lists.value();
    // Created here, filled by chip() and handed to the strip at the end, which then owns it.
    auto* selection = new ChipSelection();
    ui::Children chips;
    for (const Watchlist& w : all) {
      if (!chips.empty()) chips.push_back(ui::gap(8));
      chips.push_back(chip(container, w, selected && *selected == w.id, all.size(), *selection));
    }
    // Only the chips scroll; the add button is appended outside the scroller and stays in view
    // however many lists there are.
    ui::Children row{
        ui::expanded(ui::sized(ui::scroll(ui::row(chips), {.vertical = false, .horizontal = true}),
                               -1, static_cast<int>(kChipBandHeight)))};
    if (canAddWatchlist(all.size())) {
      row.push_back(ui::gap(8));
      // The press handler needs the button that ui::tap has yet to return, so it captures a shared
      // cell that is filled right after the call.
      auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
      Gtk::Button* add = ui::tap(
          ui::box(
              ui::icon("plus", 18, kBrandGreen),
              BoxStyle{.color = kBrandGreen.withOpacityFactor(0.08),
                       .radius = Corners(18),
                       .padding = Insets::all(8),
                       .border = Border{.width = 1, .color = kBrandGreen.withOpacityFactor(0.3)}}),
          [container, anchor] {
            ui::Haptics::lightImpact();
            createList(container, *anchor);
          },
          {.tooltip = "Create watchlist", .name = "add-watchlist"});
      *anchor = add;
      row.push_back(add);
    }
    auto* strip = ui::row(row);
    selection->subscription = container->listen(
        selectedWatchlistIdProvider,
        [selection](const std::optional<std::string>& id) { selection->follow(id); });
    // Destroying the strip deletes the ChipSelection and its subscription with it, so after a
    // rebuild the old listener can't reach widgets that no longer exist.
    strip->set_data("vx-chip-selection", selection,
                    [](void* p) { delete static_cast<ChipSelection*>(p); });
    return strip;
  });
  return ui::box(ui::column({ui::divider(), ui::padding(strip, Insets::symmetric(12, 8))}),
                 BoxStyle{.color = AppColors::surface()});
}

}  // namespace veltaro
