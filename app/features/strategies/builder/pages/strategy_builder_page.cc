/*
 * Builds the page that creates or edits a strategy, with a phone layout and a desktop layout over
 * the same name, colour and rule list. Either rule picker hands its result to one method that
 * changes the rules through setState, and the preview then watches the matches provider keyed by
 * those rules. Saving goes through the strategy list notifier, and the same list fills the page
 * once when a strategy is being edited. Each layout's build stores the provider container first,
 * since saving and the quick view depend on it. Callbacks that may come back late check the page's
 * lifetime before touching it.
 */
#include "app/features/strategies/builder/pages/strategy_builder_page.h"

#include <gtkmm/bin.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <chrono>
#include <map>

#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/wrap_box.h"
#include "app/core/utils/timestamp_converters.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_views/widgets/desk_stock_quick_view.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/services/strategy_builder/notifiers/strategy_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/strategies/builder/pages/strategy_list_page.h"
#include "app/features/strategies/builder/utils/strategy_texts.h"
#include "app/features/strategies/builder/widgets/desk_strategy_kit.h"

namespace veltaro {

namespace {

using BuilderMatches = AsyncValue<std::vector<StrategyMatch>>;

// The phone rule picker: kind tiles, the kind's conditions, a value for the P/E ones.
struct BuilderPickerVersions {
  ui::Observable<int> choice{0};  // a kind or a condition was chosen
  ui::Observable<int> value{0};   // the value text changed
};

// Two consumers share the choice and the versions: the picker body watches only `choice` and the
// "Add rule" button watches only `value`. Typing therefore refreshes the button without rebuilding
// the text field under the user's cursor. The RulePickerChoice itself notifies nobody here, so
// each change to it must be followed by a bump.
Gtk::Widget* builderPickerSheet(const ui::BuildContext& base, ui::ModalRef ref,
                                std::shared_ptr<RulePickerChoice> choice,
                                std::shared_ptr<TextController> value,
                                std::shared_ptr<BuilderPickerVersions> versions) {
  Gtk::Widget* body =
      ui::consumer(base, [choice, value, versions](ui::BuildContext& c) -> Gtk::Widget* {
        c.watch(versions->choice);
        // Picking a kind or a condition raises both counters, because it changes the tiles as well
        // as whether a complete rule exists.
        auto bump = [versions] {
          versions->choice.set(versions->choice.value() + 1);
          versions->value.set(versions->value.value() + 1);
        };
        // Typing raises the value counter alone; raising `choice` here would rebuild the field at
        // each key.
        auto bumpValue = [versions] { versions->value.set(versions->value.value() + 1); };
        ui::Children tiles;
        for (RuleKind k : kRuleKinds) {
          const bool on = choice->kind() == k;
          const Color accent = ruleKindAccent(k);
          tiles.push_back(ScannerChoiceTile{
              .selected = on,
              .look = ScannerTileLook::picked,
              .onTap =
                  [choice, value, bump, k] {
                    // The choice is updated first, then the field is filled from the choice's own
                    // value text, and the bump comes last so that both consumers rebuild from the
                    // finished state.
                    choice->selectKind(k);
                    value->setText(choice->valueText());
                    bump();
                  },
              .child = ui::row(
                  {ui::icon(ruleKindIcon(k), 18, on ? accent : AppColors::textSecondary()),
                   ui::gap(10),
                   ui::expanded(ui::column(
                       {ui::text(ruleKindLabel(k),
                                 AppTextStyle::text14SemiBold().color(
                                     on ? accent : AppColors::textPrimary()),
                                 {.maxLines = 1}),
                        ui::text(ruleKindBlurb(k), AppTextStyle::text11Regular().textTertiary(),
                                 {.maxLines = 1})}))}),
              .color = accent}
                              .build());
        }
        // Two equal columns, each tile two and a half times as wide as it is tall.
        ui::Children grid;
        // Tiles go in by twos. With an odd count the last row gets an empty filler, so its one
        // tile keeps half the width: with 5 tiles the row at i = 4 holds tile 4 and the filler.
        for (std::size_t i = 0; i < tiles.size(); i += 2) {
          auto* pair = Gtk::make_managed<ui::ShareRow>(std::vector<int>{1, 1}, 8, 2.5);
          pair->append(*tiles[i]);
          pair->append(i + 1 < tiles.size() ? *tiles[i + 1] : *ui::gap(0));
          pair->show();
          grid.push_back(pair);
        }
        ui::Children col{ScannerBlockLabel{.text = "PICK A SCANNER"}.build(),
                         ui::column(grid, {.spacing = 8})};
        if (choice->kind()) {
          const RuleKind k = *choice->kind();
          col.push_back(ScannerBlockLabel{.text = "CONDITION"}.build());
          for (const RuleOption& o : RuleCatalog::forKind(k)) {
            const bool on = o.key == choice->optionKey();
            // The handler keeps its own copy of the key, since it runs long after the loop
            // variable `o` has gone.
            const std::string key = o.key;
            col.push_back(ScannerChoiceTile{
                .selected = on,
                .look = ScannerTileLook::picked,
                .onTap =
                    [choice, value, bump, key] {
                      choice->selectOption(key);
                      value->setText(choice->valueText());
                      bump();
                    },
                .child = ui::row(
                    {ui::expanded(ui::text(o.label, AppTextStyle::text14Medium().textPrimary())),
                     on ? ui::icon("check", 16, ruleKindAccent(k)) : ui::gap(0)}),
                .color = ruleKindAccent(k)}
                              .build());
          }
        }
        // The value field appears only when a condition is resolved and that condition takes a
        // number; a null spec skips the whole block.
        if (const RuleOption* spec = choice->spec(); spec && spec->takesValue) {
          col.push_back(ScannerBlockLabel{.text = "VALUE"}.build());
          col.push_back(appTextField({.hint = choice->hintText(),
                                      .controller = value,
                                      .numeric = true,
                                      .onChanged =
                                          [choice, bumpValue](const std::string& t) {
                                            // The choice, not the controller, is what the result
                                            // is read from, so each edit is copied into it before
                                            // the button is told to look again.
                                            choice->setValueText(t);
                                            bumpValue();
                                          },
                                      .name = "strategy-rule-value"}));
          const std::string bounds = choice->boundsText();
          if (!bounds.empty()) {
            col.push_back(ui::text(bounds, AppTextStyle::text12Regular().textTertiary()));
          }
        }
        return ui::column(col, {.spacing = 10});
      });
  Gtk::Widget* add = ui::consumer(base, [ref, choice, versions](ui::BuildContext& c) {
    c.watch(versions->value);
    // The result is worked out at each bump and captured by the tap handler, so the sheet closes
    // with the rule as it stood at the last change. While it is empty the button is disabled and
    // dimmed, and a tap closes nothing.
    const auto result = choice->result();
    Gtk::Widget* button = ScannerSolidButton{.label = "Add rule",
                                             .onTap =
                                                 [ref, result] {
                                                   if (result) ref.close(*result);
                                                 },
                                             .icon = "plus",
                                             .enabled = result.has_value()}
                              .build();
    if (!result) button->set_opacity(0.4);
    return button;
  });
  // Only the picker scrolls, as tall as it is up to the room the sheet has; "Add rule" stays in
  // view under it.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolling is vertical only. Passing on the natural height lets a short picker keep the sheet
  // short, while a long one scrolls inside the space it is given.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_shadow_type(Gtk::SHADOW_NONE);
  scroller->set_propagate_natural_height(true);
  scroller->set_propagate_natural_width(true);
  scroller->set_name("rule-picker-body");
  scroller->add(*ui::padding(body, Insets::only(16, 16, 0, 16)));
  // GTK puts a child that cannot scroll by itself inside a Viewport, so the scroller's child is
  // that wrapper and not the padding added above. It has a shadow of its own to turn off.
  if (auto* vp = dynamic_cast<Gtk::Viewport*>(scroller->get_child())) {
    vp->set_shadow_type(Gtk::SHADOW_NONE);
    vp->show();
  }
  scroller->show();
  return ui::column({ui::expanded(scroller), ui::padding(add, Insets::only(16, 16, 16, 16))});
}

}  // namespace

// Without an id the page makes a new strategy; with one it edits that strategy, whose fields
// arrive later through hydrate.
StrategyBuilderPage::StrategyBuilderPage(std::optional<std::string> strategyId)
    : id_(std::move(strategyId)) {
  // An over-long name is cut back in the controller itself, and this pass ends there. Only a text
  // already within the limit raises edits_, which the save buttons watch.
  nameListener_ = name_->addListener([this] {
    const std::string limited = strategyNameLimited(name_->text());
    if (limited != name_->text()) {
      name_->setText(limited);
      return;
    }
    edits_.set(edits_.value() + 1);
  });
}

StrategyBuilderPage::~StrategyBuilderPage() {
  // The listener captures `this` while the controller is also handed to the text fields, so it
  // must come off before the page's members go.
  name_->removeListener(nameListener_);
}

// One test for both layouts and for save() itself, so what the button shows and what the method
// accepts cannot drift apart.
bool StrategyBuilderPage::canSave() const {
  return strategyCanSave(name_->text(), rules_, saving_);
}

// Called from each build, since the list may not have loaded at the first one. It fills the page
// once: after loaded_ is set, a later change to the list cannot overwrite what the user has
// edited. An id that is not in the list leaves loaded_ false, so the next build looks again.
void StrategyBuilderPage::hydrate(const std::vector<Strategy>& strategies) {
  if (loaded_ || !id_) return;
  for (const Strategy& s : strategies) {
    if (s.id != *id_) continue;
    // Set before the name is written, because setText can run the name listener, and a rebuild
    // that follows must find the page already loaded.
    loaded_ = true;
    rules_ = s.rules;
    // The stored strategy carries a colour value while the page carries a palette index; save()
    // goes the other way with kStrategyPalette[colour_].
    colour_ = strategyPaletteIndex(s.color, colour_);
    name_->setText(s.name);
    return;
  }
}

// Both pickers end here. The change is made inside setState so that the rule list, the count and
// the preview are rebuilt together.
void StrategyBuilderPage::takeRule(const StrategyRule& rule) {
  setState([this, rule] { strategyAddRule(rules_, rule); });
}

void StrategyBuilderPage::removeRule(std::size_t index) {
  // The index was captured when the row was built, so one that no longer fits the list is ignored
  // instead of erasing past the end.
  if (index >= rules_.size()) return;
  setState([this, index] { rules_.erase(rules_.begin() + static_cast<long>(index)); });
}

void StrategyBuilderPage::addRuleFromSheet() {
  if (!host()) return;
  ui::Haptics::lightImpact();
  // These three are created anew for each opening, so a sheet never starts with the previous
  // sheet's choice. They are shared pointers because the sheet's handlers use them after this
  // method has returned.
  auto choice = std::make_shared<RulePickerChoice>();
  auto value = std::make_shared<TextController>();
  auto versions = std::make_shared<BuilderPickerVersions>();
  auto life = lifetime();
  const ui::BuildContext base(container_, host(), this, nullptr);
  host()->overlay().showSheet(
      [base, choice, value, versions](ui::ModalRef ref) {
        return builderPickerSheet(base, ref, choice, value, versions);
      },
      {.scrollControlled = true, .onClosed = [this, life](std::any result) {
         // The sheet can close after the page is gone, so lifetime is checked before `this` is
         // used.
         if (!life.alive()) return;
         // The pointer form of any_cast gives null instead of throwing when the result holds no
         // StrategyRule, so closing the sheet without adding a rule changes nothing.
         if (const auto* rule = std::any_cast<StrategyRule>(&result)) takeRule(*rule);
       }});
}

void StrategyBuilderPage::addRuleFromDesk() {
  if (!host()) return;
  auto life = lifetime();
  // The desktop picker reports through an optional: an empty one adds nothing, and a rule that
  // arrives after the page has gone is dropped.
  showDeskRulePicker(host()->overlay(), [this, life](std::optional<StrategyRule> rule) {
    if (rule && life.alive()) takeRule(*rule);
  });
}

void StrategyBuilderPage::save() {
  if (!canSave() || !container_) return;
  // Raised before the request goes out so that canSave takes the running save into account. Only a
  // failure lowers it again; after a success the page is popped.
  setState([this] { saving_ = true; });
  const std::int64_t now = DateTime::now().microsecondsSinceEpoch;
  // Editing keeps the strategy's id, while a new one gets the current microseconds since the epoch
  // as decimal text; one second after the epoch would give "1000000".
  Strategy s{.id = id_ ? *id_
                       : std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count()),
             .name = strategyTrimmed(name_->text()),
             .rules = rules_,
             .color = kStrategyPalette[colour_],
             .createdAtMicros = now};
  // The lifetime, host and message anchor are taken now, so the callback needs nothing from the
  // page until it knows that the page is still alive.
  auto life = lifetime();
  ui::PageHost* h = host();
  MessageAnchor anchor(h);
  container_->notifier(strategyListProvider)
      .save(std::move(s), [this, life, h, anchor](Outcome<void> r) {
        // If the page was left while saving, the outcome is dropped here: no message is shown and
        // no other page gets popped by mistake.
        if (!life.alive()) return;
        if (r.ok()) {
          // The message goes out before the pop, and the return right after it keeps the callback
          // away from a page that may already be destroyed.
          SnackBarExtension::showSuccessSnackBar(anchor, "Strategy saved");
          h->pop();
          return;
        }
        std::string text;
        // The error comes as an exception pointer, and rethrowing it is the way to reach its text.
        // Something that is not a std::exception leaves the text empty, which is still logged and
        // passed on to the error message.
        try {
          std::rethrow_exception(r.error());
        } catch (const std::exception& e) {
          text = e.what();
        } catch (...) {
        }
        AppLogger::e("StrategyBuilder: save failed: " + text);
        setState([this] { saving_ = false; });
        SnackBarExtension::showErrorSnackBar(anchor, strategySaveErrorText(text));
      });
}

Gtk::Widget* StrategyBuilderPage::colourRow(int size) {
  ui::Children dots;
  // The palette must hold at least these five entries. Corners of half the size make each box a
  // circle: 34 on the phone gives a radius of 17, and 24 on the desktop gives 12.
  for (int i = 0; i < 5; ++i) {
    const Color c = Color::argb(kStrategyPalette[i]);
    const bool on = i == colour_;
    Gtk::Widget* dot =
        ui::box(ui::center(on ? ui::icon("check", size / 2, Color::hex(0xFFFFFF)) : ui::gap(0)),
                BoxStyle{.color = c,
                         .radius = Corners(size / 2.0),
                         .border = on ? std::optional<Border>(Border{2, AppColors::textPrimary()})
                                      : std::nullopt});
    // The phone's circles tick when tapped; the desktop's do not.
    const bool tick = !deskShown_;
    // `tick` is fixed when the dot is built, so each layout has to set deskShown_ before it calls
    // this method.
    dots.push_back(ui::tap(ui::sized(dot, size, size),
                           [this, i, tick] {
                             if (tick) ui::Haptics::selectionClick();
                             setState([this, i] { colour_ = i; });
                           },
                           {.name = "strategy-colour-" + std::to_string(i)}));
  }
  return ui::wrap(dots, {.spacing = 10, .runSpacing = 10});
}

Gtk::Widget* StrategyBuilderPage::phonePreview(ui::BuildContext& ctx) {
  if (rules_.empty()) return ui::gap(0);
  // The provider is keyed by a copy of the rules, so another set of rules watches another result,
  // and the consumer does not depend on rules_ changing later.
  const RuleSet key{rules_};
  return ui::consumer(ctx, [key](ui::BuildContext& c) -> Gtk::Widget* {
    const BuilderMatches& m = c.watch(strategyMatchesProvider(key));
    Gtk::Widget* body = nullptr;
    // Rows count only when nothing is loading, so a refresh shows the checking line instead of old
    // matches. An error that is being retried also falls through to the checking line.
    if (const auto* rows = m.value(); rows && !m.isLoading()) {
      if (rows->empty()) {
        body = ui::text("No stock passes all " + std::to_string(key.rules.size()) +
                            " rules today. Try removing one to widen the search.",
                        AppTextStyle::text13Regular().textSecondary());
      } else {
        ui::Children chips;
        // At most 12 symbols become pills, and the text after them is worked out from the full
        // count: 15 matches give 12 pills and strategyMoreText(15, 12).
        for (std::size_t i = 0; i < rows->size() && i < 12; ++i) {
          chips.push_back(
              ui::pill((*rows)[i].symbol, AppTextStyle::text11Medium().textSecondary()));
        }
        const std::string more = strategyMoreText(rows->size(), 12);
        if (!more.empty())
          chips.push_back(ui::text(more, AppTextStyle::text11Medium().textTertiary()));
        const std::string title = strategyMatchTitle(rows->size());
        const std::string count = std::to_string(rows->size());
        // The title is expected to begin with the count and one separator, which are cut off so
        // that the number can be drawn larger. For 12 matches the count is two characters long and
        // the rest starts at position 3. A title shorter than that would make substr throw.
        body = ui::column(
            {ui::row({ui::text(count, AppTextStyle::text22Bold().color(AppColors::gain())),
                      ui::gap(6),
                      ui::text(title.substr(count.size() + 1),
                               AppTextStyle::text13Medium().textSecondary())}),
             ui::gap(8), ui::wrap(chips, {.spacing = 6, .runSpacing = 6})});
      }
    } else if (m.hasError() && !m.isRetrying()) {
      body = ui::text("One of the scanners could not be reached. Your rules are still saved.",
                      AppTextStyle::text13Medium().color(Color::hex(0xC98F0A)));
    } else {
      body = ui::row({ui::spinner(14, kBrandGreen), ui::gap(8),
                      ui::text(strategyCheckingText(key.rules.size()),
                               AppTextStyle::text13Regular().textSecondary())});
    }
    return ScannerPanel{
        .child = ui::column({ScannerBlockLabel{.text = "MATCHING NOW"}.build(), ui::gap(8), body})}
        .build();
  });
}

Gtk::Widget* StrategyBuilderPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Set ahead of colourRow, which reads it. Cancelling the quick view drops a desktop click still
  // waiting when the layout changes.
  deskShown_ = false;
  quickView_.cancel();
  const auto& list = ctx.watch(strategyListProvider);
  // Must come before the widgets below, which read rules_ and colour_ directly.
  if (const auto* all = list.value()) hydrate(*all);
  ui::Children col{
      ScannerBlockLabel{.text = "NAME"}.build(),
      appTextField({.hint = "e.g. Oversold bounce", .controller = name_, .name = "strategy-name"}),
      ScannerBlockLabel{.text = "COLOUR"}.build(), colourRow(34),
      ScannerBlockLabel{
          .text = "RULES",
          .trailing = ui::text(rules_.empty() ? "" : std::to_string(rules_.size()) + " added",
                               AppTextStyle::text12Medium().textSecondary())}
          .build()};
  if (rules_.empty()) {
    col.push_back(ScannerPanel{
        .child = ui::column({ui::icon("list-plus", 24, AppColors::textTertiary()),
                             ui::text("No rules yet", AppTextStyle::text14SemiBold().textPrimary()),
                             ui::text("Add at least one to see matching stocks.",
                                      AppTextStyle::text12Regular().textSecondary())},
                            {.spacing = 4})}
                      .build());
    col.push_back(ScannerPrimaryButton{
        .label = "Add a rule", .onTap = [this] { addRuleFromSheet(); }, .icon = "plus"}
                      .build());
  } else {
    // The 36-wide first cell is kept even for the first rule, where it is blank, so that all the
    // panels line up.
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      const StrategyRule& r = rules_[i];
      col.push_back(ui::row(
          {ui::sized(ui::text(i == 0 ? "" : "AND", AppTextStyle::text11SemiBold().textTertiary()),
                     36, -1),
           ui::expanded(ScannerPanel{
               .child =
                   ui::row({ScannerIconTile{.icon = ruleKindIcon(r.kind),
                                            .color = ruleKindAccent(r.kind),
                                            .size = 34}
                                .build(),
                            ui::gap(10),
                            ui::expanded(ui::column(
                                {ui::text(r.label(), AppTextStyle::text14SemiBold().textPrimary()),
                                 ui::text(ruleKindLabel(r.kind),
                                          AppTextStyle::text12Regular().textSecondary())})),
                            ui::tap(ui::icon("x", 18, AppColors::textSecondary()),
                                    [this, i] {
                                      ui::Haptics::selectionClick();
                                      removeRule(i);
                                    },
                                    {.tooltip = "Remove",
                                     .name = "strategy-remove-" + std::to_string(i)})})}
                            .build())}));
    }
    col.push_back(ScannerPrimaryButton{
        .label = "Add another rule", .onTap = [this] { addRuleFromSheet(); }, .icon = "plus"}
                      .build());
    col.push_back(phonePreview(ctx));
  }
  // The bar has its own consumer on edits_, so typing a name refreshes the button and leaves the
  // rest of the page, with its focused field, alone. Changes to the rules and to saving_ reach it
  // through setState.
  Gtk::Widget* saveBar = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    c.watch(edits_);
    const bool can = canSave();
    // While saving the button says so in words; a button that cannot save is dimmed to 40 % as
    // a whole (the kit's own half-opacity look is undone, so the two do not compound).
    Gtk::Widget* button = ScannerSolidButton{.label = saving_ ? "Saving..." : "Save strategy",
                                             .onTap = [this] { save(); },
                                             .icon = "check",
                                             .enabled = can}
                              .build();
    if (!can) {
      if (auto* bin = dynamic_cast<Gtk::Bin*>(button); bin && bin->get_child()) {
        bin->get_child()->set_opacity(1);
      }
      button->set_opacity(0.4);
    }
    return ui::padding(button, Insets::all(16));
  });
  return ui::column(
      {customAppBar(
           {.title = id_ ? "Edit strategy" : "New strategy", .subtitle = "Every rule has to pass"}),
       ui::expanded(ui::scroll(ui::padding(ui::column(col, {.spacing = 10}), Insets::all(16)))),
       saveBar});
}

void StrategyBuilderPage::onMatchTap(const StrategyMatch& match) {
  // The click rule decides from the symbol, the time and the earlier click whether this tap opens
  // the stock. If it does, the waiting quick view is cancelled first, so the two never both appear
  // for one double click.
  const auto out = clicks_.tap(match.symbol, timers_->now(), false, clicked_);
  if (out.open) {
    quickView_.cancel();
    deskStrategyOpenStock(match.symbol);
    return;
  }
  auto life = lifetime();
  // A single click waits for the rule's whole window, because only then is it known that no second
  // click followed. The page may have gone or turned into the phone layout meanwhile, so both are
  // checked when the timer fires.
  quickView_.start(DeskRowClickRule::kWindow, [this, life, match] {
    if (life.alive() && deskShown_) showQuickView(match);
  });
}

void StrategyBuilderPage::showQuickView(const StrategyMatch& match) {
  if (!host() || !container_) return;
  // The container and a copy of the rules are captured instead of the page, so the dialog explains
  // the match by the rules in force when it opened.
  ProviderContainer* pc = container_;
  const std::vector<StrategyRule> rules = rules_;
  showDeskSheetDialog(
      host()->overlay(),
      [pc, match, rules](ui::ModalRef modal) -> Gtk::Widget* {
        ui::BuildContext root(pc, nullptr, nullptr, nullptr);
        Gtk::Widget* view = DeskStockQuickView{
            .symbol = match.symbol,
            .extra = DeskStrategyMatchWhy{.match = match, .rules = rules}.build(),
            .extraTitle = std::string("Rules"),
            .onClose = [modal]() mutable {
              modal.close();
            }}.build(root);
        view->set_name("strategy-quick-view-" + match.symbol);
        return view;
      },
      DeskSheetDialogOptions{.fixedHeight = true, .maxWidth = 420, .followTheme = true});
}

Gtk::Widget* StrategyBuilderPage::deskPreview(ui::BuildContext& ctx) {
  ProviderContainer* pc = container_;
  const RuleSet key{rules_};
  return ui::consumer(ctx, [this, key, pc](ui::BuildContext& c) -> Gtk::Widget* {
    // fit_ is raised by the width handler below when another number of columns fits; watching it
    // is what brings the table back with the new set.
    c.watch(fit_);
    std::string title;
    Gtk::Widget* trailing = nullptr;
    Gtk::Widget* body = nullptr;
    if (key.rules.empty()) {
      body = DeskEmpty{
          .icon = "list-plus", .title = "No rules", .actionLabel = "Add rule", .onAction = [this] {
            addRuleFromDesk();
          }}.build();
    } else {
      // Without rules there are no prices to show: a push leaves the preview as it is.
      const auto stocks = strategyLiveStocks(c);
      const BuilderMatches& m = c.watch(strategyMatchesProvider(key));
      const auto* rows = m.value();
      // An error is tested first, so it replaces any earlier rows. Unlike the phone preview, rows
      // stay on screen while a refresh runs and only a spinner is added to the header.
      if (m.hasError()) {
        // The retry captures the container and the key, so it refreshes the very result this error
        // belongs to.
        body = DeskError{.onRetry = [pc, key] {
                 pc->notifier(strategyMatchesProvider(key)).refresh();
               }}.build();
      } else if (!rows) {
        ui::Children bones;
        for (int i = 0; i < 10; ++i) {
          bones.push_back(
              ui::padding(DeskSkeleton{.height = 14}.build(), Insets::symmetric(12, 15)));
        }
        body = ui::column(bones);
      } else if (rows->empty()) {
        body = DeskEmpty{.icon = "search-x", .title = "0 matches"}.build();
      } else {
        title = strategyMatchTitle(rows->size());
        if (m.isLoading()) trailing = ui::spinner(14, kBrandGreen);
        // Sort, scroll position and hold live in place_ on the page, not in the table, so they
        // outlast the rebuilds caused by new prices, matches or widths.
        Gtk::Widget* table =
            DeskTable<StrategyMatch>{.columns = deskStrategyMatchColumns(stocks, tableWidth_),
                                     .rows = *rows,
                                     .onTap = [this](const StrategyMatch& x) { onMatchTap(x); },
                                     .rowHeight = 44,
                                     .sortState = place_.sort,
                                     .scrollPlace = place_.scroll,
                                     .keyOf = [](const StrategyMatch& x) { return x.symbol; },
                                     .hold = place_.hold}
                .build();
        table->set_vexpand(true);
        auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        holder->pack_start(*table, true, true);
        holder->show();
        // The columns follow the card's width: another set of columns that fits rebuilds.
        auto life = lifetime();
        // Runs at each allocation, but rebuilds only when the number of columns changes. If 600
        // and 640 allow the same number, tableWidth_ becomes 640 and nothing else happens. The
        // table built after a bump is measured against the stored width, so it does not set off
        // another round by itself. Widths of 1 or less are ignored, as GTK uses them before a real
        // layout.
        holder->signal_size_allocate().connect([this, life, stocks](Gtk::Allocation& a) {
          if (!life.alive() || a.get_width() <= 1) return;
          const double w = a.get_width();
          // Both counts are taken before tableWidth_ is overwritten; storing the new width first
          // would compare it with itself and the columns would never change.
          const bool other = deskStrategyMatchColumns(stocks, w).size() !=
                             deskStrategyMatchColumns(stocks, tableWidth_).size();
          tableWidth_ = w;
          if (other) fit_.set(fit_.value() + 1);
        });
        body = holder;
      }
    }
    ui::Children actions;
    if (trailing) actions.push_back(trailing);
    return ui::column({DeskResultsHeader{.title = title, .actions = actions}.build(), ui::gap(8),
                       ui::expanded(ui::card(body, {.padding = Insets::all(0)}))});
  });
}

Gtk::Widget* StrategyBuilderPage::buildDesktop(ui::BuildContext& ctx) {
  // Comes before deskPreview, which copies this pointer for its retry handler.
  container_ = &ctx.container();
  const auto& list = ctx.watch(strategyListProvider);
  if (const auto* all = list.value()) hydrate(*all);
  // Makes the colour dots below silent and lets a delayed quick view open.
  deskShown_ = true;
  Gtk::Widget* nameField =
      DeskFormField{.controller = name_, .hint = "Oversold bounce", .name = "strategy-name"}
          .build();
  Gtk::Widget* rulesList =
      DeskStrategyRuleList{.rules = rules_,
                           .onRemove = [this](std::size_t i) { removeRule(i); },
                           .onAdd = [this] { addRuleFromDesk(); }}
          .build();
  // Built again when Save can be pressed or not, or saving begins, not at each key of the name.
  struct FooterView {
    bool can = false;
    bool saving = false;
    bool operator==(const FooterView&) const = default;
  };
  Gtk::Widget* footer = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        // The selector runs at each edit of the name, but the footer is rebuilt only when the
        // FooterView differs. While canSave stays true and no save starts, {true, false} equals
        // {true, false} and the buttons are left as they are.
        c.watch(edits_);
        return FooterView{.can = canSave(), .saving = saving_};
      },
      [this](const FooterView& v) -> Gtk::Widget* {
        const bool can = v.can;
        const bool saving = v.saving;
        // The empty expanded cell takes up the spare width and pushes both buttons to the end of
        // the row.
        return ui::row({ui::expanded(ui::gap(0)),
                        DeskButton{.label = "Cancel",
                                   .onPressed =
                                       [this] {
                                         if (host()) host()->pop();
                                       }}
                            .build(),
                        ui::gap(8),
                        DeskButton{.label = saving ? "Saving" : "Save",
                                   .onPressed = can ? std::function<void()>([this] { save(); })
                                                    : std::function<void()>(),
                                   .icon = "check",
                                   .primary = true}
                            .build()});
      });
  Gtk::Widget* preview = deskPreview(ctx);
  // The rules section carries a count only when there are rules, and the footer is handed over
  // apart from the filter sections.
  return DeskToolLayout{
      .title = id_ ? "Edit Strategy" : "New Strategy",
      .icon = DeskToolIcon{.icon = "layers", .color = kBrandGreen}.build(),
      .filters = {DeskPaneSection{.title = "Name", .child = nameField}.build(),
                  DeskPaneSection{.title = "Colour", .child = colourRow(24)}.build(),
                  DeskPaneSection{
                      .title = "Rules",
                      .child = rulesList,
                      .trailing =
                          rules_.empty()
                              ? nullptr
                              : DeskCount{.count = static_cast<long long>(rules_.size())}.build()}
                      .build()},
      .filterFooter = footer,
      .body = preview,
      .sideWidth = 320}
      .build();
}

}  // namespace veltaro
