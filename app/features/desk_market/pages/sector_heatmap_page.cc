/*
 * Builds the sector heatmap page: on a phone a bar, a stale notice and a scroll of cards for the
 * main and sub indices, on a desktop a kept desk page. The regions are nested so that each redraws
 * for its own reason: the outer one changes between error, spinner, empty text and content, the
 * sort row follows the choice, and the cards follow the lists, the choice and the hold. The sort
 * choice and the hold belong to the page, and the widgets' callbacks reach them through plain
 * pointers, so the page must outlive those widgets.
 */
#include "app/features/desk_market/pages/sector_heatmap_page.h"

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/desk_market/pages/desk_sector_heatmap_page.h"
#include "app/features/market/models/market_summary.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_lists/models/sector_heatmap_view.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

// Borrows the list inside the state, so the pointer is good only as long as that list is. Null
// stands for no data or a null list; an empty list comes back as a valid pointer, a difference
// that bodyView relies on to tell loading from empty.
const std::vector<MarketIndexModel>* listOf(const AppState<IndexListPtr>& state) {
  const auto* data = state.data();
  return data != nullptr && *data ? &**data : nullptr;
}

// What the body shows; the content stays in place while only its cards change.
struct BodyView {
  // Carries no cards or counts, so new figures from the providers give an equal view and the
  // content, with its scroll and sort row, is not rebuilt.
  enum class Kind { error, loading, empty, content } kind = Kind::loading;
  std::string message;
  bool operator==(const BodyView&) const = default;
};

BodyView bodyView(const AppState<IndexListPtr>& indices, const AppState<IndexListPtr>& sectors) {
  // The order of the tests decides what is seen: an error in either list comes before everything,
  // the main one first, then loading until both lists are there. Empty needs both to be empty, so
  // 0 main indices and 5 sectors still give content.
  if (const ApiError* e = indices.errorValue()) return {BodyView::Kind::error, e->message};
  if (const ApiError* e = sectors.errorValue()) return {BodyView::Kind::error, e->message};
  const auto* main = listOf(indices);
  const auto* subs = listOf(sectors);
  if (main == nullptr || subs == nullptr) return {BodyView::Kind::loading, {}};
  if (main->empty() && subs->empty()) return {BodyView::Kind::empty, {}};
  return {BodyView::Kind::content, {}};
}

Color tintColor(SectorTint tint) {
  switch (tint) {
    case SectorTint::gain:
      return AppColors::gain();
    case SectorTint::loss:
      return AppColors::loss();
    // plain and neutral share the primary text colour here, though sectorCard treats them
    // differently: a neutral card keeps the ordinary surface, a plain one would be mixed with this
    // colour.
    case SectorTint::plain:
    case SectorTint::neutral:
      break;
  }
  return AppColors::textPrimary();
}

// A label on the left, its value on the right in the value's colour.
Gtk::Widget* dataRow(const SectorDataRow& row) {
  return ui::padding(
      ui::row({ui::text(row.label, AppTextStyle::text12Regular().textSecondary()), ui::spacer(),
               ui::text(row.value, AppTextStyle::text12Medium().color(tintColor(row.tint)),
                        {.maxLines = 1})}),
      Insets::only(scaled(4), 0, 0, 0));
}

Gtk::Widget* percentBadge(const SectorCardView& card) {
  const Color fill = card.badge == SectorTint::gain   ? kBrandGreen
                     : card.badge == SectorTint::loss ? AppColors::loss()
                                                      : AppColors::muted();
  return ui::badge(card.percent, {.color = fill, .textColor = Color::hex(0xFFFFFF)});
}

Gtk::Widget* sectorCard(const SectorCardView& card) {
  ui::Children lines{ui::row({ui::expanded(ui::text(card.name, AppTextStyle::text14SemiBold(),
                                                    {.maxLines = 1, .wrap = false})),
                              ui::gap(scaledPx(8)), percentBadge(card)}),
                     ui::gap(scaledPx(6))};
  for (const auto& row : card.rows) lines.push_back(dataRow(row));
  Color fill = AppColors::card();
  Color edge = AppColors::border();
  // A tenth of the tint is mixed into the card's own colour, so the fill stays close to it, and
  // the border takes the tint at 0.45 opacity. A neutral card skips this and keeps both defaults.
  if (card.background != SectorTint::neutral) {
    const Color tint = tintColor(card.background);
    fill = fill.mix(tint, 0.1);
    edge = tint.withOpacityFactor(0.45);
  }
  CustomContainerOptions o{.padding = Insets::all(scaled(12)),
                           .radius = scaled(10),
                           .color = fill,
                           .border = Border{1, edge}};
  if (card.opens) {
    // Name and id are copied into the closure, as the card is a reference that may be gone by the
    // time of a tap. A card that opens nothing gets no handler at all.
    o.onTap = [name = card.name, id = card.id] {
      ui::Haptics::lightImpact();
      SectorStocksRoute{.indexName = name, .subIndexId = static_cast<int>(id)}.push();
    };
  }
  return ui::named(customContainer(ui::column(lines), o),
                   "sector-card-" + std::to_string(card.id) + "-" + card.name);
}

Gtk::Widget* section(const std::string& title, const std::vector<SectorCardView>& cards,
                     double before) {
  ui::Children parts{ui::gap(scaledPx(before)),
                     ui::text(title, AppTextStyle::text16SemiBold().textPrimary()),
                     ui::gap(scaledPx(8))};
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) parts.push_back(ui::gap(scaledPx(12)));
    parts.push_back(sectorCard(cards[i]));
  }
  return ui::column(parts);
}

// What fixes the cards' widgets and their taps: each card's name, id and whether it opens, and
// its tint (the surface of a card that opens goes with its button, which a patch keeps as shown).
struct CardKey {
  std::string name;
  std::int64_t id = 0;
  bool opens = false;
  SectorTint background = SectorTint::neutral;
  bool operator==(const CardKey&) const = default;
};
// The keys are in the cards' order and leave out the percentage and the data rows. Cards A, B with
// new figures give equal keys and are patched; the same two sorted as B, A give different ones and
// are built anew.
std::vector<CardKey> keysOf(const std::vector<SectorCardView>& cards) {
  std::vector<CardKey> out;
  for (const auto& c : cards) out.push_back({c.name, c.id, c.opens, c.background});
  return out;
}

}  // namespace

SectorHeatmapPage::SectorHeatmapPage() = default;
SectorHeatmapPage::~SectorHeatmapPage() = default;

Gtk::Widget* SectorHeatmapPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskSectorHeatmapPage>();
  return desk_->build(ctx);
}

Gtk::Widget* SectorHeatmapPage::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* bar = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto* indices = listOf(c.watch(marketIndicesProvider));
        const auto& summary = c.watch(marketSummaryStreamProvider);
        const auto asOf = marketAsOf(
            nepseIndexIn(indices != nullptr ? *indices : std::vector<MarketIndexModel>{}), summary);
        return sectorHeatmapSubtitle(isMarketOpen(summary), asOf, c.watch(connectionStateProvider));
      },
      [](const std::optional<std::string>& subtitle) {
        return customAppBar({.title = "Sector Heatmap", .subtitle = subtitle.value_or("")});
      });

  ProviderContainer* container = &ctx.container();
  // A copy, since the builder below can run again later, when the ctx reference may no longer be
  // valid, and makes its inner regions from this.
  const ui::BuildContext base = ctx;
  auto* sort = &sort_;
  auto* hold = &hold_;
  Gtk::Widget* body = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        return bodyView(c.watch(marketIndicesProvider), c.watch(sectorsProvider));
      },
      [container, base, sort, hold](const BodyView& v) -> Gtk::Widget* {
        switch (v.kind) {
          case BodyView::Kind::error:
            return ui::center(
                ui::column({ui::text("Error: " + v.message,
                                     AppTextStyle::text14Regular().color(AppColors::loss()),
                                     {.align = ui::TextAlign::center}),
                            ui::gap(scaledPx(16)),
                            customButton({.label = "Retry",
                                          .onPressed =
                                              [container] {
                                                ui::Haptics::lightImpact();
                                                refreshIndexLists(*container);
                                              }})},
                           {.cross = ui::CrossAxis::center}));
          case BodyView::Kind::loading:
            return ui::center(ui::spinner(32, kBrandGreen));
          case BodyView::Kind::empty:
            return ui::center(ui::text("No sector data available",
                                       AppTextStyle::text14Regular().textSecondary(),
                                       {.align = ui::TextAlign::center}));
          case BodyView::Kind::content:
            break;
        }
        // The sort row rebuilds only with its own choice; the cards follow the lists and the
        // choice, in place while the same cards stand in the same order.
        Gtk::Widget* sortRow = ui::consumer(base, [sort](ui::BuildContext& c) {
          std::vector<std::string> labels;
          for (SectorSortOption o : kSectorSortOptions) labels.emplace_back(label(o));
          return ui::row(
              {ui::text("Sort by:", AppTextStyle::text14Medium().textPrimary()),
               ui::gap(scaledPx(12)),
               ui::expanded(customFormDropdown({.value = label(c.watch(*sort)),
                                                .options = labels,
                                                .onChanged = [sort](const std::string& picked) {
                                                  ui::Haptics::selectionClick();
                                                  // The drop-down reports the text picked, so it is
                                                  // matched back to its option by the same label
                                                  // function that filled the list; a text that matches
                                                  // none leaves the choice alone.
                                                  for (SectorSortOption o : kSectorSortOptions) {
                                                    if (picked == label(o)) sort->set(o);
                                                  }
                                                }}))});
        });
        // While the pointer rests on the cards they keep their order (a push sorted by the
        // move would slide another card under it); the new order comes once it has left.
        Gtk::Widget* cards = ui::patchRegion(
            base,
            [sort, hold](ui::BuildContext& c) {
              const auto* main = listOf(c.watch(marketIndicesProvider));
              const auto* subs = listOf(c.watch(sectorsProvider));
              const SectorSortOption option = c.watch(*sort);
              // The value is not used; watching it makes this selector run again when the hold
              // lets go, and that run can take the new order without waiting for a push.
              c.watch(hold->released());
              // This region watches the lists itself and so can run with one of them missing; it
              // then gives no cards, while the outer region turns to its spinner or error.
              if (main == nullptr || subs == nullptr) return SectorHeatmapSections{};
              SectorHeatmapSections s = sectorHeatmapSections(*main, *subs, option);
              auto held = [&](int list, std::vector<SectorCardView>& cards) {
                // The hold gets the freshly sorted cards and returns them in the order to show,
                // with the id as each card's identity, not its place. Numbers 0 and 1 keep the
                // main and sub lists apart, and the option tells it under which choice the order
                // was made.
                cards = hold->held(
                    list, std::move(cards),
                    [](const SectorCardView& card) { return std::to_string(card.id); },
                    static_cast<int>(option));
              };
              held(0, s.main);
              held(1, s.subs);
              return s;
            },
            [](const SectorHeatmapSections& s) {
              return std::pair(keysOf(s.main), keysOf(s.subs));
            },
            [](const SectorHeatmapSections& s) -> Gtk::Widget* {
              ui::Children parts;
              if (!s.main.empty()) parts.push_back(section("Main Indices", s.main, 16));
              if (!s.subs.empty()) parts.push_back(section("Sub Indices", s.subs, 20));
              parts.push_back(ui::gap(scaledPx(16)));
              return ui::column(parts);
            });
        // follow wraps the cards alone, so a pointer on the sort row does not hold their order.
        return ui::named(ui::scroll(ui::padding(ui::column({sortRow, hold->follow(cards)}),
                                                Insets::symmetric(scaled(16), scaled(12)))),
                         "sector-heatmap-scroll");
      });
  return ui::box(ui::column({bar, marketListsStaleNotice(ctx, false, true), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
