/*
 * Shows the dialog that creates or edits a target or stop loss alert with several price levels.
 * One shared DialogState holds the typed texts, the type and the errors, and the widget callbacks
 * keep it alive through shared pointers. Typing changes a level's text and its status line only,
 * while adding or removing a level or changing the type builds the rows again from the state.
 * Saving checks the texts first and calls the caller's save function only when no row or form
 * error is left.
 */
#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <memory>

#include "app/core/errors/app_exception.h"
#include "app/core/state/main_loop.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/observable.h"
#include "app/core/utils/plain_number.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/alert_views/kit/desk_alert_rules.h"
#include "app/features/alert_views/widgets/desk_alert_dialog_parts.h"
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_search.h"

namespace veltaro {

namespace {

constexpr int kTargetAlertDialogWidth = 480;
// The stock search and the rows under it fill the room the dialog gives its content.
constexpr int kTargetAlertContentWidth = deskDialogContentWidth(kTargetAlertDialogWidth);

// addLevel enforces this bound, the "Levels" heading shows it, and "Add level" is hidden once it
// is reached.
constexpr int kMaxLevels = 10;

Color accentGreen(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

// One level's typed text and the widgets that show it now. The text outlives the widgets: each
// rebuild makes a new entry and box, and levelRow points these members at them. Both pointers are
// null until the first build.
struct Level {
  ui::Observable<std::string> text;
  Gtk::Entry* entry = nullptr;
  Gtk::Widget* box = nullptr;
};

struct DialogState : DeskAlertDialogState {
  std::optional<TargetAlert> existing;
  DeskTargetAlertSave onSave;
  ProviderContainer* container = nullptr;
  std::vector<std::shared_ptr<Level>> levels;
  ui::Observable<TargetAlertType> type{TargetAlertType::target};
  // Keyed by zero-based row position, not by level, so the keys hold only while no row moves.
  ui::Observable<std::map<int, std::string>> levelErrors;
  // A change signal, not the number of levels: it goes up by one for a removal too. Starting from
  // none, two additions and one removal leave it at 3 with one level in the list.
  ui::Observable<int> rows{0};  // the level rows were added or removed
  // The row whose input takes the focus once the rebuilt rows are on screen.
  std::optional<std::size_t> focusOnBuild;
  // The levels and type as the dialog opened.
  std::vector<std::string> openedLevels;
  TargetAlertType openedType = TargetAlertType::target;

  // Texts are compared as typed, so changing "100.00" to "100" counts as a change, and so does a
  // different number of rows. For a new alert, a picked stock alone is enough.
  bool dirty() const override {
    std::vector<std::string> now;
    for (const auto& l : levels) now.push_back(l->text.value());
    return now != openedLevels || type.value() != openedType || (!existing && picked.value());
  }

  bool editing() const { return existing.has_value(); }
  // An existing alert's symbol wins; a new alert gives an empty string until a stock is picked.
  std::string symbol() const override {
    if (existing) return existing->symbol;
    return picked.value() ? picked.value()->symbol : "";
  }

  // An error outranks focus: a bad row keeps its loss outline even while it is being typed in. A
  // row that does not exist or has not been built is skipped.
  void restyleLevel(std::size_t i) {
    if (i >= levels.size() || levels[i]->box == nullptr) return;
    const DeskPalette& p = DeskPalette::of();
    const bool bad = levelErrors.value().contains(static_cast<int>(i));
    // The resting outline is transparent rather than absent, so an error's outline of the same
    // width does not shift the content.
    std::optional<Border> outline = Border{1, Color::transparent()};
    if (bad) {
      outline = Border{1, p.loss};
    } else if (levels[i]->entry != nullptr && levels[i]->entry->has_focus()) {
      outline = Border{1.5, accentGreen(p).withOpacityFactor(0.7)};
    }
    ui::restyled(levels[i]->box, {.color = p.neutralFill(),
                                  .radius = Corners(8),
                                  .padding = Insets::symmetric(10, 0),
                                  .border = outline});
  }
  void restyle() override {
    for (std::size_t i = 0; i < levels.size(); ++i) restyleLevel(i);
    restyleStock();
  }

  void focusLevel(std::size_t i) {
    if (i < levels.size() && levels[i]->entry != nullptr) {
      // Focusing a GTK entry the usual way selects its text, and the next key would then replace
      // the level. This call leaves the text unselected.
      levels[i]->entry->grab_focus_without_selecting();
    }
  }

  // Does nothing once the limit is reached.
  void addLevel(bool focus, const std::string& text = "") {
    if (static_cast<int>(levels.size()) >= kMaxLevels) return;
    auto l = std::make_shared<Level>();
    l->text.set(text);
    levels.push_back(l);
    // Set before `rows` changes, because that change triggers the rebuild that reads it.
    if (focus) focusOnBuild = levels.size() - 1;
    rows.set(rows.value() + 1);
  }

  // The last remaining level cannot be removed, so the list is never empty once the dialog is
  // open.
  void removeLevel(std::size_t i) {
    if (i >= levels.size() || levels.size() <= 1) return;
    levels.erase(levels.begin() + static_cast<long>(i));
    // Focus goes to the row that moved up, or to the new last row. With three levels, removing
    // index 0 focuses 0, and removing index 2 gives min(2, 1) = 1.
    focusOnBuild = std::min(i, levels.size() - 1);
    // The rows after the removed one have moved up, so errors kept by position would land on the
    // wrong rows.
    levelErrors.set({});
    error.set(std::nullopt);
    rows.set(rows.value() + 1);
  }

  // Clears only what the typing may have put right: this row's error and the form error. The
  // request to pick a stock stays, as a new level text does not answer it.
  void edited(std::size_t i) {
    auto errors = levelErrors.value();
    if (errors.erase(static_cast<int>(i)) > 0) levelErrors.set(errors);
    if (error.value() && *error.value() != kPickStockFirst) error.set(std::nullopt);
    restyleLevel(i);
  }

  // Row errors are handled before the form error, and each branch clears the other kind, so the
  // two are not shown together. A second call while a save is running is ignored.
  void save() override {
    if (saving.value()) return;
    std::vector<std::string> texts;
    for (const auto& l : levels) texts.push_back(l->text.value());
    // The second argument tells the check whether a stock must be picked, which holds only for a
    // new alert.
    const TargetLevelCheck check = targetLevelCheck(texts, !editing(), picked.value().has_value());
    if (!check.rowErrors.empty()) {
      levelErrors.set(check.rowErrors);
      error.set(std::nullopt);
      restyle();
      return;
    }
    if (check.formError) {
      levelErrors.set({});
      error.set(check.formError);
      stockMissing.set(check.stockMissing);
      restyle();
      return;
    }
    saving.set(true);
    error.set(std::nullopt);
    levelErrors.set({});
    restyle();
    const std::string sym = symbol();
    const std::string name =
        existing ? existing->stockName : (picked.value() ? deskStockName(*picked.value()) : "");
    // The save gets the prices from the check, not the raw texts. The function passed to saved()
    // turns an exception into the sentence to show.
    onSave(sym, name, type.value(), check.prices, saved([](const std::exception_ptr& e) {
             return std::string(AppException::fromError(e).message());
           }));
  }
};

// Watches the text in a consumer of its own, so each key updates this line without rebuilding the
// entry that is being typed in. The first match wins: a save error, then a hit level, nothing to
// say, a refusal, a warning and last the plain note.
Gtk::Widget* levelStatus(ui::BuildContext& root, std::shared_ptr<DialogState> st,
                         std::shared_ptr<Level> level, std::size_t index) {
  return ui::consumer(root, [st, level, index](ui::BuildContext& b) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::string& text = b.watch(level->text);
    const auto& errors = b.watch(st->levelErrors);
    const auto live = st->live(b);
    const bool isTarget = b.watch(st->type) == TargetAlertType::target;
    const Color typeColor = isTarget ? p.gain : p.loss;
    if (auto it = errors.find(static_cast<int>(index)); it != errors.end()) {
      return ui::text(it->second, DeskText::caption(p).color(p.loss), {.maxLines = 1});
    }
    std::optional<double> ltp;
    // A live price of 0 or less is treated as unknown, so the level is not judged against it.
    if (live && live->ltp > 0) ltp = live->ltp;
    const auto status = targetLevelStatus(
        text, isTarget, ltp, st->existing ? st->existing->priceLevels : std::vector<PriceLevel>{});
    if (status.hit) {
      return ui::row({ui::icon("circle-check", 13, typeColor), ui::gap(4),
                      ui::text("Hit", DeskText::label(p).color(typeColor))});
    }
    if (status.text.empty()) return ui::column({});
    if (status.refused) {
      // Whole, over as many lines as it takes beside the box.
      auto* line = ui::text(status.text, DeskText::caption(p).color(p.loss));
      // Keeps the label's natural width tiny, so a long sentence wraps in the room beside the box
      // instead of widening the row.
      line->set_max_width_chars(1);
      return line;
    }
    if (status.warning) {
      return ui::row({ui::icon("triangle-alert", 13, p.warning), ui::gap(4),
                      ui::text(status.text, DeskText::caption(p).color(p.warning))});
    }
    return ui::text(status.text, DeskText::numberSmall(p, p.textSecondary));
  });
}

// Builds the row for index i from the state and records its entry and box in the level. The
// callbacks keep that index, which is right only because adding or removing a row builds them all
// again.
Gtk::Widget* levelRow(ui::BuildContext& root, std::shared_ptr<DialogState> st, std::size_t i) {
  const DeskPalette& p = DeskPalette::of();
  auto level = st->levels[i];
  const bool isTarget = st->type.value() == TargetAlertType::target;
  // The level stays as typed; a text that is not one number says so beside the row.
  auto* entry = deskAlertNumberInput(
      st, "target-level-" + std::to_string(i + 1), level->text.value(),
      [st, level, i](const std::string& text) {
        // The text is stored before edited() runs, so a rebuild or a save that follows finds the
        // new value.
        level->text.set(text);
        st->edited(i);
      },
      [st, i] { st->restyleLevel(i); });
  entry->set_placeholder_text(std::string(isTarget ? "Target " : "Stop loss ") +
                              std::to_string(i + 1));
  level->entry = entry;
  // A row just added (or the one after a removed row) takes the keys as soon as it is shown.
  if (st->focusOnBuild == i) {
    // Cleared at once, so a later rebuild, such as a change of type, does not pull the focus back
    // to this row.
    st->focusOnBuild.reset();
    ui::focusWhenShown(*entry);
  }
  const Color typeColor = isTarget ? p.gain : p.loss;
  auto* box = ui::box(
      ui::row({ui::box(ui::sized(ui::column({}), 6, 6), {.color = typeColor, .radius = Corners(3)}),
               ui::gap(8), ui::text("Rs", DeskText::label(p).color(p.textMuted)), ui::gap(8),
               entry}),
      {});
  // 200 wide whatever the input would ask: the input takes what the dot and "Rs" leave.
  entry->set_width_chars(4);
  box->set_hexpand(false);
  box->set_size_request(200, 34);
  box->set_name("target-level-box-" + std::to_string(i + 1));
  level->box = box;
  ui::Children parts{
      ui::sized(ui::text(std::to_string(i + 1), DeskText::numberSmall(p, p.textMuted)), 22, -1),
      box, ui::gap(12), ui::expanded(levelStatus(root, st, level, i))};
  // The sole row has no remove button, which matches the refusal in removeLevel.
  if (st->levels.size() > 1) {
    parts.push_back(DeskIconButton{.icon = "x",
                                   .onPressed = [st, i] { st->removeLevel(i); },
                                   .tooltip = "Remove level",
                                   .size = 26,
                                   .iconSize = 14}
                        .build());
  }
  return ui::row(parts);
}

}  // namespace

const char* deskTargetTypeLabel(TargetAlertType type) {
  return type == TargetAlertType::target ? "Target" : "Stop loss";
}

// Fills the state, notes how it looked at the start, and only then shows the dialog. Without
// `existing` the user picks a stock and a type; with it both are fixed and only the levels can
// change.
void showDeskTargetAlertDialog(ui::BuildContext& ctx, DeskTargetAlertSave onSave,
                               std::optional<TargetAlert> existing,
                               std::function<void()> onClosed) {
  auto st = std::make_shared<DialogState>();
  st->existing = existing;
  st->onSave = std::move(onSave);
  st->container = &ctx.container();
  if (existing) {
    st->type.set(existing->alertType);
    for (const PriceLevel& l : existing->sortedLevels()) {
      // Loaded levels become text with two decimals, as the rows work on text until the save check
      // reads prices from it.
      st->addLevel(false, plainFixed(l.price, 2));
    }
  }
  // A new alert, or one without levels, starts with one empty row to type in.
  if (st->levels.empty()) st->addLevel(false);
  // Taken after the rows are filled; noted any earlier, an untouched dialog would count as
  // changed.
  for (const auto& l : st->levels) st->openedLevels.push_back(l->text.value());
  st->openedType = st->type.value();
  ProviderContainer* c = st->container;
  std::string title = "New target alert";
  if (existing) {
    title = std::string("Edit ") +
            (existing->alertType == TargetAlertType::target ? "target" : "stop loss");
  }
  st->modal = showDeskDialog(
      ctx.overlay(),
      [c, st](ui::ModalRef modal) -> Gtk::Widget* {
        // The builder stores the handle itself, so the content does not rely on showDeskDialog
        // having returned.
        st->modal = modal;
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        ui::Children parts;
        if (!st->editing()) {
          // The callback given to the search moves the keyboard to the first level.
          parts.push_back(deskAlertStockSearch(root, st, "target-stock-search",
                                               kTargetAlertContentWidth,
                                               [st] { st->focusLevel(0); }));
          parts.push_back(ui::gap(12));
        }
        parts.push_back(deskAlertStockRegion(
            root, st, [st](const std::string& symbol, const std::optional<StockModel>& live) {
              const DeskPalette& p = DeskPalette::of();
              std::string name;
              // The name comes from the alert when editing, otherwise from the live stock, and
              // stays empty until that has loaded.
              if (st->existing) {
                name = st->existing->stockName;
              } else if (live) {
                name = deskStockName(*live);
              }
              Gtk::Widget* tag = nullptr;
              if (st->existing) {
                const bool isTarget = st->existing->alertType == TargetAlertType::target;
                tag = ui::text(deskTargetTypeLabel(st->existing->alertType),
                               DeskText::caption(p).color(isTarget ? p.gain : p.loss).weight(600));
              }
              return deskAlertStockLine(symbol, name, live, tag);
            }));
        if (!st->editing()) {
          parts.push_back(deskAlertSectionLabel("Type"));
          parts.push_back(ui::gap(6));
          parts.push_back(DeskSegmented<TargetAlertType>{
              .values = {TargetAlertType::target, TargetAlertType::stoploss},
              .selected = st->type.value(),
              .labelOf =
                  [](const TargetAlertType& t) { return std::string(deskTargetTypeLabel(t)); },
              .onChanged = [st](const TargetAlertType& t) { st->type.set(t); },
              .dense = false}
                              .build());
          parts.push_back(ui::gap(12));
        }
        // The level rows are built again when rows come or go, or the type changes.
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          // The watched values are not used here; the two calls only tie this consumer to row and
          // type changes.
          b.watch(st->rows);
          b.watch(st->type);
          ui::Children rows{ui::row({deskAlertSectionLabel("Levels"), ui::spacer(),
                                     ui::text(std::to_string(st->levels.size()) + " of " +
                                                  std::to_string(kMaxLevels),
                                              DeskText::caption(p))}),
                            ui::gap(6)};
          for (std::size_t i = 0; i < st->levels.size(); ++i) {
            rows.push_back(levelRow(b, st, i));
            rows.push_back(ui::gap(6));
          }
          if (static_cast<int>(st->levels.size()) < kMaxLevels) {
            rows.push_back(ui::align(
                ui::tap(ui::row({ui::icon("plus", 14, accentGreen(p)), ui::gap(4),
                                 ui::text("Add level",
                                          DeskText::label(p).color(accentGreen(p)).weight(600))}),
                        [st] { st->addLevel(true); }),
                ui::Alignment::centerLeft));
          }
          auto token = st->lifetime.token();
          // levelRow makes its boxes without a style, so this pass gives them their fill and
          // outline. It is posted because the outline depends on which entry has the focus, which
          // is settled only after the rows are in place.
          postToMainLoop(token, [st] { st->restyle(); });
          return ui::column(rows);
        }));
        parts.push_back(deskAlertErrorLine(root, st));
        parts.push_back(ui::gap(16));
        parts.push_back(deskAlertDialogButtons(root, st));
        if (st->editing()) {
          auto token = st->lifetime.token();
          // Editing starts at the last level, posted so that its entry has been built by then. The
          // list holds at least one level, so size() - 1 cannot wrap around.
          postToMainLoop(token, [st] { st->focusLevel(st->levels.size() - 1); });
        }
        return ui::sized(ui::column(parts), kTargetAlertContentWidth, -1);
      },
      title, deskAlertDialogOptions(st, kTargetAlertDialogWidth, onClosed));
}

}  // namespace veltaro
