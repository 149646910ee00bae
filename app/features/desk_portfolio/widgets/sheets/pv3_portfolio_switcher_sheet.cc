/*
 * Lists the portfolios in one sheet and creates, edits or deletes them in a second sheet opened
 * over it. The list follows the portfolio providers, so a change made in the editor comes back
 * through them and not by a direct call. The editor's widgets, its confirmation dialog and its
 * repository callbacks share one EditorState, which the sheet's builder keeps alive and the
 * callbacks hold weakly. A request sets `busy` and rebuilds the sheet; its answer either closes
 * the sheet or clears `busy` and shows an error. Answers that arrive after the sheet has gone are
 * dropped by a lifetime token.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_portfolio_switcher_sheet.h"

#include <gtkmm/entry.h>

#include <map>
#include <memory>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// The first colour is also EditorState's default, so a new portfolio opens with the first circle
// ticked. An edited portfolio whose colour is not in this list shows no tick and keeps its colour
// until a circle is tapped.
constexpr std::int64_t kColours[] = {0xFF009E72, 0xFF3B82F6, 0xFF7C3AED, 0xFFF59E0B,
                                     0xFFEF4444, 0xFF06B6D4, 0xFFEC4899, 0xFF84CC16};

// Colours travel as 64-bit integers because an opaque value such as 0xFF009E72 does not fit a
// signed 32-bit one. The cast keeps the low 32 bits, which hold the whole ARGB value.
Color colourOf(std::int64_t argb) {
  return Color::argb(static_cast<std::uint32_t>(argb));
}

// The active portfolio's figures change with every price: they are a region of their own, so a
// push never rebuilds the rows (and their edit icons) under the pointer.
Gtk::Widget* valueLine(ui::BuildContext& ctx, bool active) {
  const AppTextStyle quiet = pv3Text(10).textTertiary();
  // Inactive rows return before the consumer is made, so the totals are watched for the active row
  // alone.
  if (!active) return ui::text("Tap to open", quiet);
  return ui::consumer(ctx, [quiet](ui::BuildContext& c) -> Gtk::Widget* {
    const PortfolioTotals& totals = c.watch(portfolioTotalsProvider);
    if (totals.openCount == 0) return ui::text("No holdings yet", quiet);
    // With 50,000 invested and an unrealised gain of 2,500 this gives 5. A portfolio with nothing
    // invested shows 0 and avoids a division by zero.
    const double pct = totals.invested > 0 ? totals.unrealisedPnl / totals.invested * 100 : 0;
    return ui::row(
        {ui::text(Pv3Format::rupees(totals.marketValue, 0), pv3Text(10, 500).textSecondary()),
         ui::gap(scaledPx(6)),
         ui::text(Pv3Format::percent(pct),
                  pv3Text(10, 500).color(pv3ChangeColour(totals.unrealisedPnl)))});
  });
}

// What the editor must remember between rebuilds. editorContent runs again on each rebuild and
// makes its widgets anew, so the typed name, the chosen colour and the busy flag live here.
struct EditorState {
  explicit EditorState(ui::BuildContext c) : ctx(c) {}
  ui::BuildContext ctx;
  // Empty while a new portfolio is being made. This one field decides the title, the button's
  // label, whether the delete icon appears and whether saving creates or renames.
  std::optional<Portfolio> existing;
  std::shared_ptr<TextController> name = std::make_shared<TextController>();
  std::int64_t colour = 0xFF009E72;
  bool busy = false;
  // Each colour circle's look, which changes over 170 ms.
  std::map<std::int64_t, std::shared_ptr<Pv3SwitchMemory>> colourLooks;
  // Carries no data: raising it re-runs the footer's consumer alone, so typing does not rebuild
  // the entry being typed in.
  ui::Observable<int> revision{0};
  ui::ModalRef modal;
  // Borrowed from the sheet: set each time the builder runs and set to null on closing, hence the
  // null checks before its uses.
  SheetBody* body = nullptr;
};

// Creates a portfolio, or renames and then recolours the existing one. The sheet closes only after
// the last request has succeeded.
void saveEditor(const std::shared_ptr<EditorState>& s) {
  const std::string name = trimmed(s->name->text());
  // The Enter key comes here without passing the button, so the empty name and the running request
  // are checked again. A name of spaces trims to nothing and is refused.
  if (name.empty() || s->busy) return;
  s->busy = true;
  if (s->body) s->body->rebuild();
  auto repository = s->ctx.read(portfolioV3RepositoryProvider);
  // The request must not keep the editor alive, so its callbacks take a weak pointer and the
  // sheet's token and test both before they touch the state.
  std::weak_ptr<EditorState> weak = s;
  auto token = s->body ? s->body->token() : LifetimeToken();
  // Shared end of each failed save request: it frees the form again, so the user can retry with
  // the name and colour still in place.
  auto failed = [weak, token](const std::exception_ptr& error) {
    auto st = weak.lock();
    if (!st || !token.alive()) return;
    st->busy = false;
    const std::string text = describeError(error);
    // These two messages tell the user what stands in the way, so they are shown word for word.
    // Other errors are replaced by a general sentence.
    const bool stateError = text == PortfolioV3Repository::kTooManyPortfolios ||
                            text == PortfolioV3Repository::kNotSignedIn;
    SnackBarExtension::showErrorSnackBar(MessageAnchor(st->body ? st->body->holder() : nullptr),
                                         stateError ? text : "Could not save. Please try again.");
    if (st->body) st->body->rebuild();
  };
  if (!s->existing) {
    repository->createPortfolio(s->colour, name, [weak, token, failed](Outcome<Portfolio> r) {
      auto st = weak.lock();
      if (!st || !token.alive()) return;
      if (!r.ok()) return failed(r.error());
      // The new portfolio becomes the selected one before the editor closes, using the id that the
      // repository returned.
      st->ctx.notifier(selectedPortfolioV3IdProvider).select(r.value().id);
      ui::Haptics::mediumImpact();
      st->modal.close();
    });
    return;
  }
  // Id and colour are copied now because the second request starts later, from a callback that may
  // find the editor gone.
  const std::string id = s->existing->id;
  const std::int64_t colour = s->colour;
  repository->renamePortfolio(
      id, name, [weak, token, failed, repository, id, colour](Outcome<void> r) {
        if (!r.ok()) return failed(r.error());
        // The colour is sent only once the rename has succeeded, so the two writes never run side
        // by side. There is no lifetime check before it: if the sheet is closed in between, the
        // colour is still stored, and only the feedback is skipped.
        repository->setPortfolioColor(id, colour, [weak, token, failed](Outcome<void> again) {
          auto st = weak.lock();
          if (!st || !token.alive()) return;
          if (!again.ok()) return failed(again.error());
          ui::Haptics::mediumImpact();
          st->modal.close();
        });
      });
}

// Needs `existing` to be set. The only caller is the delete icon, which is built just for an
// existing portfolio.
void deletePortfolio(const std::shared_ptr<EditorState>& s) {
  const Portfolio p = *s->existing;
  std::weak_ptr<EditorState> weak = s;
  AppDialogs::showDeleteConfirmation(
      s->body ? s->body->holder() : nullptr,
      "This permanently deletes the portfolio and every transaction in it. This cannot be "
      "undone.",
      "Delete \"" + Pv3Format::titleCase(p.name) + "\"?", [weak, p](bool confirmed) {
        auto st = weak.lock();
        // The dialog may stay open for a while, so the state is looked at again here: the editor
        // may be gone, or a save may have started meanwhile.
        if (!st || !confirmed || st->busy) return;
        st->busy = true;
        if (st->body) st->body->rebuild();
        // The selection is cleared before the request goes out, so no portfolio is explicitly
        // selected by id while the deletion runs.
        st->ctx.notifier(selectedPortfolioV3IdProvider).select(std::nullopt);
        auto token = st->body ? st->body->token() : LifetimeToken();
        st->ctx.read(portfolioV3RepositoryProvider)
            ->deletePortfolio(p.id, [weak, token](Outcome<void> r) {
              auto again = weak.lock();
              if (!again || !token.alive()) return;
              if (r.ok()) {
                ui::Haptics::mediumImpact();
                again->modal.close();
                return;
              }
              // A stop part-way says how far it got; the portfolio stays until it is all gone.
              SnackBarExtension::showErrorSnackBar(
                  MessageAnchor(again->body ? again->body->holder() : nullptr),
                  describeError(r.error()));
              again->busy = false;
              if (again->body) again->body->rebuild();
            });
      });
}

// Builds the editor's widgets from the state. It runs on the first showing and after each
// SheetBody rebuild, and the name survives because the new field is given the same controller.
Gtk::Widget* editorContent(const std::shared_ptr<EditorState>& s, ui::ModalRef modal) {
  std::weak_ptr<EditorState> weak = s;
  ui::Children colours;
  for (std::int64_t c : kColours) {
    const bool on = c == s->colour;
    // The reference points into the map, so filling an empty slot stores the memory for later
    // rebuilds. Each colour keeps its own, and the switch gets the same object when its key goes
    // from "off" to "on".
    std::shared_ptr<Pv3SwitchMemory>& look = s->colourLooks[c];
    if (!look) look = std::make_shared<Pv3SwitchMemory>();
    colours.push_back(pv3KeyedSwitch(
        on ? "on" : "off",
        pv3Pressable(
            ui::named(ui::sized(ui::box(ui::center(on ? ui::icon("check", scaledPx(14),
                                                                 Color::hex(0xFFFFFF))
                                                      : ui::gap(0)),
                                        BoxStyle{.color = colourOf(c),
                                                 .radius = scaled(16),
                                                 .border = on ? std::optional<Border>(Border{
                                                                    2, AppColors::textPrimary()})
                                                              : std::nullopt}),
                                scaledPx(32), scaledPx(32)),
                      "colour-circle-" + std::to_string(c)),
            [weak, c] {
              auto st = weak.lock();
              if (!st || st->busy) return;
              // Tapping only changes the state. The colour reaches the repository when the form is
              // saved, and closing the sheet before that leaves the stored colour alone.
              st->colour = c;
              if (st->body) st->body->rebuild();
            },
            "colour-" + std::to_string(c)),
        look, 170, Curve::linear, Curve::linear));
  }
  auto field = CustomFormField::create({.hint = "e.g. Long term, Dad's account",
                                        .controller = s->name,
                                        .onChanged =
                                            [weak](const std::string&) {
                                              // The footer follows the name.
                                              auto st = weak.lock();
                                              // The count goes up by one so that the observable
                                              // takes a new value on every edit.
                                              if (st) st->revision.set(st->revision.value() + 1);
                                            },
                                        .textCapitalization = FieldCapitalization::words,
                                        .name = "portfolio-name"});
  // Enter in the name creates (or saves) once a name is typed, as the button does.
  if (auto* entry = desk_detail::findEntry(field->widget())) {
    entry->signal_activate().connect([weak] {
      if (auto st = weak.lock()) saveEditor(st);
    });
  }
  ui::Children body = {
      ui::text("Name", pv3Text(12, 500).textSecondary()),
      ui::gap(scaledPx(6)),
      field->widget(),
      ui::gap(scaledPx(14)),
      ui::text("Colour", pv3Text(12, 500).textSecondary()),
      ui::gap(scaledPx(8)),
      ui::wrap(std::move(colours), {.spacing = scaledPx(10), .runSpacing = scaledPx(10)})};
  // A new portfolio has no id to make default yet, and the default one has nothing to change, so
  // neither gets the button.
  if (s->existing && !s->existing->isDefault) {
    const std::string id = s->existing->id;
    body.push_back(ui::gap(scaledPx(16)));
    body.push_back(pv3SecondaryButton(
        {.label = "Make this my default", .icon = "star", .onPressed = [weak, id] {
           auto st = weak.lock();
           if (!st || st->busy) return;
           auto token = st->body ? st->body->token() : LifetimeToken();
           st->ctx.read(portfolioV3RepositoryProvider)
               ->setDefaultPortfolio(id, [weak, token](Outcome<void> r) {
                 auto again = weak.lock();
                 if (again && token.alive() && r.ok()) again->modal.close();
               });
         }}));
  }
  Gtk::Widget* trailing = nullptr;
  if (s->existing) {
    trailing = pv3Pressable(
        ui::icon("trash-2", scaledPx(18), AppColors::loss()),
        [weak] {
          if (auto st = weak.lock()) deletePortfolio(st);
        },
        "delete-portfolio", BoxStyle{.padding = Insets::all(scaled(6))});
  }
  return pv3SheetFrame(
      {.title = s->existing ? "Edit portfolio" : "New portfolio",
       .body = ui::column(std::move(body)),
       .trailing = trailing,
       .footer = ui::consumer(s->ctx,
                              [weak](ui::BuildContext& c) -> Gtk::Widget* {
                                auto st = weak.lock();
                                if (!st) return ui::gap(0);
                                c.watch(st->revision);
                                // The same trimming as in saveEditor, so the button is enabled
                                // exactly when the name would be accepted there. An empty handler
                                // is what disables it.
                                const bool named = !trimmed(st->name->text()).empty();
                                return pv3PrimaryButton(
                                    {.label = st->existing ? "Save changes" : "Create portfolio",
                                     .onPressed = named ? std::function<void()>([weak] {
                                       if (auto again = weak.lock()) saveEditor(again);
                                     })
                                                        : std::function<void()>(),
                                     .color = colourOf(st->colour),
                                     .loading = st->busy,
                                     .name = "save-portfolio"});
                              })},
      modal);
}

// Opens the editor for `existing`, or for a new portfolio when that is empty. The sheet it is
// called from is not closed and stays underneath.
void openEditor(ui::BuildContext& ctx, std::optional<Portfolio> existing) {
  auto state = std::make_shared<EditorState>(ctx);
  if (existing) {
    state->name->setText(existing->name);
    state->colour = existing->colorValue;
  }
  // Moved last, because the name and the colour are read from `existing` just above.
  state->existing = std::move(existing);
  // The builder and the close handler hold the strong references to the state. Clearing `body` on
  // close makes a late callback find null and not a pointer into a closed sheet.
  state->modal = showPv3Sheet(
      ctx,
      [state](ui::ModalRef modal, SheetBody& body) {
        state->body = &body;
        return editorContent(state, modal);
      },
      [state](std::any) { state->body = nullptr; });
}

}  // namespace

void Pv3PortfolioSwitcherSheet::show(ui::BuildContext& ctx) {
  showPv3Sheet(ctx, [ctx](ui::ModalRef modal, SheetBody&) -> Gtk::Widget* {
    return ui::consumer(ctx, [modal](ui::BuildContext& c) -> Gtk::Widget* {
      const LiveList<Portfolio>& list = c.watch(portfolioListProvider);
      const std::optional<Portfolio>& active = c.watch(activePortfolioProvider);
      // No list yet and an empty list are treated alike: no rows, no count in the subtitle, and
      // the "New portfolio" button enabled.
      const std::vector<Portfolio> portfolios = list.current.value_or(std::vector<Portfolio>{});
      const int n = static_cast<int>(portfolios.size());
      ui::Children rows;
      for (const Portfolio& p : portfolios) {
        // With no active portfolio no row is highlighted, and each shows "Tap to open".
        const bool isActive = active && active->id == p.id;
        const Color colour = colourOf(p.colorValue);
        ui::Children nameLine = {ui::text(Pv3Format::titleCase(p.name),
                                          pv3Text(13, 600).textPrimary(), {.maxLines = 1})};
        if (p.isDefault) {
          nameLine.push_back(ui::gap(scaledPx(6)));
          nameLine.push_back(pv3Pill("Default", kBrandGreen));
        }
        Gtk::Widget* edit = pv3Pressable(
            ui::icon("sliders-horizontal", scaledPx(16), AppColors::textTertiary()),
            [c, p]() mutable { openEditor(c, p); }, "edit-" + p.name,
            BoxStyle{.padding = Insets::all(scaled(6))});
        Gtk::Widget* content =
            ui::row({ui::named(ui::box(ui::icon("chart-pie", scaledPx(16), colour),
                                       BoxStyle{.color = colour.withOpacityFactor(0.16),
                                                .radius = scaled(10),
                                                .padding = Insets::all(scaled(8))}),
                               "portfolio-icon-" + p.name),
                     ui::gap(scaledPx(10)),
                     ui::expanded(ui::column({ui::row(std::move(nameLine)), ui::gap(scaledPx(2)),
                                              valueLine(c, isActive)})),
                     edit});
        rows.push_back(pv3Pressable(
            content,
            [c, modal, id = p.id]() mutable {
              c.notifier(selectedPortfolioV3IdProvider).select(id);
              modal.close();
            },
            "portfolio-" + p.name,
            BoxStyle{
                .color = isActive ? AppColors::surface().mix(colour, 0.08) : AppColors::surface(),
                .radius = scaled(14),
                .padding = Insets::all(scaled(12)),
                .border = Border{isActive ? 1.5 : 1.0, isActive ? colour : AppColors::border()}}));
        rows.push_back(ui::gap(scaledPx(8)));
      }
      // With nine portfolios the button still works; with ten it loses its handler and the note
      // appears. `>=` also covers a list that is longer than the limit. The note and the subtitle
      // spell out the ten, so they have to change together with kMaxPortfolios.
      const bool full = n >= Pv3PortfolioSwitcherSheet::kMaxPortfolios;
      if (full) {
        rows.push_back(ui::text("You've reached the maximum of 10 portfolios.",
                                pv3Text(10).textTertiary(), {.align = ui::TextAlign::center}));
      }
      return pv3SheetFrame(
          {.title = "Portfolios",
           .subtitle = n > 0 ? std::to_string(n) + " of 10" : std::string(),
           .body = ui::column(std::move(rows)),
           .footer = pv3PrimaryButton(
               {.label = "New portfolio",
                .icon = "plus",
                .onPressed = full ? std::function<void()>()
                                  : std::function<void()>([c]() mutable { openEditor(c, {}); }),
                .name = "new-portfolio"})},
          modal);
    });
  });
}

}  // namespace veltaro
