/*
 * Builds the dialog in which the user pins and unpins tools. The desk provider and the search
 * query drive it: the counter watches the provider, the list watches both, and each rebuilds by
 * itself while the title, search field and footer stay. A tap on a chip or a row goes to the
 * shared pin helper, and the resulting change of the provider redraws the list. The search text
 * and glyph memories sit in a state object shared by the callbacks, so they survive these
 * rebuilds.
 */
#include "app/features/services/pages/desk_trading_desk_editor.h"

#include <gtkmm/widget.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/core/state/async.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/services/constants/desk_tool_category.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/widgets/trading_desk_pin.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

struct EditorState {
  std::shared_ptr<TextController> controller = std::make_shared<TextController>();
  ui::Observable<std::string> query;
  // Each row's state glyph as last shown, so a rebuilt row cross-fades a change of it.
  std::map<std::string, std::shared_ptr<ui::SwitchMemory>> glyphs;
};

// The same tint at two strengths: white at 8% or 12% when hovered on a dark theme, a dark blue at
// 5% or 9% on a light one.
Color chipFill(const DeskPalette& p, bool hovered) {
  if (p.isDark) return Color{0xFFFFFF, hovered ? 0.12 : 0.08};
  return Color{0x0F172A, hovered ? 0.09 : 0.05};
}

Gtk::Widget* groupHeader(const DeskPalette& p, const std::string& title) {
  return ui::padding(ui::text(title, DeskText::overline(p).weight(600).color(p.textSecondary)),
                     Insets::only(0, 0, 8, 2));
}

// An empty `onRemove` marks a tool that cannot be unpinned: its chip gets neither the "x" nor a
// hover effect. Otherwise the whole chip is the tap target, not only the "x".
Gtk::Widget* chip(const DeskPalette& p, const ServiceItem& tool, std::function<void()> onRemove) {
  ui::Children parts{deskSmallServiceIcon(tool, 15), ui::gap(7),
                     ui::text(tool.title, DeskText::label(p).color(p.text), {.maxLines = 1})};
  if (!onRemove) {
    return ui::box(
        ui::row(parts, {.cross = ui::CrossAxis::center}),
        BoxStyle{.color = chipFill(p, false), .radius = 7, .padding = Insets::symmetric(10, 6)});
  }
  parts.push_back(ui::gap(6));
  parts.push_back(ui::icon("x", 12, p.textMuted));
  return Gtk::make_managed<DeskHover>(ui::row(parts, {.cross = ui::CrossAxis::center}),
                                      DeskHoverOptions{.onTap = std::move(onRemove),
                                                       .borderRadius = 7,
                                                       .padding = Insets::symmetric(10, 6),
                                                       .color = chipFill(p, false),
                                                       .hoverColor = chipFill(p, true),
                                                       .tooltip = "Remove",
                                                       .name = "desk-chip-" + tool.title});
}

// `disabled` only dims the row. The tap handler stays in place, so tapping a dimmed row still
// reaches `onToggle`.
Gtk::Widget* pickRow(const DeskPalette& p, const ServiceItem& tool, bool pinned, bool disabled,
                     std::function<void()> onToggle, std::shared_ptr<ui::SwitchMemory> glyph) {
  // The key "pinned" or "add" tells the switch whether its content changed. The row is built anew
  // each time, so the glyph shown before is known only through `memory`.
  auto* state = ui::animatedSwitch(
      pinned ? "pinned" : "add",
      pinned ? ui::icon("check", 16, DeskPalette::brandGreen) : ui::icon("plus", 16, p.textMuted),
      {.durationMs = 120,
       .inCurve = Curve::easeOutCubic,
       .outCurve = Curve::easeOutCubic,
       .slideFraction = 0,
       .memory = std::move(glyph)});
  state->set_name("desk-pick-state-" + tool.title);
  // The icon sits in a column of fixed width so that titles line up whatever the icon's size, and
  // the title takes the remaining width on one line, which keeps the state glyph at the right
  // edge.
  auto* row =
      ui::row({ui::sized(ui::center(deskSmallServiceIcon(tool, 18)), 22, -1), ui::gap(12),
               ui::expanded(ui::text(tool.title, DeskText::body(p).weight(500), {.maxLines = 1})),
               ui::gap(12), state},
              {.cross = ui::CrossAxis::center});
  return Gtk::make_managed<DeskHover>(row, DeskHoverOptions{.onTap = std::move(onToggle),
                                                            .borderRadius = 7,
                                                            .padding = Insets::symmetric(10, 8),
                                                            .opacity = disabled ? 0.5 : 1.0,
                                                            .name = "desk-pick-" + tool.title});
}

}  // namespace

ui::ModalRef showDeskTradingDeskEditor(ProviderContainer& container, Gtk::Widget* context) {
  // Created outside the builder, so the callbacks of every widget below share this one object for
  // as long as any of them lives.
  auto state = std::make_shared<EditorState>();
  // The callbacks keep this plain pointer, so the container must outlive the dialog.
  ProviderContainer* c = &container;
  return showDeskSheetDialog(
      context,
      [c, context, state](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        ui::BuildContext root(c, nullptr, nullptr, nullptr);

        // A consumer of its own, so typing in the search field does not rebuild the counter. Three
        // pins show "3/8" in the secondary colour, eight show "8/8" in the warning colour.
        auto* count = ui::consumer(root, [](ui::BuildContext& ctx) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const auto& pinned = ctx.watch(tradingDeskProvider);
          const bool full = pinned.size() >= TradingDeskNotifier::kMaxPinned;
          auto* label = ui::text(
              std::to_string(pinned.size()) + "/" + std::to_string(TradingDeskNotifier::kMaxPinned),
              DeskText::number(p, full ? p.warning : p.textSecondary));
          label->set_tooltip_text("Pinned tools");
          label->set_name("desk-editor-count");
          return label;
        });
        auto* title =
            ui::row({ui::expanded(ui::text("Edit Trading Desk", DeskText::h1(p).size(16))), count,
                     ui::gap(10),
                     DeskIconButton{.icon = "x",
                                    .onPressed = [modal] { modal.close(); },
                                    .tooltip = "Close",
                                    .size = 32,
                                    .iconSize = 17}
                         .build()},
                    {.cross = ui::CrossAxis::center});

        // Stands outside the consumers: typing only sets the query, which rebuilds the list, and
        // the field being typed in is not replaced.
        auto* search =
            DeskSearchField{
                .controller = state->controller,
                .hint = "Search tools",
                .onChanged = [state](const std::string& text) { state->query.set(text); },
                .autofocus = false,
                .height = 34,
                .name = "desk-editor-search"}
                .build();

        auto* list = ui::consumer(root, [state, c, context](ui::BuildContext& ctx) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const auto& pinned = ctx.watch(tradingDeskProvider);
          const std::string& query = ctx.watch(state->query);
          const bool full = pinned.size() >= TradingDeskNotifier::kMaxPinned;
          // A toggle may be answered only after the store has been read and written, when this
          // list can already be gone, so the token travels with each tap.
          const LifetimeToken mounted = ctx.lifetime();
          // Makes one tap handler per tool. It keeps a pointer to the catalogue's item, which
          // therefore has to outlive the row.
          auto toggle = [c, context, mounted](const ServiceItem* tool) {
            return
                [c, context, mounted, tool] { toggleTradingDeskPin(*c, context, mounted, *tool); };
          };

          ui::Children rows;
          // Uses the same whitespace set as the trimming in the group builder, so a query of
          // spaces shows the chips and all the groups, just as an empty one does. Any other query
          // hides the chips and leaves only the matches.
          const bool blank = query.find_first_not_of(" \t\r\n") == std::string::npos;
          if (blank) {
            rows.push_back(groupHeader(p, "On your desk"));
            ui::Children chips;
            for (const ServiceItem* tool : ServicesData::tradingDesk()) {
              chips.push_back(chip(p, *tool, nullptr));
            }
            // Titles that no tool carries give no chip although the counter includes them, so
            // "3/8" can stand above two removable chips.
            for (const ServiceItem* tool : deskPinnedTools(pinned)) {
              chips.push_back(chip(p, *tool, toggle(tool)));
            }
            rows.push_back(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}));
            rows.push_back(ui::gap(16));
          }
          // Takes the query as typed, since the function trims and lower-cases it itself.
          const auto groups = deskTradingDeskEditorGroups(query);
          if (groups.empty()) {
            // 40 px under the separator with the list's own 16 px inset.
            rows.push_back(ui::gap(24));
            rows.push_back(
                DeskEmpty{.icon = "search", .title = deskNoToolsMatchTitle(query), .compact = true}
                    .build());
          }
          for (const auto& group : groups) {
            rows.push_back(groupHeader(p, group.title));
            for (const ServiceItem* tool : group.tools) {
              // Decided by title, so a tool listed under two categories shows as pinned in both.
              const bool isPinned =
                  std::find(pinned.begin(), pinned.end(), tool->title) != pinned.end();
              // The first access creates an empty entry, which the next line fills. Entries are
              // kept when a search hides their row, so the row still knows its last glyph when it
              // returns.
              auto& glyph = state->glyphs[tool->title];
              if (!glyph) glyph = std::make_shared<ui::SwitchMemory>();
              // On a full desk only the rows that would add a ninth tool are dimmed. The pinned
              // ones stay at full strength because removing them is still possible.
              rows.push_back(pickRow(p, *tool, isPinned, full && !isPinned, toggle(tool), glyph));
            }
            rows.push_back(ui::gap(12));
          }
          return ui::column(rows);
        });

        // The empty expanded part pushes the button to the right. Done only closes the dialog:
        // each toggle has already been handed on for saving, so there is nothing to confirm here.
        auto* footer =
            ui::column({ui::divider({.thickness = 1, .color = p.border}),
                        ui::padding(ui::row({ui::expanded(ui::gap(0)),
                                             DeskButton{.label = "Done",
                                                        .onPressed = [modal] { modal.close(); },
                                                        .primary = true,
                                                        .compact = true}
                                                 .build()}),
                                    Insets::symmetric(16, 12))});

        // Loads the saved desk even when no other view has loaded it.
        postToMainLoop(LifetimeToken::always(), [c, modal] {
          // The dialog may have been closed before this posted call runs, and then no load should
          // start. When the desk is already loaded, init changes nothing. When the load brings in
          // saved titles, the state change rebuilds the counter and the list, which show an empty
          // desk until then.
          if (modal.isOpen()) c->notifier(tradingDeskProvider).init();
        });

        // Only the list is inside the scroll area and takes the spare height, so title, search
        // field and footer stay in view however long the list gets. The fixed dialog height keeps
        // the window from shrinking as a search narrows the list.
        return ui::column({
            ui::padding(title, Insets::only(16, 12, 10, 18)),
            ui::padding(search, Insets::symmetric(18, 0)),
            ui::gap(12),
            ui::divider({.thickness = 1, .color = p.border}),
            ui::expanded(ui::scroll(ui::padding(list, Insets::all(16)))),
            footer,
        });
      },
      DeskSheetDialogOptions{
          .fixedHeight = true, .heightFactor = 0.86, .maxWidth = 560, .followTheme = true});
}

// Takes the container and the host widget from the caller's context, for callers that are
// themselves inside a consumer.
ui::ModalRef showDeskTradingDeskEditor(ui::BuildContext& ctx) {
  return showDeskTradingDeskEditor(ctx.container(), ctx.host());
}

}  // namespace veltaro
