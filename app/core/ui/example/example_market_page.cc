/*
 * Shows a searchable list of stock quotes in a phone and a desktop layout. Data runs one way: the
 * subscription made in start() copies the quotes into all_, applyFilter() derives shown_ from all_
 * and query_, and the list binds its rows by index into shown_. A click stores a copy of the quote
 * in selected_, which the desktop pane watches and the phone's sheet reads. Quotes can arrive
 * before a layout exists, so both applyFilter() and quoteList() set the list's count.
 */
#include "app/core/ui/example/example_market_page.h"

#include <gtkmm/entry.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/utils/plain_number.h"

namespace veltaro::ui {

const NotifierProvider<ExampleQuotesNotifier> exampleQuotesProvider("exampleQuotesProvider");

namespace {

std::string price(double v) {
  return "Rs " + plainFixed(v, 2);
}

std::string percent(double v) {
  // Tests the sign bit, not v >= 0, so negative zero gets no plus while plain zero does; 1.5 gives
  // "+1.50%".
  return (std::signbit(v) ? "" : "+") + plainFixed(v, 2) + "%";
}

Color changeColor(double v) {
  // Zero counts as a gain.
  return v >= 0 ? AppColors::gain() : AppColors::loss();
}

// The labels of one list row, kept on the row widget so a rebind only sets texts.
struct QuoteRow {
  Gtk::Label* symbol;
  Gtk::Label* name;
  Gtk::Label* ltp;
  Gtk::Label* change;
  // Position in shown_, rewritten by each bind and read at the click, since one row widget can
  // stand for different quotes over time.
  std::size_t index = 0;
};

constexpr int kRowHeight = 64;

}  // namespace

void ExampleMarketPage::start(BuildContext& ctx) {
  // The list follows the quotes without rebuilding its rows: listen, filter, rebind.
  quotesSub_ = ctx.container().listen(
      exampleQuotesProvider,
      [this](const std::vector<ExampleQuote>& quotes) {
        all_ = quotes;
        applyFilter();
      },
      true);
}

// Rebuilds shown_ from scratch in the order of all_; an empty query keeps everything. Only the
// query is put in capitals, the symbol is compared as it stands: typing "tc" looks for "TC" and
// finds "TCS".
void ExampleMarketPage::applyFilter() {
  shown_.clear();
  std::string q = query_.value();
  std::transform(q.begin(), q.end(), q.begin(), ::toupper);
  for (const auto& quote : all_) {
    if (q.empty() || quote.symbol.find(q) != std::string::npos) shown_.push_back(quote);
  }
  if (list_ != nullptr) list_->setCount(shown_.size());
}

void ExampleMarketPage::select(std::size_t row) {
  // A row's stored index can be past the end once a narrower filter has shortened shown_.
  if (row >= shown_.size()) return;
  // Set before the sheet opens, because the sheet's builder dereferences selected_. Being a copy,
  // the selection outlives a filter that drops its row, and keeps the figures it had at the click.
  selected_.set(shown_[row]);
  if (!desktop_ && host() != nullptr) {
    // Phone: the detail opens in a sheet; desktop: the detail pane follows `selected_`.
    host()->overlay().showSheet(
        [this](ModalRef) { return padding(detail(*selected_.value()), Insets::all(16)); });
  }
}

Gtk::Widget* ExampleMarketPage::header(BuildContext& ctx) {
  // A small region: only the count rebuilds when the quotes change.
  Gtk::Widget* count = consumer(ctx, [](BuildContext& c) {
    const auto& quotes = c.watch(exampleQuotesProvider);
    // Counts all the quotes, not just those the search leaves.
    return badge(std::to_string(quotes.size()) + " stocks",
                 {.color = AppColors::container(), .textColor = AppColors::textSecondary()});
  });
  return row({icon("chart-candlestick", 22, kBrandGreen), gap(10),
              expanded(text("Market", AppTextStyle::text20Bold().spaceGrotesk().textPrimary())),
              count});
}

Gtk::Widget* ExampleMarketPage::searchBox() {
  // Entries stay outside regions so the caret and the text survive rebuilds.
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text("Search symbol");
  // Puts the query back after a layout switch. Done before the handler is connected, so filling
  // the field does not run the filter.
  entry->set_text(query_.value());
  entry->signal_changed().connect([this, entry] {
    // The query goes first: applyFilter() reads it from query_, not from the entry.
    query_.set(entry->get_text());
    applyFilter();
  });
  entry->show();
  return row({icon("search", 18, AppColors::textTertiary()), gap(8), expanded(entry)});
}

Gtk::Widget* ExampleMarketPage::quoteList(BuildContext& ctx, bool desktop) {
  list_ = virtualList(
      kRowHeight,
      [this, desktop] {
        auto* parts = new QuoteRow{};
        parts->symbol = text("", AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1});
        parts->name = text("", AppTextStyle::text12Regular().textTertiary(), {.maxLines = 1});
        parts->ltp = text("", AppTextStyle::text14SemiBold().textPrimary(),
                          {.maxLines = 1, .align = TextAlign::end});
        parts->change =
            text("", AppTextStyle::text12Medium(), {.maxLines = 1, .align = TextAlign::end});
        Gtk::Widget* content =
            padding(row({expanded(column({parts->symbol, gap(2), parts->name})), gap(12),
                         column({parts->ltp, gap(2), parts->change}, {.cross = CrossAxis::end})}),
                    Insets::symmetric(desktop ? 12 : 16, 10));
        auto* button = tap(content, {}, {});
        // Reads the index through parts at click time, so this one connection stays right however
        // often the row is rebound.
        button->signal_clicked().connect([this, parts] { select(parts->index); });
        // The button owns parts from here and deletes it when it is finalized; the click handler
        // and the binder only borrow it.
        g_object_set_data_full(G_OBJECT(button->gobj()), "vx-quote-row", parts,
                               [](gpointer p) { delete static_cast<QuoteRow*>(p); });
        return button;
      },
      [this](Gtk::Widget& w, std::size_t i) {
        auto* parts = static_cast<QuoteRow*>(g_object_get_data(G_OBJECT(w.gobj()), "vx-quote-row"));
        const ExampleQuote& q = shown_[i];
        parts->index = i;
        parts->symbol->set_text(q.symbol);
        parts->name->set_text(q.name);
        parts->ltp->set_text(price(q.ltp));
        parts->change->set_text(percent(q.changePercent));
        // Set on every bind, as the label may still carry the colour of the quote it showed
        // before.
        setTextStyle(parts->change,
                     AppTextStyle::text12Medium().color(changeColor(q.changePercent)));
      });
  // Quotes that came before this list existed are already in shown_, and applyFilter() had no list
  // to tell.
  list_->setCount(shown_.size());
  list_->set_vexpand(true);
  // Captures the container rather than the build context, since a reload is asked for after this
  // build has returned.
  auto* refreshList = refreshable(list_, [&ctx = ctx.container()](std::function<void()> done) {
    ctx.notifier(exampleQuotesProvider).reload(std::move(done));
  });
  refreshList->set_vexpand(true);
  return refreshList;
}

Gtk::Widget* ExampleMarketPage::detail(const ExampleQuote& q) {
  return column({
      row({expanded(text(q.symbol, AppTextStyle::text24Bold().spaceGrotesk().textPrimary())),
           pill(percent(q.changePercent),
                AppTextStyle::text13SemiBold().color(changeColor(q.changePercent)),
                {.color = changeColor(q.changePercent).withOpacityFactor(0.12)})}),
      gap(4),
      text(q.name, AppTextStyle::text14Regular().textSecondary()),
      gap(16),
      card(row({text("Last traded price", AppTextStyle::text13Medium().textTertiary()), spacer(),
                text(price(q.ltp), AppTextStyle::text16Bold().textPrimary())}),
           {.radius = 12, .color = AppColors::background(), .padding = Insets::all(14)}),
  });
}

Gtk::Widget* ExampleMarketPage::buildPhone(BuildContext& ctx) {
  // select() reads this at click time to choose between sheet and pane, so each layout must set
  // it.
  desktop_ = false;
  return column({
      padding(header(ctx), Insets::only(16, 16, 8, 16)),
      padding(searchBox(), Insets::symmetric(16, 8)),
      divider(),
      expanded(quoteList(ctx, false)),
  });
}

Gtk::Widget* ExampleMarketPage::buildDesktop(BuildContext& ctx) {
  desktop_ = true;
  Gtk::Widget* left = sized(
      card(column(
               {padding(searchBox(), Insets::all(12)), divider(), expanded(quoteList(ctx, true))}),
           {.radius = 14, .padding = Insets::all(0), .border = Border{1, AppColors::border()}}),
      420, -1);
  Gtk::Widget* right = consumer(ctx, [this](BuildContext& c) -> Gtk::Widget* {
    // Only this region watches the selection, so a click leaves the list and the search field as
    // they are. A stock picked in the phone layout shows here at once after a switch.
    const auto& sel = c.watch(selected_);
    if (!sel) {
      return center(column(
          {icon("mouse-pointer-click", 36, AppColors::textTertiary()), gap(12),
           text("Select a stock to see its details", AppTextStyle::text14Regular().textTertiary())},
          {.cross = CrossAxis::center}));
    }
    Gtk::Widget* pane =
        card(detail(*sel),
             {.radius = 14, .padding = Insets::all(20), .border = Border{1, AppColors::border()}});
    // Keeps the card at its own height at the top instead of stretching it down the column.
    pane->set_valign(Gtk::ALIGN_START);
    return pane;
  });
  return padding(
      column({header(ctx), gap(20),
              expanded(row({left, gap(24), expanded(right)}, {.cross = CrossAxis::stretch}))}),
      Insets::all(24));
}

}  // namespace veltaro::ui
