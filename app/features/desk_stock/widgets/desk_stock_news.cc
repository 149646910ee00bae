/*
 * Builds the dividend and news views of the stock page, as full tabs and as short panels for the
 * overview. Each of those four builders wraps its content in a consumer that watches the symbol's
 * provider, then picks a loading, failed, empty or filled view; the retry button invalidates the
 * same provider. Both dividend views get their columns from deskDividendColumns(), and both news
 * views stack DeskNewsRow widgets whose tap opens showDeskNewsDialog(). The dialog needs the
 * tapped row as its context, so the news builders fill a shared holder once the row exists. The
 * news tab also keeps a count of the rows built so far, which its scroll handlers move forward.
 */
#include "app/features/desk_stock/widgets/desk_stock_news.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <memory>

#include "app/core/ui/builders.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_stock/kit/desk_stock_rules.h"
#include "app/features/desk_stock/widgets/desk_stock_parts.h"
#include "app/features/stock_detail/repositories/dividend_service.h"
#include "app/features/stock_detail/repositories/market_data_services.h"

namespace veltaro {

namespace {

// News rows built at a time in the news tab.
constexpr std::size_t kNewsRowBatch = 12;

// Missing text and text of nothing but whitespace both come back as an empty string, so callers
// need a single empty() test. For " ab " the first kept index is 1 and the last is 2, so the
// length is 2 - 1 + 1 = 2 and the result is "ab".
std::string trimmed(const std::optional<std::string>& text) {
  if (!text) return "";
  const auto first = text->find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
}

// Collects the parts that exist before joining them, so a missing source or date leaves no stray
// separator: both give "source  ·  date", one gives just itself, and neither gives an empty line.
std::string metaLine(const CompanyNewsItem& item) {
  std::vector<std::string> parts;
  if (auto source = trimmed(item.newsSource); !source.empty()) parts.push_back(source);
  if (auto date = item.displayDate(); !date.empty()) parts.push_back(deskIsoDate(date));
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "  ·  " : "") + parts[i];
  return out;
}

// Paints a full-width track and then the coloured part over it. The colours and the fraction are
// captured by value because the drawing happens after this function has returned.
Gtk::Widget* miniBar(double fraction, Color color) {
  const DeskPalette& p = DeskPalette::of();
  const Color track = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.05};
  // A fraction above 1 would draw past the track's end, and a negative one would give a negative
  // width.
  const double f = std::clamp(fraction, 0.0, 1.0);
  return ui::paint(
      [track, color, f](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        auto rounded = [&](double width, Color c, double alpha) {
          // A zero share draws nothing, which leaves the bare track.
          if (width <= 0) return;
          // The radius is at most half the width, so the left and right arcs of a very short bar
          // meet instead of crossing: a bar 4 wide gets radius 2. At the normal height of 6,
          // radius 3 makes fully round ends.
          const double r = std::min(3.0, width / 2);
          cr->begin_new_sub_path();
          cr->arc(width - r, r, r, -M_PI / 2, 0);
          cr->arc(width - r, h - r, r, 0, M_PI / 2);
          cr->arc(r, h - r, r, M_PI / 2, M_PI);
          cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
          cr->close_path();
          // Cairo wants channels from 0 to 1, while the colour gives them from 0 to 255. The
          // layer's alpha multiplies the colour's own, so the translucent track stays as faint as
          // it was defined.
          cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                              c.alpha * alpha);
          cr->fill();
        };
        rounded(w, track, 1);
        rounded(w * f, color, 0.75);
      },
      {.width = 90, .height = 6});
}

// The scale for the bars in the Total column. It starts at 0, so an empty list gives 0, which the
// column's cell treats as having no scale.
double maxTotalOf(const std::vector<DividendEntry>& entries) {
  double max = 0;
  for (const auto& e : entries) max = std::max(max, e.totalDividendPct);
  return max;
}

// Aligning the clamp to the start keeps short content at the top instead of centred or stretched
// in a tall window. The padding lies inside the scroller and so moves with the content.
Gtk::Widget* framed(Gtk::Widget* content, int maxWidth) {
  Gtk::Widget* clamp = deskHeldToWidth(content, maxWidth);
  clamp->set_valign(Gtk::ALIGN_START);
  auto* scroller = ui::scroll(ui::padding(clamp, Insets::all(24)));
  scroller->set_vexpand(true);
  return scroller;
}

}  // namespace

// `maxTotal` matters only when `full` is set, since the narrow set draws no bar. The sort keys are
// the raw field values and not the formatted text, so 9 % sorts below 10 %. Cells are built later
// through the captured palette reference, so the palette must outlive the columns.
std::vector<DeskColumn<DividendEntry>> deskDividendColumns(double maxTotal, bool full) {
  const DeskPalette& p = DeskPalette::of();
  using Row = DividendEntry;
  // Takes a pointer to the field, so that the sort key and the cell text of a column cannot drift
  // apart.
  auto pct = [&p](double Row::*field, const char* label) {
    return DeskColumn<Row>{.label = label,
                           .flex = 1,
                           .numeric = true,
                           .sortKey = [field](const Row& r) { return DeskSortKey{r.*field}; },
                           .cell = [field, &p](const Row& r) -> Gtk::Widget* {
                             return ui::text(DeskFormat::percent(r.*field, 2, false),
                                             DeskText::numberSmall(p));
                           }};
  };
  std::vector<DeskColumn<Row>> cols;
  // The full set fixes the year's width. The narrow set leaves it open and gives it a flex of 2
  // against 1 for the other three columns.
  cols.push_back({.label = "Fiscal year",
                  .width = full ? std::optional(110.0) : std::nullopt,
                  .flex = full ? 1 : 2,
                  .sortKey = [](const Row& r) { return DeskSortKey{r.fiscalYearAd}; },
                  .cell = [&p](const Row& r) -> Gtk::Widget* {
                    return ui::text(r.fiscalYearAd, DeskText::title(p), {.maxLines = 1});
                  }});
  if (full) {
    cols.push_back({.label = "Year (BS)",
                    .width = 100,
                    .sortKey = [](const Row& r) { return DeskSortKey{r.fiscalYearBs}; },
                    .cell = [&p](const Row& r) -> Gtk::Widget* {
                      return ui::text(r.fiscalYearBs, DeskText::label(p), {.maxLines = 1});
                    }});
  }
  cols.push_back(pct(&Row::bonusPct, "Bonus"));
  cols.push_back(pct(&Row::cashPct, "Cash"));
  // The full set doubles the flex to make room for the 90 wide bar and its gap beside the number.
  cols.push_back({.label = "Total",
                  .flex = full ? 2 : 1,
                  .numeric = true,
                  .sortKey = [](const Row& r) { return DeskSortKey{r.totalDividendPct}; },
                  .cell = [&p, full, maxTotal](const Row& r) -> Gtk::Widget* {
                    Gtk::Widget* value = ui::text(DeskFormat::percent(r.totalDividendPct, 2, false),
                                                  DeskText::number(p, p.gain));
                    if (!full) return value;
                    // The test for a positive maximum avoids a division by zero when no entry has
                    // paid anything. With a maximum of 25, a total of 10 gives 0.4, which is 36 of
                    // the bar's 90.
                    return ui::row(
                        {miniBar(maxTotal > 0 ? r.totalDividendPct / maxTotal : 0, p.gain),
                         ui::gap(10), value});
                  }});
  if (full) {
    // Rows without a closure date use an empty sort key, so they compare as equal and stay
    // together when sorted.
    cols.push_back(
        {.label = "Book closure",
         .flex = 1,
         .numeric = true,
         .sortKey = [](const Row& r) { return DeskSortKey{r.bookClosureDateAd.value_or("")}; },
         .cell = [&p](const Row& r) -> Gtk::Widget* {
           return ui::text(deskIsoDate(r.bookClosureDateAd), DeskText::numberSmall(p));
         }});
  }
  return cols;
}

// Stacks the source line, the headline and an optional excerpt inside one hover area, so the whole
// block reacts to the tap. The divider is added outside that area and takes no part in the hover
// or the tap.
Gtk::Widget* DeskNewsRow::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The source line takes the spare width, which pushes the type chip to the row's far end.
  ui::Children meta{ui::expanded(ui::text(metaLine(item), DeskText::caption(p), {.maxLines = 1}))};
  const std::string type = trimmed(item.newsType);
  // The lower-case copy serves the comparison alone; the chip shows the type as it was written.
  // The unsigned char parameter matters because std::tolower is undefined for negative values,
  // which bytes of non-ASCII text can be.
  std::string lower = type;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!type.empty() && lower != "others") meta.push_back(DeskMetaChip{.label = type}.build());
  ui::Children parts{ui::row(meta), ui::gap(5),
                     ui::text(item.headline, DeskText::title(p).weight(500), {.maxLines = 2})};
  const std::string body = item.plainBody();
  // With `bodyLines` at 0 the row is a headline without an excerpt, as the overview's panel asks
  // for.
  if (!body.empty() && bodyLines > 0) {
    parts.push_back(ui::gap(3));
    parts.push_back(ui::text(body, DeskText::bodyMuted(p).size(12.5), {.maxLines = bodyLines}));
  }
  auto* hover = Gtk::make_managed<DeskHover>(
      ui::column(parts),
      DeskHoverOptions{.onTap = onTap, .borderRadius = 6, .padding = Insets::all(10)});
  // A GTK 3 widget starts out hidden, so one made directly has to be shown.
  hover->show();
  if (!divider) return hover;
  return ui::column({hover, ui::divider({.color = p.hairline()})});
}

// `context` may be null or not yet realized. The height then stays at 440, as it does when no
// monitor is found. A monitor 1080 high gives 594.
void showDeskNewsDialog(Gtk::Widget* context, const CompanyNewsItem& item) {
  // The plain text is taken now and captured by value, so the dialog's builder does not depend on
  // the caller's item.
  const std::string body = item.plainBody();
  // The text scrolls within 55 % of the screen's height.
  int maxHeight = 440;
  if (context != nullptr && context->get_window()) {
    if (auto monitor = context->get_display()->get_monitor_at_window(context->get_window())) {
      Gdk::Rectangle area;
      monitor->get_geometry(area);
      if (area.get_height() > 0) maxHeight = static_cast<int>(0.55 * area.get_height());
    }
  }
  showDeskDialog(
      context,
      [body, maxHeight](ui::ModalRef) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        // The placeholder for an empty body is not selectable, as it is no part of the
        // announcement.
        auto* text = ui::text(body.empty() ? "No details" : body, DeskText::body(p).height(1.6),
                              {.selectable = !body.empty()});
        return ui::scroll(text, {.maxHeight = maxHeight});
      },
      item.headline,
      DeskDialogOptions{.maxWidth = 640, .subtitle = metaLine(item), .followTheme = true});
}

Gtk::Widget* deskStockDividendsTab(ui::BuildContext& ctx, const std::string& symbol) {
  Gtk::Widget* content = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    // Watching ties this builder to the provider, so a new state runs the lambda again and
    // replaces the content inside the fixed outer frame.
    const auto& state = c.watch(symbolDividendsProvider(symbol));
    // Retry is pressed after this build has ended, so its handler keeps the container and not the
    // build context.
    auto* container = &c.container();
    auto panel = [](Gtk::Widget* body) {
      return DeskPanel{.title = "Dividends", .child = body}.build();
    };
    // Loading is tested first, so the skeleton shows during a reload even if the state still holds
    // a value.
    if (state.isLoading()) return panel(DeskPanelSkeleton{.rows = 6}.build());
    if (state.hasError() || state.value() == nullptr) {
      return panel(DeskError{.onRetry = [container, symbol] {
                     container->invalidate(symbolDividendsProvider(symbol));
                   }}.build());
    }
    const std::vector<DividendEntry>& entries = *state.value();
    if (entries.empty()) {
      return panel(DeskEmpty{.icon = "hand-coins", .title = "No dividends"}.build());
    }
    // Relies on the provider listing the newest year first, as nothing here sorts the entries. The
    // empty test above makes front() valid.
    const DividendEntry& latest = entries.front();
    ui::Children stats;
    auto stat = [&stats](DeskStat s) { stats.push_back(ui::expanded(s.build())); };
    stat({.label = "Total dividend",
          .value = DeskFormat::percent(latest.totalDividendPct, 2, false),
          .color = p.gain,
          .large = true});
    stat({.label = "Bonus shares",
          .value = DeskFormat::percent(latest.bonusPct, 2, false),
          .large = true});
    stat({.label = "Cash", .value = DeskFormat::percent(latest.cashPct, 2, false), .large = true});
    stat({.label = "Book closure", .value = deskIsoDate(latest.bookClosureDateAd), .large = true});
    auto* row = ui::row(stats);
    // Equal shares keep the four figures aligned whatever their text lengths.
    if (auto* box = dynamic_cast<Gtk::Box*>(row)) box->set_homogeneous(true);
    // The table takes the height of its rows because the surrounding frame does the scrolling. The
    // bar scale comes from all the entries, so the largest total fills its bar.
    Gtk::Widget* table =
        DeskTable<DividendEntry>{.columns = deskDividendColumns(maxTotalOf(entries)),
                                 .rows = entries,
                                 .rowHeight = 40,
                                 .shrinkWrap = true,
                                 .hPadding = 12}
            .build();
    return ui::column(
        {DeskPanel{.title = "Latest dividend",
                   .subtitle = "FY " + latest.fiscalYearAd + "  ·  " + latest.fiscalYearBs + " BS",
                   .child = row}
             .build(),
         ui::gap(16), DeskPanel{.title = "Dividend history", .child = table}.build()});
  });
  return ui::named(framed(content, 1040), "desk-dividends-tab");
}

Gtk::Widget* deskStockNewsTab(ui::BuildContext& ctx, const std::string& symbol) {
  Gtk::Widget* body = ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(companyNewsProvider(symbol));
    auto* container = &c.container();
    if (state.isLoading()) {
      return ui::scroll(ui::padding(DeskSkeleton::rows(8, 64), Insets::all(12)));
    }
    if (state.hasError() || state.value() == nullptr) {
      return DeskError{
          .onRetry = [container, symbol] { container->invalidate(companyNewsProvider(symbol)); }}
          .build();
    }
    const auto& items = *state.value();
    if (items.empty()) return DeskEmpty{.icon = "newspaper", .title = "No news"}.build();
    // The rows are built as they near the view: a batch at first, the next one whenever the end
    // comes within a screen of the scroll's bottom (or the rows do not fill it).
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    list->show();
    // This unchecked cast holds only as long as ui::scroll() returns a Gtk::ScrolledWindow.
    auto* scroller = static_cast<Gtk::ScrolledWindow*>(ui::scroll(list));
    scroller->set_vexpand(true);
    // `built` is the index of the next row to build and runs from 0 to items.size(). The items are
    // a copy, since the scroll handlers run long after this build and must not depend on the
    // provider's current value.
    struct Rows {
      std::vector<CompanyNewsItem> items;
      std::size_t built = 0;
    };
    auto rows = std::make_shared<Rows>(Rows{.items = items});
    // Adds the next batch and stops at the list's end: 30 items are built up to 12, then 24, then
    // 30, and a further call adds nothing.
    auto buildMore = [list, rows] {
      const std::size_t end = std::min(rows->items.size(), rows->built + kNewsRowBatch);
      for (; rows->built < end; ++rows->built) {
        const CompanyNewsItem item = rows->items[rows->built];
        // The tap handler needs the row as the dialog's context, but the row does not exist until
        // build() returns. The handler keeps this holder, which is filled right afterwards and
        // before a tap can happen.
        auto holder = std::make_shared<Gtk::Widget*>(nullptr);
        // The divider test looks at the whole list and not the batch, so row 12 of 30 still gets
        // its line.
        Gtk::Widget* row =
            DeskNewsRow{.item = item,
                        .onTap = [holder, item] { showDeskNewsDialog(*holder, item); },
                        .bodyLines = 2,
                        .divider = rows->built + 1 < rows->items.size()}
                .build();
        *holder = row;
        list->pack_start(*ui::named(row, "desk-news-row"), false, false);
      }
    };
    buildMore();
    // The scroller owns its adjustment; the handlers go with the scroller.
    Gtk::Adjustment* adjustment = scroller->get_vadjustment().get();
    auto nearEnd = [adjustment, rows, buildMore] {
      if (rows->built >= rows->items.size()) return;
      const double page = adjustment->get_page_size();
      // True once less than one page remains below the view. With a page of 600 and an upper of
      // 2000, that starts at a value of 800, as 800 + 600 reaches 2000 - 600.
      if (adjustment->get_value() + page >= adjustment->get_upper() - page) buildMore();
    };
    adjustment->signal_value_changed().connect(sigc::track_obj(nearEnd, *scroller));
    // Fires when the content's height or the page size changes. A batch too short to fill the view
    // therefore leads to the next one without any scrolling.
    adjustment->signal_changed().connect(sigc::track_obj(nearEnd, *scroller));
    return scroller;
  });
  // Each layer from the list out to the frame has to expand, or the scroller would not get the
  // page's height.
  body->set_vexpand(true);
  Gtk::Widget* panel = DeskPanel{.title = "Company news", .child = body, .expand = true}.build();
  panel->set_vexpand(true);
  Gtk::Widget* frame = deskHeldToWidth(panel, 960);
  frame->set_vexpand(true);
  return ui::named(ui::padding(frame, Insets::all(24)), "desk-news-tab");
}

// The overview's short form: at most five headlines without excerpts, built at once as there is
// nothing to scroll.
Gtk::Widget* deskNewsPanel(ui::BuildContext& ctx, const std::string& symbol,
                           std::function<void()> onViewAll) {
  return ui::consumer(ctx, [symbol, onViewAll](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(companyNewsProvider(symbol));
    auto* container = &c.container();
    Gtk::Widget* body = nullptr;
    // Set only in the branch that has items. In the other states the panel gets an empty function
    // in place of `onViewAll`.
    bool link = false;
    if (state.isLoading()) {
      body = DeskSkeleton::rows(4, 56);
    } else if (state.hasError() || state.value() == nullptr) {
      body = DeskError{.onRetry = [container,
                                   symbol] { container->invalidate(companyNewsProvider(symbol)); },
                       .compact = true}
                 .build();
    } else if (state.value()->empty()) {
      body = DeskEmpty{.icon = "newspaper", .title = "No news", .compact = true}.build();
    } else {
      link = true;
      const auto& items = *state.value();
      // The dividers below are counted against this shortened number, so the fifth row has none
      // even when more items exist.
      const std::size_t n = std::min<std::size_t>(items.size(), 5);
      ui::Children rows;
      for (std::size_t i = 0; i < n; ++i) {
        const CompanyNewsItem item = items[i];
        auto holder = std::make_shared<Gtk::Widget*>(nullptr);
        Gtk::Widget* row =
            DeskNewsRow{.item = item,
                        .onTap = [holder, item] { showDeskNewsDialog(*holder, item); },
                        .bodyLines = 0,
                        .divider = i + 1 < n}
                .build();
        *holder = row;
        rows.push_back(row);
      }
      body = ui::column(rows);
    }
    return ui::named(DeskPanel{.title = "Latest news",
                               .onViewAll = link ? onViewAll : std::function<void()>(),
                               .child = body}
                         .build(),
                     "desk-news-panel");
  });
}

// Follows the same state order as the news panel, on the provider the dividends tab watches, so a
// retry in either place reloads both.
Gtk::Widget* deskDividendsPanel(ui::BuildContext& ctx, const std::string& symbol,
                                std::function<void()> onViewAll) {
  return ui::consumer(ctx, [symbol, onViewAll](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(symbolDividendsProvider(symbol));
    auto* container = &c.container();
    Gtk::Widget* body = nullptr;
    bool link = false;
    if (state.isLoading()) {
      body = DeskPanelSkeleton{.rows = 5}.build();
    } else if (state.hasError() || state.value() == nullptr) {
      body =
          DeskError{.onRetry = [container,
                                symbol] { container->invalidate(symbolDividendsProvider(symbol)); },
                    .compact = true}
              .build();
    } else if (state.value()->empty()) {
      body = DeskEmpty{.icon = "hand-coins", .title = "No dividends", .compact = true}.build();
    } else {
      link = true;
      // The narrow columns draw no bar, so the scale can be 0. The table stops at six rows.
      body = DeskTable<DividendEntry>{.columns = deskDividendColumns(0, false),
                                      .rows = *state.value(),
                                      .rowHeight = 34,
                                      .shrinkWrap = true,
                                      .maxRows = 6}
                 .build();
    }
    return ui::named(DeskPanel{.title = "Dividends",
                               .onViewAll = link ? onViewAll : std::function<void()>(),
                               .child = body}
                         .build(),
                     "desk-dividends-panel");
  });
}

}  // namespace veltaro
