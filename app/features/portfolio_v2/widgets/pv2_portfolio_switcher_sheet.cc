/*
 * Shows the sheet that lists the portfolios and lets the user select, create, rename, recolour or
 * delete them. Two sources drive the content: the providers watched by the consumer, and a
 * SwitcherState shared by the callbacks, whose changes are shown by calling rebuild() on the sheet
 * body. Edits go to the portfolios notifier, and the result comes back through a callback that
 * checks whether the sheet is still alive before touching it. The rename dialog and the colour
 * sheet only hand back a value as they close; their caller does the saving.
 */
#include "app/features/portfolio_v2/widgets/pv2_portfolio_switcher_sheet.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <any>
#include <memory>
#include <optional>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"
#include "app/features/portfolio/repositories/portfolio_repository.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// ARGB with full alpha. The first entry equals the starting colour in SwitcherState, so the first
// create form opens with a swatch ticked.
constexpr std::uint32_t kSwatches[] = {0xFF009E72, 0xFF2563EB, 0xFF8B5CF6, 0xFFEC4899,
                                       0xFFF59E0B, 0xFFEF4444, 0xFF14B8A6, 0xFF6366F1,
                                       0xFF0EA5E9, 0xFF84CC16, 0xFFF97316, 0xFF64748B};

// What the sheet has to remember between rebuilds, since its widgets are made anew each time. One
// instance is made for each showing and shared by the callbacks, so half-typed input is gone once
// the sheet is closed and opened again.
struct SwitcherState {
  bool creating = false;
  bool formFocused = false;  // the create form's field was given the focus as the form opened
  // Set when a create is submitted; while it is set, further submits are ignored.
  bool busy = false;
  std::string name;
  std::uint32_t colour = 0xFF009E72;
  // Every portfolio document, the paper one too (the store refuses an eleventh); unset until
  // counted or when the count could not be read, and then the listed portfolios alone decide.
  std::optional<std::size_t> storeCount;
  // Stays true after the count has arrived, so the store is asked once per showing and not on each
  // rebuild.
  bool counting = false;
  // A create, rename, recolour or delete that failed, said in the sheet: on the desktop there is
  // no crash reporter to hand it to, and a refused create would otherwise look like nothing.
  std::optional<std::string> failure;
};

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  // A non-blank character was found above, so the second search finds one too. "  My fund " has b
  // = 2 and its last one at 8, giving 7 characters.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A row of tappable colour swatches that scrolls sideways. `prefix` keeps widget names apart when
// the create form and a colour sheet exist together.
Gtk::Widget* swatches(std::uint32_t selected, std::function<void(std::uint32_t)> onPick,
                      const std::string& prefix) {
  ui::Children row;
  for (std::uint32_t c : kSwatches) {
    const bool on = c == selected;
    row.push_back(
        ui::tap(ui::box(on ? static_cast<Gtk::Widget*>(ui::icon("check", 14, Color::hex(0xFFFFFF)))
                           : ui::gap(14),
                        BoxStyle{.color = Color::argb(c),
                                 .radius = 16,
                                 .padding = Insets::all(9),
                                 .border = on ? Border{2.5, AppColors::textPrimary()}
                                              : Border{0, Color::argb(c)}}),
                [onPick, c] {
                  ui::Haptics::selectionClick();
                  onPick(c);
                },
                {.name = prefix + std::to_string(c)}));
    row.push_back(ui::gap(6));
  }
  return ui::scroll(ui::row(std::move(row)), {.vertical = false, .horizontal = true});
}

// "Rename portfolio": the name in a field of at most 30 characters with its counter; "Save"
// closes with the text trimmed, "Cancel" and a tap outside with nothing. Enter does not save.
void showRenameDialog(ui::BuildContext& ctx, const std::string& name,
                      std::function<void(std::string)> onSave) {
  ui::DialogOptions options;
  options.barrierLabel = "Rename portfolio";
  options.onClosed = [name, onSave](std::any result) {
    // The pointer form of any_cast returns null instead of throwing when the result is not a
    // std::string.
    const std::string* text = std::any_cast<std::string>(&result);
    // An empty or unchanged name counts as no edit, so no request is made for it.
    if (text == nullptr || text->empty() || *text == name) return;
    onSave(*text);
  };
  options.followTheme = true;
  // The name as typed, which the dialog built again on a theme switch shows again.
  auto typed = std::make_shared<std::string>(name);
  // Shared like `typed`, because the builder can run more than once for one dialog and a plain
  // local would start at false each time.
  auto opened = std::make_shared<bool>(false);
  ctx.overlay().showDialog(
      [typed, opened](ui::ModalRef ref) -> Gtk::Widget* {
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_text(*typed);
        entry->set_placeholder_text("Portfolio name");
        entry->set_max_length(30);
        entry->set_name("rename-field");
        entry->show();
        // The length is in characters, as set_max_length counts, and not in bytes, so a name with
        // accented letters still tops out at 30/30.
        Gtk::Label* counter =
            ui::text(std::to_string(entry->get_text_length()) + "/30", pv3Text(11).textTertiary());
        entry->signal_changed().connect([entry, counter, typed] {
          *typed = entry->get_text();
          counter->set_text(std::to_string(entry->get_text_length()) + "/30");
        });
        // The name is selected as the dialog opens; built again, the dialog keeps the focus and
        // the caret where they were.
        if (!*opened) ui::focusWhenShown(*entry, {.selectAll = true, .everyTime = true});
        *opened = true;
        // Save passes the std::string made by trimmed(), the exact type the any_cast in onClosed
        // looks for; another string type would be taken for a cancel.
        return ui::box(
            ui::column(
                {ui::text("Rename portfolio", pv3Text(17, 700).textPrimary()), ui::gap(14), entry,
                 ui::gap(4), ui::align(counter, ui::Alignment::centerRight), ui::gap(14),
                 ui::row({ui::spacer(),
                          ui::tap(ui::text("Cancel", pv3Text(13, 600).textSecondary()),
                                  [ref] { ref.close(); },
                                  {.style = InteractiveStyle{.box = {.padding = Insets::all(8)}},
                                   .name = "rename-cancel"}),
                          ui::gap(8),
                          ui::tap(ui::text("Save", pv3Text(13, 600).color(Color::hex(0x009E72))),
                                  [ref, entry] { ref.close(trimmed(entry->get_text())); },
                                  {.style = InteractiveStyle{.box = {.padding = Insets::all(8)}},
                                   .name = "rename-save"})})}),
            BoxStyle{.color = AppColors::surface(), .radius = 20, .padding = Insets::all(20)});
      },
      options);
}

// "Pick a color": the twelve swatches; a pick closes the sheet with that colour.
void showColourSheet(ui::BuildContext& ctx, std::uint32_t current, const std::string& prefix,
                     std::function<void(std::uint32_t)> onPick) {
  ui::Haptics::lightImpact();
  showPv3Sheet(
      ctx,
      [current, prefix](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
        return pv3SheetFrame(
            {.title = "Pick a color",
             .body = ui::padding(
                 swatches(
                     current, [modal](std::uint32_t colour) { modal.close(colour); }, prefix),
                 Insets::only(0, 0, 12, 0))},
            modal);
      },
      [onPick](std::any result) {
        // any_cast matches the exact type: the swatch has to close the modal with a std::uint32_t,
        // since an int would be ignored like a dismissal.
        if (const std::uint32_t* colour = std::any_cast<std::uint32_t>(&result)) onPick(*colour);
      });
}

}  // namespace

// Opens the sheet. The outer builder sets up the count and the result handling, the consumer
// inside it draws the list, and the create form takes the place of the "New portfolio" button
// while state->creating is set.
void Pv2PortfolioSwitcherSheet::show(ui::BuildContext& ctx) {
  ui::Haptics::lightImpact();
  auto state = std::make_shared<SwitcherState>();
  showPv3Sheet(ctx, [ctx, state](ui::ModalRef modal, SheetBody& sheet) mutable -> Gtk::Widget* {
    SheetBody* body = &sheet;
    // Requests can finish after the sheet has gone. Their callbacks hold `body` as a raw pointer,
    // so each of them has to ask this token before using it.
    const LifetimeToken alive = sheet.token();
    if (!state->counting) {
      // Set before the request starts, so a rebuild during the load, or an answer that arrives at
      // once and rebuilds, does not start another.
      state->counting = true;
      ctx.read(portfolioRepositoryProvider)
          ->loadPortfolios([state, body, alive](Outcome<std::vector<Portfolio>> all) {
            if (!alive.alive() || !all.ok()) return;
            state->storeCount = all.value().size();
            body->rebuild();
          });
    }
    // Despite its name this serves success as well: it returns a completion callback that clears
    // `busy`, sets the message only for an error, with `what` in front, and rebuilds either way.
    auto failed = [state, body, alive](const std::string& what) {
      return [state, body, alive, what](Outcome<void> r) {
        if (!alive.alive()) return;
        state->busy = false;
        if (!r.ok()) state->failure = what + describeError(r.error());
        body->rebuild();
      };
    };
    // The watches belong to this consumer, so the list follows the providers, while a change to
    // `state` needs a body->rebuild() to be seen.
    return ui::consumer(
        ctx, [ctx, state, modal, body, alive, failed](ui::BuildContext& c) mutable -> Gtk::Widget* {
          const AppState<PortfolioList>& list = c.watch(portfoliosProvider);
          const std::optional<std::string>& selected = c.watch(selectedPortfolioIdProvider);
          ui::Children col;
          // Three cases: an error, data to list, or neither yet, which shows the spinner at the
          // end.
          if (list.isError()) {
            col.push_back(ui::text("Could not load portfolios.", pv3Text(12).textSecondary()));
          } else if (const PortfolioList* portfolios = list.data()) {
            for (const Portfolio& p : *portfolios) {
              const bool isSelected = selected && *selected == p.id;
              // Copies, because `p` refers into the provider's list, and the callbacks below may
              // run after that list has been replaced.
              const std::string id = p.id, name = p.name;
              const auto colour = static_cast<std::uint32_t>(p.colorValue);
              ui::Children row = {
                  ui::tap(ui::box(ui::icon("palette", 14, Color::hex(0xFFFFFF)),
                                  BoxStyle{.color = Color::argb(colour),
                                           .radius = 16,
                                           .padding = Insets::all(9)}),
                          [c, id, name, colour, failed]() mutable {
                            showColourSheet(c, colour, "colour-" + name + "-",
                                            [c, id, failed](std::uint32_t picked) mutable {
                                              c.notifier(portfoliosProvider)
                                                  .updatePortfolioColor(
                                                      id, picked,
                                                      failed("Could not change the colour: "));
                                            });
                          },
                          {.name = "palette-" + name}),
                  ui::gap(12),
                  ui::expanded(ui::text(portfolioShownName(name), pv3Text(14, 600).textPrimary(),
                                        {.maxLines = 1})),
              };
              if (p.isDefault)
                row.push_back(
                    ui::icon("star", 14, Color::argb(static_cast<std::uint32_t>(p.colorValue))));
              // The selected portfolio shows a tick in place of Rename and Delete; to change its
              // name or remove it, another one has to be selected first.
              if (isSelected) {
                row.push_back(ui::icon("check", 16, Color::hex(0x009E72)));
              } else {
                row.push_back(
                    ui::tap(ui::text("Rename", pv3Text(11, 600).textSecondary()),
                            [c, id, name, failed]() mutable {
                              showRenameDialog(c, name, [c, id, failed](std::string next) mutable {
                                c.notifier(portfoliosProvider)
                                    .updatePortfolio(id, next, failed("Could not rename: "));
                              });
                            },
                            {.name = "rename-" + name}));
                // The last remaining portfolio cannot be deleted from here.
                if (portfolios->size() >= 2) {
                  row.push_back(ui::gap(10));
                  row.push_back(ui::tap(
                      ui::text("Delete", pv3Text(11, 600).color(AppColors::loss())),
                      [c, id, name, state, failed]() mutable {
                        AppDialogs::showDeleteConfirmation(
                            c.host(),
                            "This removes the portfolio and all its holdings and "
                            "transactions. This "
                            "cannot be undone.",
                            "Delete \"" + name + "\"?", [c, id, state, failed](bool yes) mutable {
                              if (!yes) return;
                              ui::Haptics::heavyImpact();
                              auto report = failed("Could not delete: ");
                              c.notifier(portfoliosProvider)
                                  .deletePortfolio(id, [state, report](Outcome<void> r) {
                                    // The place it held is free at once.
                                    if (r.ok() && state->storeCount && *state->storeCount > 0) {
                                      --*state->storeCount;
                                    }
                                    // Runs after the count is lowered, because it rebuilds the
                                    // sheet and the create limit is worked out again from
                                    // storeCount. The count itself changes even when the sheet has
                                    // closed, as the lambda shares ownership of `state`.
                                    report(std::move(r));
                                  });
                            });
                      },
                      {.name = "delete-" + name}));
                }
              }
              col.push_back(pv3Pressable(
                  ui::row(std::move(row)),
                  [c, modal, id]() mutable {
                    ui::Haptics::selectionClick();
                    c.notifier(selectedPortfolioIdProvider).select(id);
                    modal.close();
                  },
                  "portfolio-row-" + name,
                  BoxStyle{.color = AppColors::surface(),
                           .radius = 14,
                           .padding = Insets::all(12),
                           .border = Border{1, AppColors::border()}}));
              col.push_back(ui::gap(8));
            }
            col.push_back(ui::gap(6));
            // Both counts have to leave room, as the store may hold more than is listed: with a
            // limit of ten, nine listed and ten stored already blocks a new one.
            const bool enabled =
                portfolios->size() < PortfolioRepository::kMaxPortfolios &&
                (!state->storeCount || *state->storeCount < PortfolioRepository::kMaxPortfolios);
            if (state->creating) {
              auto* entry = Gtk::make_managed<Gtk::Entry>();
              entry->set_placeholder_text("Portfolio name");
              // The entry is new on each rebuild, so the text typed so far is put back from the
              // state, before the change handler is connected.
              entry->set_text(state->name);
              entry->set_max_length(30);
              entry->set_name("create-name");
              entry->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_WORDS);
              stylePlainLine(entry, pv3Text(14).textPrimary());
              entry->show();
              std::string* text = &state->name;
              entry->signal_changed().connect([entry, text] { *text = entry->get_text(); });
              // The form opens with its name field focused; a rebuild (a swatch picked) leaves
              // the focus where the user put it.
              if (!state->formFocused) {
                // Set at the first build of the form; the "New portfolio" button clears it, so the
                // next opening focuses the field again.
                state->formFocused = true;
                ui::focusWhenShown(*entry);
              }
              // Used by both Enter in the field and the Create button, so the checks for an empty
              // name and a running request live here and not in the button.
              auto submit = [c, state, body, alive]() mutable {
                const std::string name = trimmed(state->name);
                if (name.empty() || state->busy) return;
                state->busy = true;
                state->failure.reset();
                // Shows the loading button and removes the old error before the request starts.
                body->rebuild();
                c.notifier(portfoliosProvider)
                    .createPortfolio(
                        name, state->colour, [state, body, alive](Outcome<Portfolio> r) {
                          if (!alive.alive()) return;
                          state->busy = false;
                          if (r.ok()) {
                            // Success closes the form and clears the name, but keeps the colour
                            // for the next one; failure leaves the form and its text for another
                            // try.
                            state->creating = false;
                            state->name.clear();
                            // An unset count stays unset, since there is no number to add to.
                            if (state->storeCount) ++*state->storeCount;
                          } else {
                            state->failure =
                                "Could not create the portfolio: " + describeError(r.error());
                          }
                          body->rebuild();
                        });
              };
              entry->signal_activate().connect([submit]() mutable { submit(); });
              // On the surface colour inside the border colour; while focused, 1.5 px in the
              // colour chosen for the new portfolio.
              auto look = [colour = Color::argb(state->colour)](bool focused) {
                return BoxStyle{
                    .color = AppColors::surface(),
                    .radius = 12,
                    .padding = Insets::symmetric(12, 10),
                    .border = focused ? Border{1.5, colour} : Border{1, AppColors::border()}};
              };
              Gtk::Widget* field = ui::box(entry, look(false));
              // A focus change restyles the existing box and does not rebuild the sheet, which
              // would replace the entry being typed in.
              entry->property_is_focus().signal_changed().connect(
                  [field, look, entry] { ui::restyled(field, look(entry->is_focus())); });
              col.push_back(ui::box(
                  ui::column(
                      {field, ui::gap(10), ui::text("Color", pv3Text(11, 600).textSecondary()),
                       ui::gap(6),
                       swatches(
                           state->colour,
                           [state, body](std::uint32_t colour) {
                             // The rebuild moves the tick and recolours the Create button and the
                             // focus border, which take the colour when built.
                             state->colour = colour;
                             body->rebuild();
                           },
                           "new-colour-"),
                       ui::gap(10),
                       ui::row({ui::expanded(pv3SecondaryButton({.label = "Cancel",
                                                                 .onPressed =
                                                                     [state, body] {
                                                                       // Cancel keeps the typed name and the colour, so
                                                                       // opening the form again in the same sheet brings
                                                                       // both back.
                                                                       state->creating = false;
                                                                       body->rebuild();
                                                                     },
                                                                 .name = "create-cancel"})),
                                ui::gap(8),
                                ui::expanded(pv3PrimaryButton({.label = "Create",
                                                               .onPressed = submit,
                                                               .color = Color::argb(state->colour),
                                                               .loading = state->busy,
                                                               .name = "create-submit"}))})}),
                  BoxStyle{.radius = 14,
                           .padding = Insets::all(12),
                           .border = Border{1, AppColors::border()}}));
            } else {
              col.push_back(pv3Pressable(
                  ui::row({ui::icon("plus", 16, Color::hex(0x009E72)), ui::gap(8),
                           ui::text(enabled ? "New portfolio" : "Portfolio limit reached",
                                    pv3Text(13, 600).color(Color::hex(0x009E72)))}),
                  [state, body, enabled] {
                    if (!enabled) return;
                    ui::Haptics::lightImpact();
                    state->creating = true;
                    state->formFocused = false;
                    body->rebuild();
                  },
                  "new-portfolio",
                  BoxStyle{.color = Color::hex(0x009E72).withOpacityFactor(0.10),
                           .radius = 14,
                           .padding = Insets::all(12),
                           .opacity = enabled ? std::optional<double>() : 0.5},
                  enabled));
            }
          } else {
            col.push_back(ui::center(ui::spinner(20, Color::hex(0x009E72))));
          }
          // Placed outside the branches, so a failed edit is reported even while the list is
          // loading or could not be loaded.
          if (state->failure) {
            col.push_back(ui::gap(8));
            col.push_back(
                ui::named(ui::text(*state->failure, pv3Text(12, 500).color(AppColors::loss())),
                          "switcher-error"));
          }
          return pv3SheetFrame({.title = "Your portfolios", .body = ui::column(std::move(col))},
                               modal);
        });
  });
}

}  // namespace veltaro
