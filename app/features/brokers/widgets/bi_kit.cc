/*
 * Builds Gtk widget trees for the broker tools from plain values. The sector row alone depends on
 * shared state: it asks the notifier of `brokerSectorsProvider` to load, then draws inside a
 * consumer that watches the same provider, so the pills appear once the list is there. The date
 * label, badge and banner are plain functions of their arguments and need no context.
 */
#include "app/features/brokers/widgets/bi_kit.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/brokers/models/broker_records.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"

namespace veltaro {
namespace {
constexpr Color kAccent = Color::argb(0xFF009E72);
}

Gtk::Widget* BISectorPickerRow::build(ui::BuildContext& ctx) const {
  // The consumer's closure runs again on later rebuilds, when this picker may no longer exist, so
  // it holds a copy instead of `this`.
  const BISectorPickerRow self = *this;
  if (ctx.hasContainer()) {
    auto& sectors = ctx.notifier(brokerSectorsProvider);
    // Asked for here and not in the consumer below, so a redraw caused by the sector state does
    // not ask again.
    sectors.ensureLoaded();
  }
  return ui::consumer(ctx, [self](ui::BuildContext& c) -> Gtk::Widget* {
    if (!c.hasContainer()) return ui::sized(ui::gap(0), -1, 36);
    const auto& state = c.watch(brokerSectorsProvider);
    const auto* list = state.value();
    if (list == nullptr) return ui::sized(ui::gap(0), -1, 36);
    // "All" carries no slug, so an empty `selected` matches it like any other option.
    std::vector<BISectorOption> options = {{std::nullopt, "All"}};
    for (const BrokerSector& s : *list) options.push_back({s.slug, s.displayName});
    std::vector<std::optional<std::string>> slugs;
    for (const auto& o : options) slugs.push_back(o.slug);
    // The pill row works on slugs alone. The lookup turns a slug back into its label and gives an
    // empty text for one that is not among the options.
    return BIAnimatedPillRow<std::optional<std::string>>{
        slugs, self.selected,
        [options](const std::optional<std::string>& slug) {
          for (const auto& o : options)
            if (o.slug == slug) return o.label;
          return std::string();
        },
        self.onSelected, self.memory}
        .build();
  });
}

Gtk::Widget* biDataDateLabel(const std::optional<std::string>& dateRange) {
  const std::optional<std::string> text = formatBIDataDateRange(dateRange);
  if (!text) return ui::sized(ui::gap(0), 0, 0);
  return ui::named(
      ui::row({ui::icon("calendar", 12, AppColors::textTertiary()),
               ui::expanded(ui::text(*text, AppTextStyle::text12Regular().textTertiary(),
                                     {.maxLines = 1, .ellipsis = true, .wrap = false}))},
              {.spacing = 4, .cross = ui::CrossAxis::center}),
      "bi-data-date");
}

Gtk::Widget* tierBadge(const std::string& label, Color color) {
  return ui::box(ui::text(label, AppTextStyle().size(10).semiBold().color(color),
                          {.maxLines = 1, .wrap = false}),
                 BoxStyle{.color = color.withOpacityFactor(0.15),
                          .radius = 6,
                          .padding = Insets::symmetric(6, 2),
                          .border = Border{1, color.withOpacityFactor(0.40)}});
}

Gtk::Widget* biInfoBanner(const std::string& message, const std::string& icon) {
  return ui::box(
      ui::row({ui::icon(icon, 16, kAccent),
               ui::expanded(ui::text(message, AppTextStyle::text12Regular().textPrimary()))},
              {.spacing = 8, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = kAccent.withOpacityFactor(0.08),
               .radius = 10,
               .padding = Insets::all(10),
               .border = Border{1, kAccent.withOpacityFactor(0.25)}});
}

}  // namespace veltaro
