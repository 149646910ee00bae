#include "app/features/portfolio_import/pages/apply_history_page.h"

#include <ctime>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/portfolio_import/services/saved_logins.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

std::string dayText(std::int64_t millis) {
  const std::time_t t = static_cast<std::time_t>(millis / 1000);
  const std::tm tm = MarketTime::fields(t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d %b %Y", &tm);
  return buf;
}

Color statusColour(const std::string& status) {
  if (status == "Alloted") return AppColors::gain();
  if (status == "Not Alloted") return AppColors::loss();
  return Color::hex(0xC98F0A);
}

Gtk::Widget* applicationRow(const ApplyStatus& a) {
  const Color c = statusColour(a.status);
  return ui::padding(
      ui::row({ui::expanded(ui::column(
                   {ui::text(a.companyName.empty() ? a.scrip : a.companyName,
                             AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
                    ui::text(a.scrip + " \u00B7 " + a.shareType + " \u00B7 " +
                                 std::to_string(static_cast<long long>(a.appliedKitta)) +
                                 " kitta \u00B7 " + dayText(a.appliedDateMillis),
                             AppTextStyle::text12Regular().textTertiary())})),
               ui::box(ui::text(a.status, AppTextStyle::text12SemiBold().color(c)),
                       BoxStyle{.color = c.withOpacityFactor(0.12),
                                .radius = 10,
                                .padding = Insets::symmetric(10, 4)})}),
      Insets::symmetric(0, 8));
}

}  // namespace

void ApplyHistoryPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  load();
}

bool ApplyHistoryPage::refresh() {
  load();
  return true;
}

void ApplyHistoryPage::load() {
  if (container_ == nullptr) return;
  const int generation = ++generation_;
  setState([this] {
    loading_ = true;
    error_.reset();
  });
  auto alive = lifetime();
  auto statuses = container_->read(applyStatusRepositoryProvider);
  readMeroShareLogins(container_->read(credentialsRepositoryProvider), [this, alive, generation,
                                                                        statuses](auto logins) {
    if (!alive.alive() || generation != generation_) return;
    if (!logins.ok()) {
      setState([this] {
        loading_ = false;
        error_ = "Could not read your saved logins.";
      });
      return;
    }
    setState([this, &logins] {
      loading_ = false;
      accounts_.clear();
      for (const auto& login : logins.value()) {
        accounts_.push_back({login->label.empty() ? "MeroShare login" : login->label, {}, {}});
      }
    });
    for (std::size_t i = 0; i < logins.value().size(); ++i) {
      statuses->refresh(*logins.value()[i],
                        [this, alive, generation, i](Outcome<std::vector<ApplyStatus>> r) {
                          if (!alive.alive() || generation != generation_ || i >= accounts_.size())
                            return;
                          setState([this, i, &r] {
                            if (r.ok()) {
                              accounts_[i].applications = r.value();
                            } else {
                              accounts_[i].error = "Could not refresh: " + describeError(r.error());
                            }
                          });
                        });
    }
  });
}

Gtk::Widget* ApplyHistoryPage::buildPhone(ui::BuildContext& /*ctx*/) {
  ui::Children col;
  if (loading_) {
    col.push_back(ui::center(ui::spinner(24, kBrandGreen)));
  } else if (error_) {
    col.push_back(ui::text(*error_, AppTextStyle::text14Regular().loss()));
  } else if (accounts_.empty()) {
    col.push_back(ui::center(ui::column(
        {ui::center(ui::icon("history", 40, AppColors::textTertiary())), ui::gap(10),
         ui::text("No MeroShare login saved", AppTextStyle::text16SemiBold().textPrimary(),
                  {.align = ui::TextAlign::center}),
         ui::text("Save a MeroShare login to see your IPO applications here.",
                  AppTextStyle::text12Regular().textSecondary(), {.align = ui::TextAlign::center}),
         ui::gap(12),
         ui::center(ui::tap(
             ui::box(ui::text("Add a login",
                              AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF))),
                     BoxStyle{
                         .color = kBrandGreen, .radius = 10, .padding = Insets::symmetric(18, 10)}),
             [] { router().push("/credentials"); }, {.name = "add-login"}))})));
  }
  for (const Account& a : accounts_) {
    ui::Children rows = {ui::text(a.label, AppTextStyle::text16SemiBold().textPrimary())};
    if (a.error) {
      rows.push_back(ui::text(*a.error, AppTextStyle::text12Regular().loss(), {.wrap = true}));
    } else if (!a.applications) {
      rows.push_back(ui::padding(ui::spinner(16, kBrandGreen), Insets::all(8)));
    } else if (a.applications->empty()) {
      rows.push_back(ui::text("No applications yet", AppTextStyle::text12Regular().textTertiary()));
    } else {
      for (std::size_t i = 0; i < a.applications->size(); ++i) {
        if (i > 0) rows.push_back(ui::divider());
        rows.push_back(applicationRow((*a.applications)[i]));
      }
    }
    col.push_back(
        ui::box(ui::column(std::move(rows)), BoxStyle{.color = AppColors::card(),
                                                      .radius = 14,
                                                      .padding = Insets::all(14),
                                                      .border = Border{1, AppColors::border()}}));
    col.push_back(ui::gap(12));
  }
  return ui::box(
      ui::column(
          {customAppBar({.title = "Apply History", .subtitle = "Your IPO applications"}),
           ui::expanded(ui::scroll(ui::padding(ui::column(std::move(col)), Insets::all(16))))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
