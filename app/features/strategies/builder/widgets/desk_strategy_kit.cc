/*
 * Builds the desktop strategy widgets: grouped rule lists, the rule picker sheet, the match
 * table's columns and the panel that says why a stock passed. The picker keeps its state in one
 * shared RulePicker, and its body and footer are rebuilt from that state. Choices and typing go
 * through changer(), which alters the state from the idle loop and then calls refresh(). When the
 * sheet closes, onClosed turns its result into a rule or nullopt for the caller.
 */
#include "app/features/strategies/builder/widgets/desk_strategy_kit.h"

#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <memory>

#include "app/core/router/app_routes.h"
#include "app/core/ui/builders.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_rank_bars.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/strategies/builder/utils/desk_rule_picker.h"

namespace veltaro {

std::string ruleKindIcon(RuleKind kind) {
  switch (kind) {
    case RuleKind::rsi:
      return "gauge";
    case RuleKind::macd:
      return "activity";
    case RuleKind::bollinger:
      return "waves";
    case RuleKind::movingAverage:
      return "chart-spline";
    case RuleKind::pivot:
      return "layers";
    case RuleKind::fundamental:
      break;
  }
  // Fundamental rules leave the switch by break and share this icon with any value that matches no
  // case.
  return "calculator";
}

Gtk::Widget* DeskGroupedList::build() const {
  const DeskPalette& p = DeskPalette::of();
  const Color line = p.isDark ? Color{0xFFFFFF, 0.08} : Color::argb(0x140F172A);
  ui::Children rows;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // The 38 px inset lines the divider up with the row's text: rule rows have 12 + 15 + 11 before
    // it, reading rows 12 + 14 + 12. If those gaps or icon sizes change, this number has to
    // follow.
    if (i > 0) rows.push_back(ui::padding(ui::divider({.color = line}), Insets::only(0, 0, 0, 38)));
    rows.push_back(children[i]);
  }
  return ui::box(ui::column(rows), deskGroup(p));
}

// The callbacks decide the form of the list: without onRemove the rows have no remove button, and
// without onAdd there is no add row, which leaves a list for reading only.
Gtk::Widget* DeskStrategyRuleList::build() const {
  const DeskPalette& p = DeskPalette::of();
  std::vector<Gtk::Widget*> rows;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const StrategyRule& rule = rules[i];
    ui::Children parts{
        ui::gap(12), ui::icon(ruleKindIcon(rule.kind), 15, deskToneC(p, ruleKindAccent(rule.kind))),
        ui::gap(11),
        ui::expanded(ui::text(rule.label(), DeskText::body(p).weight(500), {.maxLines = 1}))};
    if (onRemove) {
      // The callback and the index are both copied, so the button doesn't depend on this struct
      // outliving build(). The index is the rule's place when the list was built; after a removal
      // the list has to be built again, or the buttons further down would name the wrong rules.
      parts.push_back(ui::named(DeskIconButton{.icon = "x",
                                               .onPressed = [fn = onRemove, i] { fn(i); },
                                               .tooltip = "Remove",
                                               .size = 26,
                                               .iconSize = 14}
                                    .build(),
                                "rule-remove-" + std::to_string(i)));
    }
    parts.push_back(ui::gap(6));
    Gtk::Widget* row = ui::box(ui::row(parts), BoxStyle{.minHeight = 38});
    rows.push_back(
        ui::tooltip(row, deskLabelSentence(ruleKindLabel(rule.kind)) + ": " + rule.label()));
  }
  if (onAdd) {
    const Color green = p.deepBrandGreen();
    auto* add = Gtk::make_managed<DeskHover>(
        ui::row({ui::gap(12), ui::icon("plus", 15, green), ui::gap(11),
                 ui::text(rules.empty() ? "Add rule" : "Add another rule",
                          DeskText::body(p).weight(600).color(green))}),
        DeskHoverOptions{.onTap = onAdd, .name = "rule-add"});
    add->set_size_request(-1, 38);
    rows.push_back(add);
  }
  return DeskGroupedList{rows}.build();
}

// The corner radius is a third of the side, so a 12 px swatch gets 4 px corners.
Gtk::Widget* DeskStrategySwatch::build() const {
  return ui::align(ui::box(nullptr, BoxStyle{.color = color,
                                             .radius = Corners(size / 3),
                                             .minWidth = size,
                                             .minHeight = size}),
                   ui::Alignment::center);
}

namespace {

// What the callbacks of one open picker share. The choice in state and the text in field survive a
// rebuild of the widgets that show them. body and footer are plain pointers to widgets GTK
// manages, so they must be null once the sheet is gone.
struct RulePicker {
  DeskRulePickerState state;
  std::shared_ptr<DeskNumberFieldState> field = std::make_shared<DeskNumberFieldState>();
  // Names the condition that field was made for. It starts empty, which no real key is, so the
  // first body with a value field makes a new state.
  std::string fieldKey;
  Gtk::Box* body = nullptr;
  Gtk::Box* footer = nullptr;
  ui::ModalRef modal;
};

Gtk::Widget* pickerBody(const std::shared_ptr<RulePicker>& picker);
Gtk::Widget* pickerFooter(const std::shared_ptr<RulePicker>& picker);

// Swaps the holder's content for a new widget. get_children() returns a vector of its own, so
// removing children doesn't disturb the loop. New GTK widgets start hidden, hence the show_all().
void refill(Gtk::Box* holder, Gtk::Widget* content) {
  for (Gtk::Widget* child : holder->get_children()) holder->remove(*child);
  holder->pack_start(*content, true, true);
  content->show_all();
}

// Shows the picker's state again: the lists and the field only when `body`, the footer always
// (typing in the field keeps its focus).
void refresh(const std::shared_ptr<RulePicker>& picker, bool body) {
  // A null holder means it has not been built yet or the sheet has closed; either way there is
  // nothing to fill.
  if (body && picker->body != nullptr) refill(picker->body, pickerBody(picker));
  if (picker->footer != nullptr) refill(picker->footer, pickerFooter(picker));
}

// A choice is shown again after the click that made it has finished.
std::function<void(std::function<void(RulePicker&)>, bool)> changer(
    const std::shared_ptr<RulePicker>& picker) {
  // The queued call holds a weak pointer, so it neither keeps a finished picker alive nor touches
  // one that is gone.
  std::weak_ptr<RulePicker> weak = picker;
  return [weak](std::function<void(RulePicker&)> fn, bool body) {
    // Rebuilding at once would destroy the very widget whose click handler is still running, since
    // it sits in the body being refilled.
    Glib::signal_idle().connect_once([weak, fn, body] {
      if (auto pk = weak.lock()) {
        fn(*pk);
        refresh(pk, body);
      }
    });
  };
}

Gtk::Widget* pickerBody(const std::shared_ptr<RulePicker>& picker) {
  const DeskPalette& p = DeskPalette::of();
  DeskRulePickerState& s = picker->state;
  auto change = changer(picker);
  std::vector<DeskOption<RuleKind>> kinds;
  for (RuleKind k : kRuleKinds) {
    kinds.push_back({.value = k,
                     .label = deskLabelSentence(ruleKindLabel(k)),
                     .icon = ruleKindIcon(k),
                     .color = deskToneC(p, ruleKindAccent(k))});
  }
  std::vector<DeskOption<std::string>> options;
  for (const RuleOption& o : RuleCatalog::forKind(s.kind())) {
    options.push_back({.value = o.key, .label = o.label});
  }
  ui::Children right{DeskSubhead{.text = "Condition"}.build(), ui::gap(6),
                     DeskOptionList<std::string>{
                         .options = options,
                         .selected = s.optionKey(),
                         .onSelect =
                             [change](const std::string& key) {
                               change([key](RulePicker& pk) { pk.state.selectOption(key); }, true);
                             }}
                         .build()};
  if (const RuleOption* o = s.ruleOption(); o != nullptr && o->takesValue) {
    // When the body is built again for the same condition, as on a theme switch, the key matches
    // and the field keeps its text.
    if (picker->fieldKey != s.fieldKey()) {
      // A new kind or condition starts a fresh field.
      picker->fieldKey = s.fieldKey();
      picker->field = std::make_shared<DeskNumberFieldState>();
      // Text and value start from the same number, so a condition with a default of 20 opens with
      // 20 already in the field.
      picker->field->text = deskScanFieldText(s.takenValue(), true);
      picker->field->value = s.takenValue();
      picker->field->started = true;
    }
    right.push_back(ui::gap(14));
    // An emptied field takes the condition's default, and shows it again once the focus leaves;
    // text the rule refuses is named under the field and adds nothing.
    right.push_back(DeskNumberField{.label = std::string("Value"),
                                    .hint = s.valueHint(),
                                    .value = picker->field->value,
                                    .decimal = true,
                                    .state = picker->field,
                                    .name = s.fieldKey(),
                                    .min = o->min,
                                    .max = o->max,
                                    .onRead =
                                        [change](const DeskNumberRead& read) {
                                          change(
                                              [read](RulePicker& pk) {
                                                pk.state.takeRead(read);
                                                // After an empty read the state holds no number, but
                                                // takenValue() still gives the default, so the field
                                                // and result() agree on what Add would take.
                                                pk.field->value = pk.state.takenValue();
                                              },
                                              false);
                                        },
                                    .emptyKeeps = true}
                        .build());
  }
  // The sheet scrolls its content itself.
  return ui::padding(
      ui::row({ui::sized(ui::column({DeskSubhead{.text = "Scanner"}.build(), ui::gap(6),
                                     DeskOptionList<RuleKind>{.options = kinds,
                                                              .selected = s.kind(),
                                                              .onSelect =
                                                                  [change](const RuleKind& k) {
                                                                    // selectKind also moves to the kind's first
                                                                    // condition, so the condition list and the value
                                                                    // field have to be rebuilt with it.
                                                                    change(
                                                                        [k](RulePicker& pk) {
                                                                          pk.state.selectKind(k);
                                                                        },
                                                                        true);
                                                                  }}
                                         .build()}),
                         210, -1),
               ui::gap(16), ui::expanded(ui::column(right))},
              {.cross = ui::CrossAxis::start}),
      Insets::all(18));
}

// Has to be rebuilt after each change, because the Add button holds a copy of the rule worked out
// here. Without a result a gap takes the label's place and Add gets an empty callback.
Gtk::Widget* pickerFooter(const std::shared_ptr<RulePicker>& picker) {
  const DeskPalette& p = DeskPalette::of();
  const std::optional<StrategyRule> result = picker->state.result();
  ui::ModalRef modal = picker->modal;
  return ui::padding(
      ui::row({ui::expanded(result ? ui::text(result->label(), DeskText::label(p), {.maxLines = 1})
                                   : ui::gap(1)),
               DeskButton{.label = "Cancel", .onPressed = [modal] { modal.close(); }}.build(),
               ui::gap(8),
               DeskButton{.label = "Add",
                          .onPressed = result ? std::function<void()>([modal, rule = *result] {
                            // The any must hold exactly a StrategyRule, the type onClosed asks
                            // any_cast for; any other type would count as a cancel.
                            modal.close(std::any(rule));
                          })
                                              : std::function<void()>(),
                          .primary = true}
                   .build()}),
      Insets::symmetric(18, 12));
}

// Makes new holders for the body and footer and fills them before they go into the sheet.
// picker->modal must be set first, because the title and footer buttons copy it.
Gtk::Widget* pickerContent(const std::shared_ptr<RulePicker>& picker) {
  const DeskPalette& p = DeskPalette::of();
  ui::ModalRef modal = picker->modal;
  Gtk::Widget* title =
      ui::padding(ui::row({ui::expanded(ui::text("Add rule", DeskText::h2(p).size(17))),
                           DeskIconButton{.icon = "x",
                                          .onPressed = [modal] { modal.close(); },
                                          .tooltip = "Close",
                                          .size = 32,
                                          .iconSize = 17}
                               .build()}),
                  Insets::symmetric(18, 12));
  picker->body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  picker->footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // Closing the dialog lets go of both holders (onClosed below).
  refresh(picker, true);
  // refill() shows only the content, so the holders need a show() of their own.
  picker->body->show();
  picker->footer->show();
  // As wide as the sheet allows (620 px less its border).
  return ui::named(
      ui::sized(ui::column({title, ui::divider({.color = p.border}), ui::expanded(picker->body),
                            ui::divider({.color = p.border}), picker->footer}),
                618, -1),
      "desk-rule-picker");
}

}  // namespace

namespace {

using SheetOpener = std::function<ui::ModalRef(const std::function<Gtk::Widget*(ui::ModalRef)>&,
                                               DeskSheetDialogOptions)>;

// The two public overloads differ only in how the sheet is opened, so they pass that step in as a
// function. done gets the picked rule, or nullopt when the sheet closes in another way, and it may
// be empty.
void openRulePicker(const SheetOpener& open,
                    std::function<void(std::optional<StrategyRule>)> done) {
  auto picker = std::make_shared<RulePicker>();
  picker->modal = open(
      [picker](ui::ModalRef modal) -> Gtk::Widget* {
        // Set here as well as from the return value of open(): the buttons built next copy this
        // reference, and the builder may run before open() has returned.
        picker->modal = modal;
        return pickerContent(picker);
      },
      DeskSheetDialogOptions{.heightFactor = 0.86,
                             .maxWidth = 620,
                             .onClosed =
                                 [picker, done](std::any result) {
                                   // These are cleared before done runs. A change still waiting in
                                   // the idle loop then finds null holders and leaves the old
                                   // widgets alone.
                                   picker->modal = ui::ModalRef();
                                   picker->body = nullptr;
                                   picker->footer = nullptr;
                                   if (!done) return;
                                   // Given a pointer, any_cast returns null for an empty any or
                                   // another type instead of throwing, so a plain close() ends in
                                   // the else branch.
                                   if (auto* rule = std::any_cast<StrategyRule>(&result)) {
                                     done(*rule);
                                   } else {
                                     done(std::nullopt);
                                   }
                                 },
                             // Built again from the picker's state on a theme switch.
                             .followTheme = true});
}

}  // namespace

void showDeskRulePicker(Gtk::Widget* context,
                        std::function<void(std::optional<StrategyRule>)> done) {
  openRulePicker(
      [context](const auto& builder, DeskSheetDialogOptions options) {
        return showDeskSheetDialog(context, builder, std::move(options));
      },
      std::move(done));
}

void showDeskRulePicker(ui::OverlayLayer& overlay,
                        std::function<void(std::optional<StrategyRule>)> done) {
  // Capturing the overlay by reference is enough, because openRulePicker calls the opener before
  // it returns and doesn't store it.
  openRulePicker(
      [&overlay](const auto& builder, DeskSheetDialogOptions options) {
        return showDeskSheetDialog(overlay, builder, std::move(options));
      },
      std::move(done));
}

std::vector<DeskColumn<StrategyMatch>> deskStrategyMatchColumns(
    const std::map<std::string, StockModel>& liveStocks, double width) {
  using Cols = DeskScanCols<StrategyMatch>;
  // The cell callbacks are used after this function has returned, so they share one copy of the
  // prices. It is a snapshot: newer prices need the columns built again.
  auto live = std::make_shared<std::map<std::string, StockModel>>(liveStocks);
  auto stock = [live](const StrategyMatch& m) -> const StockModel* {
    const auto it = live->find(m.symbol);
    // A symbol without a live entry gives null, and the price and change cells then report no
    // value, not 0.
    return it == live->end() ? nullptr : &it->second;
  };
  DeskColumn<StrategyMatch> readings{
      .label = "Readings", .flex = 3, .cell = [](const StrategyMatch& m) -> Gtk::Widget* {
        std::string text;
        // The separator goes before each reading but the first, so there is none at either end.
        for (const std::string& r : m.readings) text += (text.empty() ? "" : "  ·  ") + r;
        return ui::padding(
            ui::text(text.empty() ? "-" : text,
                     DeskText::label(DeskPalette::of()).color(DeskPalette::of().text),
                     {.maxLines = 1}),
            Insets::only(0, 12, 0, 0));
      }};
  std::vector<std::pair<DeskColumn<StrategyMatch>, int>> all = {
      {Cols::stock([](const StrategyMatch& m) { return m.name == m.symbol ? "" : m.name; },
                   [](const StrategyMatch& m) { return m.symbol; }),
       0},
      {Cols::ltp([stock](const StrategyMatch& m) -> std::optional<double> {
         if (const StockModel* s = stock(m)) return s->ltp;
         return std::nullopt;
       }),
       1},
      {Cols::change([stock](const StrategyMatch& m) -> std::optional<double> {
         if (const StockModel* s = stock(m)) return s->changePercent;
         return std::nullopt;
       }),
       1},
      {deskGapC<StrategyMatch>(), 0},
      {readings, 0},
      {deskGapC<StrategyMatch>(), 3},
      {deskTextColC<StrategyMatch>(
           "Sector", [](const StrategyMatch& m) { return deskSectorName(m.sector, true); }, 130),
       3}};
  return deskFitColumns(all, width, 170);
}

std::string deskStrategyPassTitle(std::size_t ruleCount) {
  if (ruleCount == 1) return "Passes the rule";
  return "Passes all " + std::to_string(ruleCount) + " rules";
}

Gtk::Widget* DeskStrategyMatchWhy::build() const {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* callout =
      DeskScanCallout{
          .title = deskStrategyPassTitle(rules.size()), .icon = "circle-check", .color = p.gain}
          .build();
  // Stays null for a match without readings, so no empty group is built.
  Gtk::Widget* list = nullptr;
  if (!match.readings.empty()) {
    std::vector<Gtk::Widget*> rows;
    for (const std::string& reading : match.readings) {
      rows.push_back(ui::box(
          ui::row({ui::gap(12), ui::icon("check", 14, p.gain), ui::gap(12),
                   ui::expanded(ui::text(reading, DeskText::number(p, p.text).size(13).weight(600),
                                         {.maxLines = 1})),
                   ui::gap(12)}),
          BoxStyle{.minHeight = 34}));
    }
    list = DeskGroupedList{rows}.build();
  }
  return DeskScanWhy{{callout, list}}.build();
}

void deskStrategyOpenStock(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  route.push();
}

}  // namespace veltaro
