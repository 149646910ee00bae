/*
 * Drives the seasonality tool for both layouts: it keeps the view, target, era, focus and
 * readiness as observables and rebuilds from them. A pick goes through selectView, selectTarget or
 * setRecentOnly, which set observables, and the consumers that watch those run again and ask a
 * provider for the matching answer. Each answer then becomes a loading card, an error card with a
 * retry, or the drawn content. When the page opens with a stock symbol, start() first looks up its
 * sector, and the phone body shows a waiting card until ready_ turns true. The provider container
 * is remembered by start() and both build methods, because refresh() gets no context of its own.
 */
#include "app/features/seasonality/pages/seasonality_page.h"

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/seasonality/kit/seasonality_reads.h"
#include "app/features/seasonality/notifiers/seasonality_providers.h"
#include "app/features/seasonality/pages/desk_seasonality_view.h"
#include "app/features/seasonality/widgets/seasonality_widgets.h"

namespace veltaro {

namespace {

// The text is a function-local static, so it is built on the first call and the same object is
// handed out by reference afterwards.
const ScannerEducation& education() {
  static const ScannerEducation e{
      .title = "Seasonality",
      .subtitle = "What each Nepali month has done before",
      .icon = "calendar-days",
      .whatItIs =
          "This tool lines up years of NEPSE history by Bikram Sambat month. It answers one "
          "question: in past years, how did this sector finish in Baisakh, in Bhadra, in Poush, "
          "and so on. Nothing here looks forward. It only counts what already happened.",
      .howToRead =
          "Start with the reliability grade, not the return. A big average with a Weak grade is "
          "noise, and most months are weak. Then check how many years are behind the number. Ten "
          "years means ten observations, which is a small sample. Last, look at the drift chart. "
          "If a month was strong twenty years ago and flat since, the old average is the part "
          "that is lying to you.",
      .beginnerNote =
          "A month being green in eight of the last ten years does not mean it will be green "
          "this year. Each year is one roll of the dice, and ten rolls is not enough to be sure "
          "of anything. Treat this as background colour, never as a reason to buy. If you only "
          "remember one thing: ignore any month graded Weak.",
      .traderNote =
          "Each month carries a p value and a significance flag from a test against a zero "
          "mean. Because twelve months are tested across fourteen targets, roughly eight results "
          "will look significant by chance alone, so treat single flags with suspicion. Median "
          "divergence marks months where one outlier year drags the mean, and the median is "
          "shown in its place. Returns are gross of the roughly 1.4% NEPSE round trip cost, "
          "which erases most edges under two points. Index figures are also not dividend "
          "adjusted and indices are not directly tradeable.",
      .glossary = {
          {"Hit rate", "Share of past years where the month finished higher than it started."},
          {"Average vs median",
           "Average is the mean of every year. Median is the middle year. When one year is "
           "extreme, the median is the fairer number."},
          {"Reliability",
           "A grade combining sample size and how likely the result is to be chance. Strong is "
           "rare. Weak is common and means ignore it."},
          {"Drift",
           "How a month behaved in older eras versus recent ones. A large drift means the old "
           "pattern has faded."},
          {"Window",
           "A run of months held together, for example buy at the start of Ashadh and sell at "
           "the end of Shrawan."},
          {"Sector data",
           "Individual stocks have too little history for month stats, so the figures shown "
           "describe the stock sector index instead."}}};
  return e;
}

// Rethrows the stored exception just to learn its type. A SeasonalityException carries a sentence
// meant for the screen and is shown as it is; anything else could hold technical text, so the
// caller's fallback replaces it. The pointer must not be null, which answer() ensures by asking
// hasError() first.
std::string errorMessage(const std::exception_ptr& error, const std::string& fallback) {
  try {
    std::rethrow_exception(error);
  } catch (const SeasonalityException& e) {
    return e.what();
  } catch (...) {
    return fallback;
  }
}

Gtk::Widget* emptyCard(const std::string& message) {
  return ScannerEmptyCard{.title = "Nothing here yet", .message = message, .icon = "search-x"}
      .build();
}

// Loading, error or the content of one answer.
template <typename T, typename Build>
Gtk::Widget* answer(const AsyncValue<T>& state, const std::string& loading,
                    const std::string& errorFallback, std::function<void()> retry, Build build) {
  // The value is tested before the error, so a state that holds both keeps showing its content and
  // does not swap it for an error card. The build callback runs right here, before answer()
  // returns, which is why callers may capture locals by reference in it. The retry callback runs
  // later and must own what it captures.
  if (const T* value = state.value()) return build(*value);
  if (state.hasError()) {
    return ScannerErrorCard{.title = "Could not load",
                            .message = errorMessage(state.error(), errorFallback),
                            .onRetry = std::move(retry)}
        .build();
  }
  // Neither a value nor an error means the first answer is still on its way.
  return ScannerLoadingCard{.message = loading}.build();
}

}  // namespace

// A blank symbol, such as "  ", is dropped here, so start() treats the page as opened without one
// and makes no lookup. A symbol that is kept is stored as given, spaces included.
SeasonalityPage::SeasonalityPage(std::optional<std::string> symbol) {
  if (symbol && !trimmed(*symbol).empty()) symbol_ = symbol;
}

// Defaulted here and not in the header, because the header only forward-declares
// DeskSeasonalityView and unique_ptr needs the full type to delete it.
SeasonalityPage::~SeasonalityPage() = default;

// The desktop view gets its choices as plain fields and reports picks through callbacks, so the
// page's observables stay the one source for both layouts.
Gtk::Widget* SeasonalityPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Made once and kept over rebuilds, since the view holds its own picked month and lookup state,
  // which a new object would lose.
  if (!desk_) desk_ = std::make_unique<DeskSeasonalityView>();
  // Each watch in this builder subscribes it, so a change to the mode, target, era or readiness
  // builds the view again with fresh fields. minBsYear() does not subscribe; the watch on recent_
  // beside it is what keeps the year current.
  return ui::consumer(ctx, [this](ui::BuildContext& c) {
    return desk_->build(c, {.mode = c.watch(view_),
                            .target = c.watch(target_),
                            .recentOnly = c.watch(recent_),
                            .minBsYear = minBsYear(),
                            .ready = c.watch(ready_),
                            .onMode = [this](int m) { selectView(m); },
                            .onTarget = [this](const std::string& t) { selectTarget(t); },
                            .onRecent = [this](bool on) { setRecentOnly(on); }});
  });
}

// Reads the era switch without subscribing. A builder that depends on the result has to watch
// recent_ itself, or it would keep the old year after the switch is flipped.
std::optional<std::int64_t> SeasonalityPage::minBsYear() const {
  return recent_.value() ? std::optional<std::int64_t>(kSeasonRecentFromBsYear) : std::nullopt;
}

// Settles which target the page opens on. Without a symbol that is the default index at once; with
// one, ready_ stays false until the lookup has ended, whether it succeeded or not.
void SeasonalityPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!symbol_) {
    ready_.set(true);
    return;
  }
  // The stock's sector comes first. A target the user picked meanwhile stands (the answer is
  // dropped): a late reply must not undo a choice the user made. A failed or empty lookup opens
  // on the index and says so, since the index's figures would otherwise pass for the stock's.
  auto repo = ctx.read(seasonalityRepositoryProvider);
  // The callback uses the page through this, so the page's lifetime token goes along with the
  // request.
  repo->fetchSymbol(*symbol_, lifetime(), [this](Outcome<SeasonalityReport> r) {
    // Stays empty in three cases that are handled alike below: the request failed, the report
    // names no target, or its slug is blank.
    std::optional<std::string> slug;
    if (r.ok()) {
      if (const auto t = r.value().target(); t && !t->slug.empty()) slug = t->slug;
    }
    if (!picked_) {
      if (slug) {
        target_.set(*slug);
        focus_.set(std::nullopt);
      } else {
        SnackBarExtension::showSnackBar(MessageAnchor(*this), seasonSectorNotFoundText(*symbol_));
      }
    }
    // Set last, after the target. The other order would let the body build once for the default
    // index and start a read for a target that is about to be replaced. It is set on failure too,
    // or the page would wait forever.
    ready_.set(true);
  });
}

// Returns false when nothing has been built or started yet, as there is no container to ask.
bool SeasonalityPage::refresh() {
  if (container_ == nullptr) return false;
  // The answers on screen read again and stay shown until the new ones land (a provider built
  // afresh would start over at the loading card). Keys no view watches are already dropped.
  auto again = [this](const auto& provider) {
    if (container_->exists(provider)) container_->notifier(provider).refresh();
  };
  // These keys have to equal the ones the views watch. With target "nepse" and the recent era on,
  // the month report is keyed by "nepse" and 2075, so a key without the year would miss the report
  // on screen.
  again(seasonalityTargetProvider(SeasonalityQuery{target_.value(), minBsYear()}));
  again(seasonalityCompareProvider(minBsYear()));
  again(seasonalityCalendarProvider(kSeasonMonthsAhead));
  return true;
}

// Choosing the view that is already open keeps the focused month; only a real change of view
// clears it.
void SeasonalityPage::selectView(int index) {
  if (index != view_.value()) focus_.set(std::nullopt);
  view_.set(index);
}

// Marks the choice as the user's before anything else, so a symbol lookup still under way can no
// longer move it. The focus is cleared before the target changes, so the new target opens on its
// own current month and not on a month picked for the previous one.
void SeasonalityPage::selectTarget(const std::string& slug) {
  picked_ = true;
  focus_.set(std::nullopt);
  target_.set(slug);
}

// Leaves the focused month alone, so the same month can be compared between the two eras.
void SeasonalityPage::setRecentOnly(bool on) {
  recent_.set(on);
}

// Builds the Month view from the top down: target chips, era switch, then the report. It watches
// the target, era and focus, so a change to one of them rebuilds the column; a new focus alone
// keeps the same query and so the same report.
Gtk::Widget* SeasonalityPage::monthView(ui::BuildContext& c) {
  const std::string target = c.watch(target_);
  const bool recent = c.watch(recent_);
  const auto focus = c.watch(focus_);
  const SeasonalityQuery query{target, minBsYear()};
  const auto& catalogue = c.watch(seasonalityCatalogueProvider);
  ui::Children parts;
  // The chips depend on the catalogue and the report does not. If the catalogue fails, the chip
  // row is simply left out and the report below still works. While it loads, an empty strip holds
  // the row's place so that the content does not jump.
  if (const SeasonalityCatalogue* cat = catalogue.value()) {
    parts.push_back(seasonTargetChips(*cat, target, [this](const std::string& slug) {
      ui::Haptics::selectionClick();
      selectTarget(slug);
    }));
  } else if (catalogue.isLoading()) {
    parts.push_back(ui::sized(ui::gap(0), -1, scaledPx(34)));  // the chip row's height
  }
  parts.push_back(seasonEraToggle(recent, [this](bool on) {
    ui::Haptics::selectionClick();
    setRecentOnly(on);
  }));
  // The retry button is pressed after this build is over, so it captures the container pointer and
  // a copy of the query, not the context reference.
  ProviderContainer* pc = &c.container();
  const auto& report = c.watch(seasonalityTargetProvider(query));
  ui::BuildContext bc = c;
  parts.push_back(answer(
      report, "Reading month history...", "Seasonality could not load right now.",
      [pc, query] { pc->notifier(seasonalityTargetProvider(query)).refresh(); },
      [&](const SeasonalityReport& r) {
        return seasonMonthReport(bc, r, focus, [this](std::int64_t month) {
          ui::Haptics::selectionClick();
          focus_.set(month);
        });
      }));
  return ui::column(parts, {.spacing = scaledPx(12)});
}

Gtk::Widget* SeasonalityPage::gridView(ui::BuildContext& c) {
  // The value is not used; the call is there to subscribe, because minBsYear() reads the switch
  // without watching it.
  c.watch(recent_);
  const auto year = minBsYear();
  ProviderContainer* pc = &c.container();
  ui::BuildContext bc = c;
  return answer(
      c.watch(seasonalityCompareProvider(year)), "Building the grid...",
      "The grid could not load right now.",
      [pc, year] { pc->notifier(seasonalityCompareProvider(year)).refresh(); },
      [&](const SeasonalityGrid& g) { return seasonGridView(bc, g); });
}

// The calendar is keyed by the number of months alone, so the era switch has no effect here and is
// not watched.
Gtk::Widget* SeasonalityPage::aheadView(ui::BuildContext& c) {
  ProviderContainer* pc = &c.container();
  return answer(
      c.watch(seasonalityCalendarProvider(kSeasonMonthsAhead)), "Looking at the months ahead...",
      "The calendar could not load right now.",
      [pc] { pc->notifier(seasonalityCalendarProvider(kSeasonMonthsAhead)).refresh(); },
      [&](const SeasonalityGrid& g) -> Gtk::Widget* {
        // An answer can succeed and still hold no months, which gets its own card in place of an
        // empty heatmap.
        if (g.months().empty()) return emptyCard("No upcoming month data to show.");
        return seasonAheadView(g);
      });
}

// The segment bar and the body are separate consumers inside a fixed frame. A new target or focus
// therefore rebuilds the body only, while the hero and the scroller stay as they are.
Gtk::Widget* SeasonalityPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ui::BuildContext bc = ctx;
  Gtk::Widget* hero = ScannerHero{
      .icon = "calendar-days",
      .title = "Seasonality",
      .subtitle =
          "What each Nepali month has done in past years. History only, "
          "never a forecast.",
      .onLearn = [bc]() mutable {
        showScannerLearnSheet(bc, education());
      }}.build();
  Gtk::Widget* segments = ui::consumer(ctx, [this](ui::BuildContext& c) {
    return ScannerSegmentBar{.labels = {"Month", "Grid", "Ahead"},
                             .selectedIndex = c.watch(view_),
                             .onChanged = [this](int i) { selectView(i); }}
        .build();
  });
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Checked before the view is read, so no view asks for data until the opening target is
    // settled.
    if (!c.watch(ready_)) return ScannerLoadingCard{.message = "Finding the sector..."}.build();
    switch (c.watch(view_)) {
      case 1:
        return gridView(c);
      case 2:
        // The default branch covers 0 and also an index outside the three views, which falls back
        // to Month.
        return aheadView(c);
      default:
        return monthView(c);
    }
  });
  Gtk::Widget* scroller =
      ui::scroll(ui::padding(ui::column({hero, segments, body}, {.spacing = scaledPx(14)}),
                             Insets::symmetric(scaled(16), scaled(12))));
  auto* list = ui::refreshable(scroller, [this](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    refresh();
    // The indicator stays a moment while the views ask again.
    pullDone_.start(std::chrono::milliseconds(300), [done] {
      ui::Haptics::lightImpact();
      if (done) done();
    });
  });
  list->setIndicatorColour(kBrandGreen);
  return ui::box(ui::column({customAppBar({.title = "Seasonality"}), ui::expanded(list)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
