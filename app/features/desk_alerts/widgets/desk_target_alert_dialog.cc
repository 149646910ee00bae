#include "app/features/desk_alerts/widgets/desk_target_alert_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/core/errors/app_exception.h"
#include "app/core/state/main_loop.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/features/alert_views/widgets/desk_price_alert_dialog.h"
#include "app/features/desk_alerts/kit/desk_alert_pages_rules.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_search.h"

namespace veltaro {

namespace {

constexpr int kMaxLevels = 10;
constexpr const char* kPickStock = "Pick a stock first";

Color accentGreen(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

struct Level {
  ui::Observable<std::string> text;
  Gtk::Entry* entry = nullptr;
  Gtk::Widget* box = nullptr;
};

struct DialogState {
  std::optional<TargetAlert> existing;
  DeskTargetAlertSave onSave;
  ui::ModalRef modal;
  ProviderContainer* container = nullptr;
  std::vector<std::shared_ptr<Level>> levels;
  ui::Observable<std::optional<StockModel>> stock;
  ui::Observable<TargetAlertType> type{TargetAlertType::target};
  ui::Observable<std::map<int, std::string>> levelErrors;
  ui::Observable<std::optional<std::string>> formError;
  ui::Observable<bool> stockMissing{false};
  ui::Observable<bool> saving{false};
  ui::Observable<int> rows{0};  // the level rows were added or removed
  // The row whose input takes the focus once the rebuilt rows are on screen.
  std::optional<std::size_t> focusOnBuild;
  Gtk::Widget* stockBox = nullptr;
  Lifetime lifetime;

  bool editing() const { return existing.has_value(); }
  std::string symbol() const {
    if (existing) return existing->symbol;
    return stock.value() ? stock.value()->symbol : "";
  }

  void restyle(std::size_t i) {
    if (i >= levels.size() || levels[i]->box == nullptr) return;
    const DeskPalette& p = DeskPalette::of();
    const bool bad = levelErrors.value().contains(static_cast<int>(i));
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
  void restyleAll() {
    for (std::size_t i = 0; i < levels.size(); ++i) restyle(i);
    if (stockBox != nullptr) {
      const DeskPalette& p = DeskPalette::of();
      ui::restyled(stockBox,
                   {.radius = Corners(10),
                    .border = Border{1, stockMissing.value() ? p.loss : Color::transparent()}});
    }
  }

  void focusLevel(std::size_t i) {
    if (i < levels.size() && levels[i]->entry != nullptr) {
      levels[i]->entry->grab_focus_without_selecting();
    }
  }

  void addLevel(bool focus, const std::string& text = "") {
    if (static_cast<int>(levels.size()) >= kMaxLevels) return;
    auto l = std::make_shared<Level>();
    l->text.set(text);
    levels.push_back(l);
    if (focus) focusOnBuild = levels.size() - 1;
    rows.set(rows.value() + 1);
  }

  void removeLevel(std::size_t i) {
    if (i >= levels.size() || levels.size() <= 1) return;
    levels.erase(levels.begin() + static_cast<long>(i));
    focusOnBuild = std::min(i, levels.size() - 1);
    levelErrors.set({});
    formError.set(std::nullopt);
    rows.set(rows.value() + 1);
  }

  void edited(std::size_t i) {
    auto errors = levelErrors.value();
    if (errors.erase(static_cast<int>(i)) > 0) levelErrors.set(errors);
    if (formError.value() && *formError.value() != kPickStock) formError.set(std::nullopt);
    restyle(i);
  }

  void save() {
    if (saving.value()) return;
    std::vector<std::string> texts;
    for (const auto& l : levels) texts.push_back(l->text.value());
    const TargetLevelCheck check = targetLevelCheck(texts, !editing(), stock.value().has_value());
    if (!check.rowErrors.empty()) {
      levelErrors.set(check.rowErrors);
      formError.set(std::nullopt);
      restyleAll();
      return;
    }
    if (check.formError) {
      levelErrors.set({});
      formError.set(check.formError);
      stockMissing.set(check.stockMissing);
      restyleAll();
      return;
    }
    saving.set(true);
    formError.set(std::nullopt);
    levelErrors.set({});
    restyleAll();
    const std::string sym = symbol();
    const std::string name =
        existing ? existing->stockName : (stock.value() ? deskStockName(*stock.value()) : "");
    auto token = lifetime.token();
    onSave(sym, name, type.value(), check.prices, [this, token](Outcome<void> r) {
      if (!token.alive() || !modal.isOpen()) return;
      if (r.ok()) {
        modal.close();
        return;
      }
      saving.set(false);
      formError.set(std::string(AppException::fromError(r.error()).message()));
    });
  }
};

Gtk::Widget* sectionLabel(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  return ui::text(text, DeskText::overline(p).weight(600).color(p.textSecondary));
}

Gtk::Widget* levelStatus(ui::BuildContext& root, std::shared_ptr<DialogState> st,
                         std::shared_ptr<Level> level, std::size_t index) {
  return ui::consumer(root, [st, level, index](ui::BuildContext& b) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const std::string& text = b.watch(level->text);
    const auto& errors = b.watch(st->levelErrors);
    const auto& stocks = b.watch(stockProvider);
    b.watch(st->stock);
    const bool isTarget = b.watch(st->type) == TargetAlertType::target;
    const Color typeColor = isTarget ? p.gain : p.loss;
    if (auto it = errors.find(static_cast<int>(index)); it != errors.end()) {
      return ui::text(it->second, DeskText::caption(p).color(p.loss), {.maxLines = 1});
    }
    const auto* data = stocks.data();
    std::optional<double> ltp;
    if (const auto live =
            deskFindStock(data != nullptr && *data ? data->get() : nullptr, st->symbol());
        live && live->ltp > 0) {
      ltp = live->ltp;
    }
    const auto status = targetLevelStatus(
        text, isTarget, ltp, st->existing ? st->existing->priceLevels : std::vector<PriceLevel>{});
    if (status.hit) {
      return ui::row({ui::icon("circle-check", 13, typeColor), ui::gap(4),
                      ui::text("Hit", DeskText::label(p).color(typeColor))});
    }
    if (status.text.empty()) return ui::column({});
    if (status.refused) {
      return ui::text(status.text, DeskText::caption(p).color(p.loss), {.maxLines = 1});
    }
    if (status.warning) {
      return ui::row({ui::icon("triangle-alert", 13, p.warning), ui::gap(4),
                      ui::text(status.text, DeskText::caption(p).color(p.warning))});
    }
    return ui::text(status.text, DeskText::numberSmall(p, p.textSecondary));
  });
}

Gtk::Widget* levelRow(ui::BuildContext& root, std::shared_ptr<DialogState> st, std::size_t i) {
  const DeskPalette& p = DeskPalette::of();
  auto level = st->levels[i];
  const bool isTarget = st->type.value() == TargetAlertType::target;
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_name("target-level-" + std::to_string(i + 1));
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  entry->set_hexpand(true);
  entry->set_placeholder_text(std::string(isTarget ? "Target " : "Stop loss ") +
                              std::to_string(i + 1));
  stylePlainInput(entry, DeskText::number(p));
  entry->set_text(level->text.value());
  auto token = st->lifetime.token();
  // The level stays as typed; a text that is not one number says so beside the row.
  entry->signal_changed().connect([st, level, entry, i] {
    level->text.set(entry->get_text());
    st->edited(i);
  });
  entry->signal_activate().connect([st] { st->save(); });
  entry->signal_focus_in_event().connect([st, i](GdkEventFocus*) {
    st->restyle(i);
    return false;
  });
  entry->signal_focus_out_event().connect([st, i](GdkEventFocus*) {
    st->restyle(i);
    return false;
  });
  entry->show();
  level->entry = entry;
  // A row just added (or the one after a removed row) takes the keys as soon as it is shown.
  if (st->focusOnBuild == i) {
    st->focusOnBuild.reset();
    auto once = std::make_shared<sigc::connection>();
    *once = entry->signal_map().connect([entry, once] {
      once->disconnect();
      entry->grab_focus_without_selecting();
    });
  }
  const Color typeColor = isTarget ? p.gain : p.loss;
  auto* box = ui::box(
      ui::row({ui::box(ui::sized(ui::column({}), 6, 6), {.color = typeColor, .radius = Corners(3)}),
               ui::gap(8), ui::text("Rs", DeskText::label(p).color(p.textMuted)), ui::gap(8),
               entry}),
      {});
  box->set_size_request(200, 34);
  level->box = box;
  ui::Children parts{
      ui::sized(ui::text(std::to_string(i + 1), DeskText::numberSmall(p, p.textMuted)), 22, -1),
      box, ui::gap(12), ui::expanded(levelStatus(root, st, level, i))};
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
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", l.price);
      st->addLevel(false, text);
    }
  }
  if (st->levels.empty()) st->addLevel(false);
  ProviderContainer* c = st->container;
  std::string title = "New target alert";
  if (existing) {
    title = std::string("Edit ") +
            (existing->alertType == TargetAlertType::target ? "target" : "stop loss");
  }
  st->modal = showDeskDialog(
      ctx.overlay(),
      [c, st](ui::ModalRef modal) -> Gtk::Widget* {
        st->modal = modal;
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        ui::Children parts;
        if (!st->editing()) {
          auto* search =
              DeskStockAutocomplete{
                  .onSelected =
                      [st](const StockModel& s) {
                        st->stock.set(s);
                        st->stockMissing.set(false);
                        if (st->formError.value() == std::optional<std::string>(kPickStock)) {
                          st->formError.set(std::nullopt);
                        }
                        st->restyleAll();
                        auto token = st->lifetime.token();
                        postToMainLoop(token, [st] { st->focusLevel(0); });
                      },
                  .hint = "Symbol",
                  .autofocus = true,
                  .width = 436,
                  .height = 36,
                  .clearOnSelect = false,
                  .name = "target-stock-search"}
                  .build(root);
          st->stockBox = ui::box(search, {});
          parts.push_back(st->stockBox);
          parts.push_back(ui::gap(12));
        }
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          b.watch(st->stock);
          b.watch(marketSummaryStreamProvider);
          const auto& stocks = b.watch(stockProvider);
          const std::string symbol = st->symbol();
          if (symbol.empty()) return ui::column({});
          const auto* data = stocks.data();
          const auto live = deskFindStock(data != nullptr && *data ? data->get() : nullptr, symbol);
          std::string name;
          if (st->existing) {
            name = st->existing->stockName;
          } else if (live) {
            name = deskStockName(*live);
          }
          Gtk::Widget* tag = nullptr;
          if (st->existing) {
            const bool isTarget = st->existing->alertType == TargetAlertType::target;
            tag = ui::text(deskTargetTypeLabel(st->existing->alertType),
                           DeskText::label(p).color(isTarget ? p.gain : p.loss).weight(600));
          }
          return ui::column({deskAlertStockLine(symbol, name, live, tag), ui::gap(14)});
        }));
        if (!st->editing()) {
          parts.push_back(sectionLabel("Type"));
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
          b.watch(st->rows);
          b.watch(st->type);
          ui::Children rows{ui::row({sectionLabel("Levels"), ui::spacer(),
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
          postToMainLoop(token, [st] { st->restyleAll(); });
          return ui::column(rows);
        }));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const DeskPalette& p = DeskPalette::of();
          const auto& error = b.watch(st->formError);
          if (!error) return ui::column({});
          return ui::padding(
              ui::row({ui::icon("circle-alert", 14, p.loss), ui::gap(6),
                       ui::expanded(ui::text(*error, DeskText::caption(p).color(p.loss)))}),
              Insets::only(10, 0, 0, 0));
        }));
        parts.push_back(ui::gap(16));
        parts.push_back(ui::consumer(root, [st](ui::BuildContext& b) -> Gtk::Widget* {
          const bool saving = b.watch(st->saving);
          std::function<void()> save;
          if (!saving) save = [st] { st->save(); };
          return ui::row(
              {ui::spacer(),
               DeskButton{.label = "Cancel", .onPressed = [st] { st->modal.close(); }}.build(),
               ui::gap(8),
               DeskButton{.label = saving ? "Saving" : "Save", .onPressed = save, .primary = true}
                   .build()});
        }));
        if (st->editing()) {
          auto token = st->lifetime.token();
          postToMainLoop(token, [st] { st->focusLevel(st->levels.size() - 1); });
        }
        return ui::sized(ui::column(parts), 436, -1);
      },
      title, DeskDialogOptions{.maxWidth = 480, .onClosed = [st, onClosed](std::any) {
                                 st->lifetime.end();
                                 if (onClosed) onClosed();
                               }});
}

}  // namespace veltaro
