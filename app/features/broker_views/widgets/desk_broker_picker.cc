/*
 * Builds the controls of a side pane that filters broker data, from plain option structs that hold
 * the current choice and the callbacks. deskPaneSections is the way in: it turns each section
 * record into one titled control, and a choice travels back out through the record's callback. The
 * broker picker, the sector chips and the picked stock's card draw inside consumers, which watch
 * their data and run their builders again when it changes. The broker picker's search field and
 * list are two such consumers joined by one DeskBrokerPickerMemory: typing sets its query, and
 * both watch it. Callers that rebuild the pane pass the same memory again, or the search text is
 * lost.
 */
#include "app/features/broker_views/widgets/desk_broker_picker.h"

#include <gtkmm/scrolledwindow.h>

#include <cctype>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/view_region.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"
#include "app/features/market/notifiers/desk_live_stock.h"
#include "app/features/market/widgets/desk_stock_autocomplete.h"

namespace veltaro {

namespace {

// A faint tint laid over the pane's background: white at 20/255, about 8%, on dark themes and a
// dark blue at 13/255, about 5%, on light ones.
Color softFill(const DeskPalette& p) {
  return p.isDark ? Color::argb(0x14FFFFFF) : Color::argb(0x0D0F172A);
}

// Works byte by byte, which suits plain ASCII labels. The cast to unsigned char matters because
// std::tolower is undefined for negative values, which a signed char can hold.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Gtk::Widget* DeskTimeframeList::build() const {
  std::vector<DeskOption<AccDistTimeframe>> options;
  // The options keep the order of this constant, so reordering it reorders the list on screen.
  for (AccDistTimeframe t : kAccDistTimeframeApiSupported) {
    options.push_back({.value = t, .label = lower(accDistTimeframeLabel(t))});
  }
  return DeskOptionList<AccDistTimeframe>{
      .options = options,
      .selected = selected,
      .onSelect =
          [current = selected, fn = onChanged](const AccDistTimeframe& t) {
            // The comparison uses the selection captured when the list was built, so the owner has
            // to rebuild the list with the new value after a change. Otherwise a tap on the old
            // period would still count as no change.
            if (t != current && fn) fn(t);
          },
      .dense = true}
      .build();
}

Gtk::Widget* DeskPickerField::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The text is the expanding part of the row and is held to one line, so a long value gives way
  // to the icon and the button beside it.
  ui::Children row{ui::icon(icon, 14, p.textMuted), ui::gap(8),
                   ui::expanded(ui::text(text,
                                         unset ? DeskText::body(p).weight(400).color(p.textMuted)
                                               : DeskText::body(p).weight(600).color(p.text),
                                         {.maxLines = 1}))};
  row.push_back(ui::gap(6));
  // Whether the field can be cleared rests on onClear alone, not on unset: an empty function puts
  // the plain trailing icon in the place of the button. A caller showing a placeholder therefore
  // has to leave onClear empty itself.
  if (onClear) {
    row.push_back(DeskIconButton{
        .icon = "x", .onPressed = onClear, .tooltip = "Clear", .size = 24, .iconSize = 13}
                      .build());
  } else {
    row.push_back(ui::icon(trailingIcon, 14, p.textMuted));
  }
  auto* inner = ui::sized(ui::row(row), -1, 34);
  return Gtk::make_managed<DeskHover>(
      inner,
      DeskHoverOptions{.onTap = onTap,
                       .borderRadius = 9,
                       .padding = Insets::symmetric(10, 0),
                       .color = softFill(p),
                       .hoverColor = p.isDark ? Color::argb(0x1FFFFFFF) : Color::argb(0x170F172A),
                       .name = "desk-picker-field"});
}

Gtk::Widget* DeskPickedStockCard::build(ui::BuildContext& ctx) const {
  // The symbol and the callback are copied into the builder because the consumer can run it again
  // long after this struct, often a temporary, is gone.
  return ui::consumer(ctx, [symbol = symbol, onClear = onClear](ui::BuildContext& c) {
    const DeskPalette& p = DeskPalette::of();
    // Empty until a quote for the symbol is there. The card then shows the badge and the symbol
    // alone, and fills in when the watched value arrives.
    const std::optional<StockModel> stock = c.watch(deskLiveStockProvider(symbol));
    ui::Children texts{ui::text(symbol, DeskText::title(p), {.maxLines = 1})};
    if (stock) {
      const std::string name =
          !stock->companyName.empty() ? stock->companyName : stock->securityName;
      // The company name is preferred and the security name stands in for it; with both empty the
      // line is left out, so no blank row appears under the symbol.
      if (!name.empty()) {
        texts.push_back(ui::named(ui::text(name, DeskText::caption(p), {.maxLines = 1}),
                                  "desk-picked-stock-name"));
      }
    }
    ui::Children row{DeskSymbolBadge{.symbol = symbol, .size = 30}.build(), ui::gap(10),
                     ui::expanded(ui::column(texts))};
    // A last price of zero counts as no price, and the change pill is dropped with it, so a stock
    // without a trade doesn't show a zero price.
    if (stock && stock->ltp > 0) {
      row.push_back(ui::gap(8));
      row.push_back(ui::column(
          {ui::align(ui::text(DeskFormat::price(stock->ltp), DeskText::number(p)),
                     ui::Alignment::centerRight),
           ui::align(DeskChangePill{.value = stock->changePercent, .showArrow = false}.build(),
                     ui::Alignment::centerRight)}));
    }
    if (onClear) {
      row.push_back(ui::gap(4));
      row.push_back(DeskIconButton{
          .icon = "x", .onPressed = onClear, .tooltip = "Clear", .size = 26, .iconSize = 14}
                        .build());
    }
    return ui::named(
        ui::box(ui::row(row),
                BoxStyle{.color = softFill(p), .radius = 10, .padding = Insets::symmetric(10, 8)}),
        "desk-picked-stock");
  });
}

Gtk::Widget* DeskBrokerPicker::build(ui::BuildContext& ctx) const {
  const DeskPalette& p = DeskPalette::of();
  // Without a memory from the caller a new one is made for this build, so the next build starts
  // with an empty search and scrolls to the picked broker again. The lambdas below hold the shared
  // pointer, which keeps the memory alive as long as they are.
  auto mem = memory ? memory : std::make_shared<DeskBrokerPickerMemory>();
  auto* field = ui::consumer(ctx, [mem](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching the query here makes the field rebuild when the text changes, which is how the
    // clear button comes and goes.
    const std::string& q = c.watch(mem->query);
    Gtk::Widget* clear = nullptr;
    if (!q.empty()) {
      clear = DeskIconButton{.icon = "x",
                             .onPressed =
                                 [mem] {
                                   // The text box and the filter are two separate values. Both are
                                   // emptied here, so the box and the list can't disagree after a
                                   // clear.
                                   mem->controller->setText("");
                                   mem->query.set("");
                                 },
                             .tooltip = "Clear",
                             .size = 22,
                             .iconSize = 13}
                  .build();
    }
    return DeskSearchField{.controller = mem->controller,
                           .hint = "Broker name or number",
                           .onChanged = [mem](const std::string& text) { mem->query.set(text); },
                           .trailing = clear,
                           .height = 36,
                           .name = "desk-broker-search"}
        .build();
  });
  // The list's builder runs again on later searches, when this struct may no longer exist, so it
  // works on copies of the fields and not through this.
  const auto brokersCopy = brokers;
  const auto selected = selectedCode;
  const auto pick = onPick;
  const auto retry = onRetry;
  const double height = listHeight;
  // The list shown, kept across keys: a search narrows it in the rows shown (kept by broker).
  struct ShownList {
    ui::detail::ShownWidget<Gtk::Widget> scroller;
    ui::detail::ShownWidget<ui::KeyedRows> rows;
  };
  // Held by the builder's captures, so it lasts from one run of the consumer to the next. A new
  // call of DeskBrokerPicker::build starts with an empty one and therefore with a new scroller.
  auto held = std::make_shared<ShownList>();
  auto* list = ui::consumer(
      ctx,
      [mem, brokersCopy, selected, pick, retry, height, held](ui::BuildContext& c) -> Gtk::Widget* {
        const DeskPalette& pp = DeskPalette::of();
        const std::string q = c.watch(mem->query);
        // An error counts only when there is no list to show: if a refresh fails but an earlier
        // value is still held, that value stays on screen.
        if (brokersCopy.hasError() && brokersCopy.value() == nullptr) {
          return ui::center(DeskEmpty{.icon = "circle-alert",
                                      .title = "Couldn't load",
                                      .actionLabel = std::string("Retry"),
                                      .onAction = retry,
                                      .compact = true}
                                .build());
        }
        if (brokersCopy.value() == nullptr) return DeskSkeleton::rows(6, 38);
        const std::vector<BrokerModel>& all = *brokersCopy.value();
        const std::vector<BrokerModel> shown = deskFilterBrokers(all, q);
        // Two cases end here, no brokers at all and a search that matches none. The text function
        // is told which one it is through all.empty().
        if (shown.empty()) {
          return ui::center(ui::text(deskBrokerPickerEmptyText(all.empty(), q),
                                     DeskText::bodyMuted(pp).size(12.5)));
        }
        // Makes the widget for one broker: number badge, shortened name and, for the picked one, a
        // check mark. It takes the palette itself and captures nothing but the callback and the
        // selected code.
        auto rowOf = [pick, selected](const BrokerModel& b) -> Gtk::Widget* {
          const DeskPalette& pp = DeskPalette::of();
          const Color accent = Color::hex(0x009E72);
          const Color accentText = pp.isDark ? accent : Color::hex(0x007A58);
          // With nothing selected the optional is empty and no row is marked; it has to be tested
          // before it is dereferenced.
          const bool isSel = selected && *selected == b.memberCode;
          ui::Children r{
              ui::box(ui::center(
                          ui::text(std::to_string(b.memberCode),
                                   DeskText::numberSmall(pp, isSel ? accentText : pp.textSecondary)
                                       .size(11)
                                       .weight(600))),
                      BoxStyle{.color = isSel ? accent.withOpacityFactor(0.16)
                                              : (pp.isDark ? Color::argb(0x1FFFFFFF)
                                                           : Color::argb(0x170F172A)),
                               .radius = 5,
                               .minWidth = 30,
                               .minHeight = 22}),
              ui::gap(8),
              ui::expanded(ui::named(
                  ui::text(shortBrokerName(b.name),
                           isSel
                               ? DeskText::body(pp).size(12.5).weight(600).color(pp.text)
                               : DeskText::body(pp).size(12.5).weight(500).color(pp.textSecondary),
                           {.maxLines = 1}),
                  "desk-broker-name"))};
          if (isSel) r.push_back(ui::icon("check", 14, accent));
          // All rows get the same fixed height. The reveal further down passes on a row index and
          // no row sizes, so rows of differing height would make it land in the wrong place.
          return ui::sized(Gtk::make_managed<DeskHover>(
                               ui::row(r), DeskHoverOptions{.onTap =
                                                                [pick, b] {
                                                                  if (pick) pick(b);
                                                                },
                                                            .borderRadius = 6,
                                                            .padding = Insets::symmetric(8, 0),
                                                            .selected = isSel,
                                                            .name = "desk-broker-" +
                                                                    std::to_string(b.memberCode)}),
                           -1, static_cast<int>(kDeskBrokerRowHeight));
        };
        Gtk::Widget* scroller = held->scroller.get();
        ui::KeyedRows* rows = held->rows.get();
        // The scroller of the last run is used again only if it still exists, still sits in this
        // consumer's region and isn't part of a discarded tree. The error, loading and empty views
        // return another widget in its place, so after one of them it may fail these tests and a
        // new pair is made. Scroller and rows are replaced together, since the rows live inside
        // the scroller.
        if (scroller == nullptr || rows == nullptr || scroller->get_parent() != c.region() ||
            ui::discardedTree(*scroller)) {
          rows = ui::keyedRows();
          scroller = ui::scroll(rows);
          held->scroller.set(scroller);
          held->rows.set(rows);
        }
        std::optional<std::size_t> reveal;
        // The callback also notes the index of the picked broker in reveal, which stays empty when
        // the filter hides that broker. It captures locals by reference, so it may be called only
        // while this builder is running.
        rows->setRows(shown.size(), [&](std::size_t i) {
          const BrokerModel& b = shown[i];
          const bool isSel = selected && *selected == b.memberCode;
          if (isSel) reveal = i;
          // The key identifies a row by member code and the content tells how it looks. The picked
          // state belongs to the content because it changes the badge, the font weight and the
          // check mark: a picked broker 58 named Alpha gets the key 58 and the content Alpha, a
          // separator and picked. The control character \x1f keeps the suffix apart from ordinary
          // name text, and the escape ends before the p, which is no hex digit.
          return ui::KeyedRow{.key = std::to_string(b.memberCode),
                              .content = b.name + (isSel ? "\x1fpicked" : ""),
                              .build = [&rowOf, b] { return rowOf(b); }};
        });
        auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
        // Scrolls once for a picked code, so later rebuilds don't pull the list away from where
        // the user has moved it. While text is typed, or while the broker isn't among the rows,
        // nothing is recorded, so the scroll still happens once the search is cleared or the
        // broker arrives.
        if (sw != nullptr && reveal && selected && mem->revealedCode != selected && q.empty()) {
          // Recorded before the idle call runs, so another rebuild in between doesn't queue a
          // second scroll.
          mem->revealedCode = selected;
          const std::size_t index = *reveal;
          // The adjustment has no useful range until the new rows have been laid out, so the
          // scroll waits for the main loop to be idle. track_obj ties the slot to the scrolled
          // window: if the window is destroyed first, the slot is dropped and the raw pointer
          // isn't used.
          Glib::signal_idle().connect_once(sigc::track_obj(
              [sw, index, height] {
                auto adj = sw->get_vadjustment();
                // Upper minus page size is the furthest the list can scroll: with 1200 px of rows
                // in a 280 px view that is 920.
                adj->set_value(
                    deskBrokerRevealOffset(index, height, adj->get_upper() - adj->get_page_size()));
              },
              *sw));
        }
        return scroller;
      });
  auto* box = ui::sized(ui::box(list, BoxStyle{.color = softFill(p), .radius = 10}), -1,
                        static_cast<int>(listHeight));
  return ui::column({field, ui::gap(8), box});
}

Gtk::Widget* deskSectorChips(ui::BuildContext& ctx, const std::optional<std::string>& selected,
                             std::function<void(std::optional<std::string>)> onPick) {
  return ui::consumer(ctx, [selected, onPick](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const auto& state = c.watch(brokerSectorsProvider);
    const auto* sectors = state.value();
    // An error shows only when no sectors are held; a list from an earlier load wins over a later
    // failure. This test comes before the loading one because both cases have a null value.
    if (sectors == nullptr && state.hasError()) {
      return ui::named(ui::text("Couldn't load", DeskText::caption(p)), "desk-sector-chips-error");
    }
    if (sectors == nullptr) {
      ui::Children placeholders;
      for (double width : {80.0, 64.0, 92.0, 70.0}) {
        placeholders.push_back(DeskSkeleton{.width = width, .height = 26, .radius = 13}.build());
      }
      return ui::named(ui::wrap(placeholders, {.spacing = 6, .runSpacing = 6}),
                       "desk-sector-chips-loading");
    }
    using Slug = std::optional<std::string>;
    // An absent slug stands for all sectors. The selection below is passed as one entry even when
    // it is absent, so this chip is the one marked while no sector is chosen.
    std::vector<DeskOption<Slug>> options{{.value = std::nullopt, .label = "All sectors"}};
    for (const BrokerSector& s : *sectors) {
      options.push_back({.value = s.slug, .label = deskSectorName(s.displayName)});
    }
    return ui::named(DeskChipWrap<Slug>{.options = options,
                                        .selected = {selected},
                                        .onToggle =
                                            [onPick](const Slug& slug) {
                                              if (onPick) onPick(slug);
                                            }}
                         .build(),
                     "desk-sector-chips");
  });
}

// The sections come out in the order of the records. The callbacks are copied out of the records
// into the controls, so the specs vector needn't outlive this call.
ui::Children deskPaneSections(ui::BuildContext& ctx, const std::vector<DeskPaneSectionSpec>& specs,
                              std::shared_ptr<DeskBrokerPickerMemory> picker) {
  ui::Children out;
  for (const DeskPaneSectionSpec& s : specs) {
    Gtk::Widget* child = nullptr;
    switch (s.kind) {
      case DeskPaneSectionSpec::Kind::options: {
        std::vector<DeskOption<int>> options;
        for (const DeskOptionChoice& o : s.options) {
          DeskOption<int> opt{.value = o.value, .label = o.label};
          if (o.count) opt.count = DeskOptionCount{static_cast<long long>(*o.count)};
          // These three tones override the option's colour; with another tone, opt.color stays at
          // its default.
          if (o.tone == DeskOptionChoice::Tone::gain) opt.color = DeskPalette::of().gain;
          if (o.tone == DeskOptionChoice::Tone::loss) opt.color = DeskPalette::of().loss;
          if (o.tone == DeskOptionChoice::Tone::info) opt.color = DeskPalette::of().info;
          options.push_back(opt);
        }
        child = DeskOptionList<int>{
            .options = options,
            .selected = s.selected,
            .onSelect = [fn = s.onSelect](const int& v) {
              if (fn) fn(v);
            }}.build();
        break;
      }
      case DeskPaneSectionSpec::Kind::stock: {
        ui::Children col;
        if (!s.pickedSymbol.empty()) {
          std::function<void()> clear;
          // Clearing is reported as picking an empty symbol through the same callback. The
          // function stays empty unless the record is clearable and has a callback, and an empty
          // one hides the card's clear button.
          if (s.onPickStock && s.stockClearable) clear = [fn = s.onPickStock] { fn(""); };
          col.push_back(DeskPickedStockCard{.symbol = s.pickedSymbol, .onClear = clear}.build(ctx));
          col.push_back(ui::gap(8));
        }
        // The search box stays below the card after a pick, so another stock can be chosen without
        // clearing the first.
        col.push_back(DeskStockAutocomplete{.onSelected =
                                                [fn = s.onPickStock](const StockModel& m) {
                                                  if (fn) fn(m.symbol);
                                                },
                                            .hint = s.stockHint,
                                            .width = 340,
                                            .height = 36,
                                            .name = "desk-pane-stock-search"}
                          .build(ctx));
        child = ui::column(col);
        break;
      }
      case DeskPaneSectionSpec::Kind::timeframe:
        child = DeskTimeframeList{.selected = s.timeframe, .onChanged = s.onTimeframe}.build();
        break;
      case DeskPaneSectionSpec::Kind::date: {
        // An empty text and the word Latest both mean that no date is picked: the field is greyed
        // and gets no clear button.
        const bool unset = s.dateText.empty() || s.dateText == "Latest";
        std::string text = "Latest";
        // Ten characters are read by position as year, month and day: 2024-03-15 gives 2024, 3 and
        // 15. The separators are skipped, not checked. Text of another length is shown as it came.
        if (!unset && s.dateText.size() == 10) {
          const int y = std::atoi(s.dateText.substr(0, 4).c_str());
          const int m = std::atoi(s.dateText.substr(5, 2).c_str());
          const int d = std::atoi(s.dateText.substr(8, 2).c_str());
          text = DeskFormat::day(DeskFormat::localDate(y, m, d));
        } else if (!unset) {
          text = s.dateText;
        }
        // The tap handler keeps this pointer and uses it when the user taps, well after this
        // function has returned, so the context has to outlive the field.
        ui::BuildContext* here = &ctx;
        child = DeskPickerField{.icon = "calendar",
                                .text = text,
                                .unset = unset,
                                .onTap =
                                    [fn = s.onPickDate, here] {
                                      if (fn) fn(*here);
                                    },
                                .onClear = unset ? std::function<void()>() : s.onClearDate}
                    .build();
        break;
      }
      case DeskPaneSectionSpec::Kind::sector:
        child = deskSectorChips(ctx, s.sectorSlug, s.onSector);
        break;
      case DeskPaneSectionSpec::Kind::broker: {
        // The broker list is watched through the pane's own context, not inside the picker. A
        // change of the list thus rebuilds the pane and makes a new picker, and the shared memory
        // is what carries the search text across.
        child = DeskBrokerPicker{.brokers = ctx.watch(brokerListProvider),
                                 .selectedCode = s.selectedBroker,
                                 .onPick = s.onPickBroker,
                                 .onRetry = s.onRetry,
                                 .listHeight = 280,
                                 .memory = picker}
                    .build(ctx);
        break;
      }
    }
    // A kind that the switch doesn't handle leaves the child null, and its section is left out,
    // title included.
    if (child != nullptr) out.push_back(DeskPaneSection{.title = s.title, .child = child}.build());
  }
  return out;
}

}  // namespace veltaro
