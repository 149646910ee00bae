#include "app/features/portfolio/widgets/portfolio_switcher.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>

#include <memory>
#include <string>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio/notifiers/portfolio_notifiers.h"

namespace veltaro {

namespace {}  // namespace

void showCreatePortfolioDialog(ui::BuildContext& ctx) {
  ui::PageHost* host = ctx.host();
  // The name as typed, which the dialog built again on a theme switch shows again.
  auto typed = std::make_shared<std::string>();
  auto opened = std::make_shared<bool>(false);
  host->overlay().showDialog(
      [ctx, host, typed, opened](ui::ModalRef modal) mutable -> Gtk::Widget* {
        auto* entry = Gtk::make_managed<Gtk::Entry>();
        entry->set_placeholder_text("Portfolio name");
        entry->set_max_length(30);
        entry->set_name("portfolio-name");
        entry->set_text(*typed);
        entry->signal_changed().connect([entry, typed] { *typed = entry->get_text(); });
        entry->show();
        auto create = [ctx, host, entry, modal]() mutable {
          std::string name = entry->get_text();
          const auto b = name.find_first_not_of(" \t\r\n");
          if (b == std::string::npos) return;  // an empty name keeps the dialog open
          name = name.substr(b, name.find_last_not_of(" \t\r\n") - b + 1);
          modal.close();
          ctx.notifier(portfoliosProvider)
              .createPortfolio(
                  name, kDefaultPortfolioColor, [ctx, host](Outcome<Portfolio> made) mutable {
                    if (!made.ok()) {
                      SnackBarExtension::showErrorSnackBar(
                          MessageAnchor(host),
                          "Failed to create portfolio: " + describeError(made.error()));
                      return;
                    }
                    ctx.notifier(selectedPortfolioIdProvider).select(made.value().id);
                  });
        };
        entry->signal_activate().connect(create);
        // The field takes the focus as the dialog opens; built again, the dialog keeps it where it
        // was.
        if (!*opened) Glib::signal_idle().connect_once([entry] { entry->grab_focus(); });
        *opened = true;
        return ui::padding(
            ui::column(
                {ui::text("Create Portfolio", AppTextStyle::text16SemiBold().textPrimary()),
                 ui::gap(12), entry, ui::gap(16),
                 ui::row(
                     {ui::spacer(),
                      ui::tap(ui::text("Cancel", AppTextStyle::text14Medium().textSecondary()),
                              [modal] { modal.close(); }, {.name = "cancel-create"}),
                      ui::gap(20),
                      ui::tap(ui::text("Create", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                              create, {.name = "confirm-create"})})}),
            Insets::all(20));
      },
      {.followTheme = true});
}

Gtk::Widget* portfolioSwitcher(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const AppState<PortfolioList>& list = c.watch(portfoliosProvider);
    const std::optional<Portfolio>& selected = c.watch(selectedPortfolioProvider);
    ui::Children chips;
    if (const PortfolioList* portfolios = list.data()) {
      for (const Portfolio& p : *portfolios) {
        const bool on = selected && selected->id == p.id;
        chips.push_back(ui::tap(
            ui::box(ui::text(portfolioShownName(p.name),
                             AppTextStyle::text12SemiBold().color(on ? Color::hex(0xFFFFFF)
                                                                     : AppColors::textPrimary())),
                    BoxStyle{.color = on ? kBrandGreen : AppColors::container(),
                             .radius = 16,
                             .padding = Insets::symmetric(14, 8)}),
            [c, id = p.id]() mutable { c.notifier(selectedPortfolioIdProvider).select(id); },
            {.name = "switch-" + p.name}));
        chips.push_back(ui::gap(8));
      }
    }
    chips.push_back(ui::tap(ui::icon("plus-circle", 24, kBrandGreen),
                            [c]() mutable { showCreatePortfolioDialog(c); },
                            {.name = "new-portfolio"}));
    return ui::box(ui::sized(ui::scroll(ui::row(std::move(chips)), {.horizontal = true}), -1, 40),
                   BoxStyle{.color = AppColors::surface(),
                            .padding = Insets::symmetric(16, 10),
                            .border = Border{1, AppColors::border()}});
  });
}

Gtk::Widget* portfolioListState(ui::BuildContext& ctx, const AppState<std::vector<Portfolio>>& list,
                                const EmptyPortfolios& empty) {
  if (list.isError()) {
    return ui::center(ui::column(
        {ui::center(ui::icon("circle-alert", 40, AppColors::loss())), ui::gap(8),
         ui::text("Error loading portfolios", AppTextStyle::text16SemiBold().textPrimary(),
                  {.align = ui::TextAlign::center}),
         ui::gap(8),
         ui::center(ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kBrandGreen)),
                            [ctx]() mutable { ctx.notifier(portfoliosProvider).refresh(); },
                            {.name = "retry"}))}));
  }
  const std::vector<Portfolio>* portfolios = list.data();
  if (portfolios == nullptr) return ui::center(ui::spinner(24, kBrandGreen));
  if (!portfolios->empty()) return nullptr;
  ui::Children col = {ui::center(ui::icon(empty.icon, 48, AppColors::textTertiary())), ui::gap(10),
                      ui::text(empty.title, AppTextStyle::text18SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::text(empty.text, AppTextStyle::text12Regular().textSecondary(),
                               {.align = ui::TextAlign::center})};
  if (empty.action) {
    col.push_back(ui::gap(12));
    col.push_back(ui::center(empty.action));
  }
  return ui::center(ui::column(std::move(col)));
}

}  // namespace veltaro
