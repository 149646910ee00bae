/*
 * Builds one concept's scanner page: a fixed header above a body that follows the concept's
 * provider, in a scroller that can be pulled to refresh. Filters and retry buttons only call the
 * notifier; the state it then publishes rebuilds the body, so no widget here holds a selection.
 * The filters need the loaded discovery, and the results depend on the response, scan flag and
 * error together. Scroll place, pill row and result switch keep their state in the caller's
 * `SmcConceptViewMemory`, which has to outlast the rebuilds.
 */
#include "app/features/smc/widgets/smc_concept_view.h"

#include <gtkmm/scrolledwindow.h>

#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/state_views.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/smc/models/smc_education.h"
#include "app/features/smc/models/smc_views.h"
#include "app/features/smc/notifiers/smc_notifier.h"
#include "app/features/smc/widgets/smc_common.h"
#include "app/features/smc/widgets/smc_result_tile.h"
#include "app/features/smc/widgets/smc_sheets.h"

namespace veltaro {

// Make this once per view and pass the same one to each build; a new one would start with fresh
// scroll, pill and switch memories.
SmcConceptViewMemory SmcConceptViewMemory::make() {
  return {std::make_shared<ui::ScrollPlace>(), std::make_shared<BIPillRowMemory>(),
          std::make_shared<ui::SwitchMemory>()};
}

namespace {

Color bucketColor(const std::string& value) {
  return smcToneColor(smcBucketTone(value));
}

Gtk::Widget* countChip(const std::string& label, std::optional<std::int64_t> count, Color color,
                       bool selected, std::function<void()> onTap, const std::string& name) {
  ui::Children face = {
      ui::box(ui::gap(0), BoxStyle{.color = color, .radius = 3, .minWidth = 6, .minHeight = 6}),
      ui::text(label,
               AppTextStyle::text12SemiBold().color(selected ? color : AppColors::textPrimary()))};
  // A missing count leaves the number out, while a count of zero is shown as "0".
  if (count) {
    face.push_back(ui::text(
        std::to_string(*count),
        AppTextStyle::text12Medium().color(selected ? color : AppColors::textSecondary())));
  }
  return ui::tap(
      ui::box(ui::row(face, {.spacing = 6}),
              BoxStyle{.color = selected ? color.withOpacityFactor(0.14) : AppColors::card(),
                       .radius = 999,
                       .padding = Insets::symmetric(12, 7),
                       .border = selected ? Border{1.4, color.withOpacityFactor(0.85)}
                                          : Border{1, AppColors::border()}}),
      [onTap] {
        // `onTap` is called without a check, so it must not be empty: calling an empty
        // `std::function` throws.
        ui::Haptics::selectionClick();
        onTap();
      },
      {.name = name});
}

Gtk::Widget* header(ui::BuildContext& ctx, SmcConcept c) {
  // The tap handler outlives this call, so it keeps a copy of the context and not the reference.
  ui::BuildContext context = ctx;
  return ui::row(
      {ui::box(ui::center(ui::icon(SmcConceptX::icon(c), 18, kSmcGreen)),
               BoxStyle{.color = kSmcGreen.withOpacityFactor(0.12),
                        .radius = 10,
                        .minWidth = 36,
                        .minHeight = 36}),
       ui::expanded(ui::text(SmcEducation::of(c).tagline,
                             AppTextStyle::text13Regular().color(AppColors::textSecondary()))),
       ui::tap(ui::box(ui::row({ui::icon("graduation-cap", 14, kSmcGreen),
                                ui::text("Learn", AppTextStyle::text12SemiBold().color(kSmcGreen))},
                               {.spacing = 4}),
                       BoxStyle{.color = kSmcGreen.withOpacityFactor(0.1),
                                .radius = 999,
                                .padding = Insets::symmetric(10, 5)}),
               [context, c]() mutable {
                 ui::Haptics::lightImpact();
                 showSmcInfoSheet(context, c);
               },
               {.name = "smc-learn-" + SmcConceptX::name(c)})},
      {.spacing = 10});
}

Gtk::Widget* biasFilter(const SmcState& s, SmcNotifier* n) {
  // Reads the discovery without a check; the caller must have made sure that it is loaded.
  const auto biases = s.discovery->biases();
  auto has = [&](const char* b) {
    return std::find(biases.begin(), biases.end(), b) != biases.end();
  };
  auto segment = [](const std::string& label, const std::string& icon, Color color, bool on,
                    std::function<void()> tap) {
    ui::Children face;
    // "Both" passes an empty icon name and shows its label alone.
    if (!icon.empty()) face.push_back(ui::icon(icon, 14, on ? color : AppColors::textSecondary()));
    face.push_back(ui::text(
        label, AppTextStyle::text13SemiBold().color(on ? color : AppColors::textPrimary())));
    return ui::expanded(
        ui::tap(ui::box(ui::row(face, {.spacing = 6, .main = ui::MainAxis::center}),
                        BoxStyle{.color = on ? color.withOpacityFactor(0.14) : AppColors::card(),
                                 .radius = 12,
                                 .border = on ? Border{1.4, color.withOpacityFactor(0.85)}
                                              : Border{1, AppColors::border()},
                                 .minHeight = 38}),
                [tap] {
                  ui::Haptics::selectionClick();
                  tap();
                },
                {.name = "smc-bias-" + label}));
  };
  const auto& bias = s.query.bias;
  // No bias in the query means both sides, so this segment is lit exactly when the value is unset.
  ui::Children parts = {segment("Both", "", kSmcGreen, !bias, [n] { n->setBias(std::nullopt); })};
  for (const auto& [value, label, icon, color] :
       {std::tuple<std::string, std::string, std::string, Color>{"bullish", "Bullish",
                                                                 "trending-up", AppColors::gain()},
        {"bearish", "Bearish", "trending-down", AppColors::loss()}}) {
    // A side that the discovery does not offer gets no segment: with only "bullish" there, the row
    // is Both and Bullish.
    if (!has(value.c_str())) continue;
    const bool on = bias == value;
    // Tapping the lit side clears the bias, the same as tapping Both. `v = value` copies the
    // string, since the loop's binding refers to a temporary list that is gone by the time of the
    // tap.
    parts.push_back(segment(label, icon, color, on, [n, on, v = value] {
      n->setBias(on ? std::nullopt : std::optional<std::string>(v));
    }));
  }
  return ui::row(parts, {.spacing = 8});
}

Gtk::Widget* bucketChips(SmcConcept c, const SmcState& s, SmcNotifier* n) {
  // Without counts, the total stays unset and "All" shows no number, instead of a 0 that would
  // read as a finished scan with no matches.
  const bool any = s.response && !s.response->counts.empty();
  std::optional<std::int64_t> all;
  if (any) {
    // Adds up this concept's own buckets, not everything in the response. A bucket without a count
    // adds nothing: 12, none and 5 give 17.
    std::int64_t sum = 0;
    for (const SmcBucket& b : SmcConceptX::buckets(c))
      sum += s.response->count(b.value).value_or(0);
    all = sum;
  }
  ui::Children chips = {countChip(
      "All", all, kSmcGreen, !s.query.bucket, [n] { n->setBucket(std::nullopt); },
      "smc-bucket-all")};
  for (const SmcBucket& b : SmcConceptX::buckets(c)) {
    // Before the first response the chips appear without numbers but can already be tapped. A tap
    // on the selected bucket sets it again; only "All" clears it.
    chips.push_back(countChip(
        b.label, s.response ? s.response->count(b.value) : std::nullopt, bucketColor(b.value),
        s.query.bucket == b.value, [n, v = b.value] { n->setBucket(v); }, "smc-bucket-" + b.value));
  }
  return ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
}

Gtk::Widget* results(ui::BuildContext& ctx, SmcConcept c, const SmcState& s, SmcNotifier* n,
                     const SmcConceptViewMemory& memory) {
  // Picks one of four bodies. The loading and error cards appear only while there is no response;
  // once there is one, its rows stay during a rescan and after a failed one.
  std::string key;
  Gtk::Widget* body = nullptr;
  // Tested before the error, so a retry shows the loading card even if the last error is still in
  // the state.
  if (s.isScanning && !s.response) {
    key = "smc-loading";
    body = SmcLoadingCard{"Scanning stocks..."}.build();
  } else if (s.scanError && !s.response) {
    key = "smc-error";
    body = SmcErrorCard{
        .title = "Scan did not finish", .message = *s.scanError, .onRetry = [n] {
          n->refreshScan();
        }}.build();
  } else if (!s.response) {
    // Nothing scanned yet: an empty gap, returned without the result shell.
    return ui::gap(0);
  } else {
    const std::size_t count = s.response->rows.size();
    // Names the content for the shell by concept and row count. A rescan that finds the same
    // number of rows gives the same key, even if the rows differ.
    key = "smc-" + SmcConceptX::name(c) + "-" + std::to_string(count);
    ui::Children head = {
        ui::text(std::to_string(count), AppTextStyle::text18Bold().color(AppColors::textPrimary())),
        ui::text(count == 1 ? "stock" : "stocks",
                 AppTextStyle::text13Medium().color(AppColors::textSecondary()))};
    // With rows on screen, a running scan is shown only by this small spinner beside the count.
    if (s.isScanning) head.push_back(ui::spinner(14, kSmcGreen));
    head.push_back(ui::spacer());
    head.push_back(SmcResultsToolbar{c, &s}.build(ctx));
    ui::Children items = {ui::row(head, {.spacing = 6})};
    if (s.scanError) {
      // A failed rescan: the rows stay, marked with when they arrived.
      items.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->refreshScan(); }));
    }
    ui::BuildContext context = ctx;
    // Each tile's handler takes its own copy of the row, because a later scan can replace the
    // response this loop reads from.
    for (const SmcRow& row : s.response->rows) {
      items.push_back(SmcResultTile{
          .row = row, .onTap = [context, row]() mutable {
            showSmcDetailSheet(context, row);
          }}.build());
    }
    // The head row with "0 stocks" and the toolbar stays above the card.
    if (count == 0) {
      items.push_back(SmcEmptyCard{"No stocks matched. Try a different filter or sector."}.build());
    }
    body = ui::column(items, {.spacing = 10});
  }
  return ScannerResultShell{.resultKey = key, .child = body, .memory = memory.results}.build();
}

// Options again, then one scan when one had been applied, then the success haptic.
void pullToRefresh(ProviderContainer* container, SmcConcept c, std::function<void()> done) {
  // Runs in two phases on one listener: wait for the options to load, then wait for the scan to
  // end. `done` is called when the second phase ends, or after the first if there is nothing to
  // scan.
  ui::Haptics::lightImpact();
  auto& notifier = container->notifier(smcProvider(c));
  notifier.loadDiscovery();
  // Shared, because `finish` needs the subscription before `listen` has returned it.
  auto sub = std::make_shared<ProviderSubscription>();
  // The listener is a lambda with const captures, so the phase it has reached lives behind a
  // pointer.
  auto scanning = std::make_shared<bool>(false);
  auto finish = [sub, done] {
    // `finish` can run inside the very listener it ends, so the closing is posted to the main loop
    // and happens after that call has returned.
    PremiumHaptics::success();
    if (done) done();
    postToMainLoop(LifetimeToken::always(), [sub] { sub->close(); });
  };
  *sub = container->listen(smcProvider(c), [container, c, scanning, finish](const SmcState& s) {
    // First phase: changes are ignored while the options still load. The flag is set before the
    // scan is posted, so only one scan is started per pull.
    if (!*scanning) {
      if (s.isLoadingDiscovery) return;
      *scanning = true;
      // After the state change that told us, never inside it.
      postToMainLoop(LifetimeToken::always(), [container, c, finish] {
        // Read again here, since the state may have changed between posting and running.
        const SmcState& now = container->read(smcProvider(c));
        if (!now.hasApplied) return finish();
        // The changes this scan causes come back to the same listener, now in its second phase.
        container->notifier(smcProvider(c)).scan();
      });
      return;
    }
    // The scan counts as over when the flag drops, whether it brought rows or an error.
    if (!s.isScanning) finish();
  });
}

}  // namespace

Gtk::Widget* smcConceptView(ui::BuildContext& ctx, SmcConcept c,
                            const SmcConceptViewMemory& memory, Gtk::Widget* overlap,
                            Gtk::ScrolledWindow** scrollerOut) {
  // Only this part is rebuilt when the state changes; the header and the scroller around it stay
  // the same widgets. The concept and the memory are captured by value, as the function runs again
  // after this call has returned.
  Gtk::Widget* body = ui::consumer(ctx, [c, memory](ui::BuildContext& b) -> Gtk::Widget* {
    const SmcState& s = b.watch(smcProvider(c));
    SmcNotifier* n = &b.notifier(smcProvider(c));
    // The loading and error cards belong to the first load. Once a discovery is there, reloading
    // it leaves the filters and rows on screen.
    if (!s.discovery) {
      if (s.isLoadingDiscovery) return SmcLoadingCard{"Loading scanner..."}.build();
      if (s.discoveryError) {
        return SmcErrorCard{.title = "Scanner could not load",
                            .message = *s.discoveryError,
                            .onRetry = [n] { n->loadDiscovery(); }}
            .build();
      }
      return ui::gap(0);
    }
    ui::Children items;
    const auto& sectors = s.discovery->sectors;
    if (!sectors.empty()) {
      // The unset value comes first and stands for all sectors; the others are slugs, which is
      // what the query holds.
      std::vector<std::optional<std::string>> values = {std::nullopt};
      for (const SmcSector& sec : sectors) values.push_back(sec.slug);
      items.push_back(BIAnimatedPillRow<std::optional<std::string>>{
          .options = values,
          .selected = s.query.sector,
          .label =
              [sectors](const std::optional<std::string>& v) {
                if (!v) return std::string("All sectors");
                // Turns a slug into its display name, using the handler's own copy of the sectors.
                // A slug that is not in the list is shown as it is.
                for (const SmcSector& sec : sectors) {
                  if (sec.slug == *v) return sec.displayName;
                }
                return *v;
              },
          .onSelected = [n](const std::optional<std::string>& v) { n->setSector(v); },
          .memory = memory.pills}
                          .build());
    }
    // Left out when no side is offered, as "Both" alone would be no choice.
    if (!s.discovery->biases().empty()) items.push_back(biasFilter(s, n));
    items.push_back(bucketChips(c, s, n));
    items.push_back(results(b, c, s, n, memory));
    return ui::column(items, {.spacing = 14});
  });
  Gtk::Widget* content =
      ui::padding(ui::column({header(ctx, c), body}, {.spacing = 14}), Insets::symmetric(16, 14));
  // Placed inside the scrolled content but outside its padding, so it scrolls away with the page
  // and spans the full width.
  if (overlap != nullptr) content = ui::column({overlap, content});
  // `ui::scroll` hands back a plain widget, so the cast decides whether the scroll place can be
  // kept. If it is another type, the caller's pointer is set to null and an empty scroll view
  // takes its place.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(ui::scroll(content));
  if (scroller != nullptr) ui::keepScroll(*scroller, memory.scroll);
  if (scrollerOut != nullptr) *scrollerOut = scroller;
  Gtk::Widget* view =
      scroller != nullptr ? static_cast<Gtk::Widget*>(scroller) : ui::scroll(ui::gap(0));
  // The pull comes long after this build, so the handler holds the container and not the context.
  // The container has to outlive the view.
  ProviderContainer* container = &ctx.container();
  return ui::named(ui::refreshable(view,
                                   [container, c](std::function<void()> done) {
                                     pullToRefresh(container, c, std::move(done));
                                   }),
                   "smc-scroll-" + SmcConceptX::name(c));
}

}  // namespace veltaro
