#include "app/features/depository/pages/ipo_result_page.h"

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/repositories/ipo_result_repository.h"
#include "app/features/depository/services/ipo_company_cache.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/depository/widgets/credential_sheets.h"
#include "app/features/depository/widgets/ipo_share_card.h"
#include "app/features/market/utils/home_share.h"

namespace veltaro {

namespace {

std::string outcomeText(const IpoCheckResult& r) {
  if (!r.outcome) return "Not checked";
  switch (*r.outcome) {
    case IpoCheckOutcome::allotted:
      return r.allottedUnits ? "Allotted " + std::to_string(*r.allottedUnits) + " units"
                             : "Allotted";
    case IpoCheckOutcome::notAllotted:
      return "Not allotted";
    case IpoCheckOutcome::checkFailed:
      return "Couldn't check";
  }
  return "";
}

}  // namespace

std::vector<IpoShareEntry> IpoResultPage::finishedEntries() const {
  return ipoFinishedEntries(savedBoids_, [this](const std::string& credId) {
    auto it = results_.find(credId);
    return it == results_.end() ? nullptr : &it->second;
  });
}

const IpoCdscCompany* IpoResultPage::selectedCompany() const {
  if (!selectedId_) return nullptr;
  for (const auto& c : companies_)
    if (c.id == *selectedId_) return &c;
  return nullptr;
}

void IpoResultPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (auto cached = IpoCompanyCache::read(); cached && !cached->empty()) {
    companies_ = std::move(*cached);
    selectedId_ = companies_.front().id;
  }
  loadSavedBoids();
  loadCompanies();
}

bool IpoResultPage::refresh() {
  if (container_ == nullptr) return false;
  loadCompanies();
  loadSavedBoids();
  return true;
}

void IpoResultPage::loadCompanies() {
  setState([this] {
    boot_ = BootState::loadingWebview;
    companiesError_.clear();
  });
  container_->read(ipoResultRepositoryProvider)
      ->listCompanies([this, alive = lifetime()](Outcome<std::vector<IpoCdscCompany>> list) {
        if (!alive.alive() || !mounted()) return;
        setState([this, &list] {
          if (!list.ok()) {
            boot_ = BootState::failed;
            companiesError_ = extractCallableMessage(errorTextForm(list.error()));
            return;
          }
          boot_ = BootState::ready;
          companies_ = std::move(list).value();
          if (!selectedCompany()) {
            selectedId_.reset();
            if (!companies_.empty()) selectedId_ = companies_.front().id;
          }
        });
      });
}

void IpoResultPage::loadSavedBoids() {
  setState([this] { loadingSavedBoids_ = true; });
  auto repository = container_->read(credentialsRepositoryProvider);
  auto failed = [this, alive = lifetime()](const std::exception_ptr& error) {
    if (!alive.alive() || !mounted()) return;
    setState([this] { loadingSavedBoids_ = false; });
    AppLogger::e("Failed to load saved BOIDs", error);
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                         "Couldn't load your saved accounts.");
  };
  repository->migrateLegacyBoidsOnce([this, alive = lifetime(), repository,
                                      failed](Outcome<void> migrated) {
    if (!migrated.ok()) return failed(migrated.error());
    repository->listByType(CredentialType::boid, [this, alive, repository, failed](
                                                     Outcome<std::vector<CredentialIndexEntry>> e) {
      if (!e.ok()) return failed(e.error());
      auto ids = std::make_shared<std::vector<std::string>>();
      for (const auto& entry : e.value()) ids->push_back(entry.credId);
      auto boids = std::make_shared<std::vector<IpoBoidModel>>();
      auto step = std::make_shared<std::function<void(std::size_t)>>();
      *step = [this, alive, repository, failed, ids, boids, step](std::size_t i) {
        if (!alive.alive() || !mounted()) {
          *step = nullptr;
          return;
        }
        if (i == ids->size()) {
          setState([this, boids] {
            savedBoids_ = std::move(*boids);
            loadingSavedBoids_ = false;
          });
          *step = nullptr;
          return;
        }
        repository->get((*ids)[i],
                        [step, boids, failed, i](Outcome<std::shared_ptr<StoredCredential>> r) {
                          if (!r.ok()) {
                            failed(r.error());
                            *step = nullptr;
                            return;
                          }
                          if (auto b = std::dynamic_pointer_cast<BoidCredential>(r.value()))
                            boids->push_back({b->credId, b->label, b->boid});
                          if (*step) (*step)(i + 1);
                        });
      };
      (*step)(0);
    });
  });
}

void IpoResultPage::openBoidSheet(std::optional<IpoBoidModel> existing) {
  if (container_ == nullptr) return;
  ui::Haptics::selectionClick();
  auto open = [this](std::shared_ptr<const BoidCredential> record) {
    showBoidSheet(host(), *container_, std::move(record),
                  [this, alive = lifetime()](std::optional<bool> saved) {
                    if (alive.alive() && mounted() && saved == true) loadSavedBoids();
                  });
  };
  if (!existing) return open(nullptr);
  container_->read(credentialsRepositoryProvider)
      ->get(existing->credId,
            [this, open, alive = lifetime()](Outcome<std::shared_ptr<StoredCredential>> record) {
              if (!alive.alive() || !mounted()) return;
              auto boid = record.ok()
                              ? std::dynamic_pointer_cast<const BoidCredential>(record.value())
                              : nullptr;
              if (!boid) {
                SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                                     "Couldn't load your saved accounts.");
                return;
              }
              open(boid);
            });
}

void IpoResultPage::checkAll() {
  if (!selectedCompany() || savedBoids_.empty() || checking_) return;
  ui::Haptics::mediumImpact();
  const int generation = ++checkGeneration_;
  setState([this] {
    checking_ = true;
    results_.clear();
    for (const auto& b : savedBoids_) results_[b.credId] = IpoCheckResult{};
  });
  checkNext(0, generation);
}

// One BOID at a time, in the saved order; a new check or another issue drops the rest.
void IpoResultPage::checkNext(std::size_t index, int generation) {
  if (generation != checkGeneration_) return;
  const IpoCdscCompany* company = selectedCompany();
  if (index >= savedBoids_.size() || company == nullptr) {
    setState([this] { checking_ = false; });
    return;
  }
  const IpoBoidModel boid = savedBoids_[index];
  setState([this, &boid] { results_[boid.credId].status = IpoCheckStatus::checking; });
  container_->read(ipoResultRepositoryProvider)
      ->check(company->id, boid.boid,
              [this, alive = lifetime(), generation, index, id = boid.credId](IpoCheckResult r) {
                if (!alive.alive() || !mounted() || generation != checkGeneration_) return;
                setState([this, &r, &id] { results_[id] = r; });
                checkNext(index + 1, generation);
              });
}

Gtk::Widget* IpoResultPage::companyPicker() {
  ui::Children chips;
  for (const auto& c : companies_) {
    const bool selected = selectedId_ && *selectedId_ == c.id;
    const std::string label = (c.scrip.empty() ? std::string() : c.scrip + " \u00B7 ") + c.name;
    const int id = c.id;
    chips.push_back(ui::tap(
        ui::box(ui::text(label,
                         (selected ? AppTextStyle::text12SemiBold().color(kKitGreen)
                                   : AppTextStyle::text12Medium().textSecondary()),
                         {.maxLines = 1}),
                BoxStyle{.color = selected ? kKitGreen.withOpacityFactor(0.12) : AppColors::card(),
                         .radius = 16,
                         .padding = Insets::symmetric(12, 6),
                         .border = Border{1, selected ? kKitGreen.withOpacityFactor(0.5)
                                                      : AppColors::border()}}),
        [this, id] {
          ui::Haptics::selectionClick();
          setState([this, id] {
            selectedId_ = id;
            ++checkGeneration_;
            checking_ = false;
            results_.clear();
          });
        },
        {.name = "company-" + std::to_string(id)}));
  }
  ui::Children col = {ui::text("Issue", AppTextStyle::text13SemiBold().textPrimary())};
  if (boot_ == BootState::loadingWebview && companies_.empty()) {
    col.push_back(
        ui::row({ui::spinner(16, kKitGreen),
                 ui::text("Loading issues\u2026", AppTextStyle::text12Regular().textSecondary())},
                {.spacing = 8}));
  } else if (companies_.empty()) {
    col.push_back(ui::text(boot_ == BootState::failed
                               ? "Could not load the issues: " + companiesError_
                               : "No issue has results yet.",
                           AppTextStyle::text12Regular().textSecondary()));
  } else {
    col.push_back(ui::wrap(chips, {.spacing = 8, .runSpacing = 8}));
  }
  if (boot_ == BootState::failed) {
    col.push_back(softButton(
        "Retry", [this] { loadCompanies(); }, "refresh-cw", kKitGreen));
  }
  if (const IpoCdscCompany* c = selectedCompany(); c && !c->isFileUploaded) {
    col.push_back(ui::text("The result of this issue is not published yet.",
                           AppTextStyle::text12Regular().color(kKitAmber)));
  }
  return ui::column(col, {.spacing = 8});
}

Gtk::Widget* IpoResultPage::boidRow(const IpoBoidModel& b) {
  ui::Children trailing;
  auto it = results_.find(b.credId);
  if (it != results_.end()) {
    const IpoCheckResult& r = it->second;
    if (r.status == IpoCheckStatus::checking) {
      trailing.push_back(ui::spinner(16, kKitGreen));
    } else if (r.status == IpoCheckStatus::done && r.outcome) {
      ui::Children status = {ui::text(
          outcomeText(r), AppTextStyle::text13SemiBold().color(ipoOutcomeColor(*r.outcome)),
          {.align = ui::TextAlign::end})};
      if (r.message) {
        status.push_back(ui::text(*r.message, AppTextStyle::text11Regular().textTertiary(),
                                  {.maxLines = 2, .align = ui::TextAlign::end}));
      }
      trailing.push_back(ui::sized(ui::column(status, {.spacing = 2}), 220, -1));
    } else {
      trailing.push_back(ui::text("Waiting", AppTextStyle::text12Regular().textTertiary()));
    }
  }
  const IpoBoidModel model = b;
  ui::Children line = {
      ui::icon("id-card", 20, kKitBlue),
      ui::expanded(ui::column(
          {ui::text(b.label, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
           ui::text(maskBoid(b.boid), AppTextStyle::text12Regular().textSecondary())},
          {.spacing = 2}))};
  for (Gtk::Widget* w : trailing) line.push_back(w);
  return pressableCard(
      ui::box(ui::row(line, {.spacing = 12, .cross = ui::CrossAxis::center}),
              BoxStyle{.color = AppColors::card(),
                       .radius = 14,
                       .padding = Insets::symmetric(14, 12),
                       .border = Border{1, AppColors::border()}}),
      [this, model] { openBoidSheet(model); }, {}, "boid-" + b.credId);
}

Gtk::Widget* IpoResultPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  const auto finished = finishedEntries();
  const IpoCdscCompany* company = selectedCompany();
  const bool shareable = company != nullptr && !finished.empty();
  std::vector<Gtk::Widget*> actions;
  if (shareable) actions.push_back(brandedShareButton("Share", false));
  actions.push_back(ui::tap(
      ui::padding(ui::icon("user-plus", 20, AppColors::textPrimary()), Insets::all(8)),
      [this] { openBoidSheet(std::nullopt); }, {.tooltip = "Add account", .name = "add-account"}));

  ui::Children col = {companyPicker(), ui::gap(6),
                      ui::text("Saved BOIDs", AppTextStyle::text13SemiBold().textPrimary())};
  if (loadingSavedBoids_ && savedBoids_.empty()) {
    col.push_back(ui::padding(ui::center(ui::spinner(24, kKitGreen)), Insets::all(20)));
  } else if (savedBoids_.empty()) {
    col.push_back(ui::box(
        ui::column(
            {ui::center(ui::icon("id-card", 32, AppColors::textTertiary())),
             ui::text("No BOIDs saved yet", AppTextStyle::text14SemiBold().textPrimary(),
                      {.align = ui::TextAlign::center}),
             ui::text("Add the 16-digit BOIDs whose results you want to check.",
                      AppTextStyle::text12Regular().textSecondary(),
                      {.align = ui::TextAlign::center}),
             ui::center(softButton(
                 "Add account", [this] { openBoidSheet(std::nullopt); }, "plus", kKitGreen))},
            {.spacing = 8}),
        BoxStyle{.color = AppColors::card(),
                 .radius = 14,
                 .padding = Insets::all(20),
                 .border = Border{1, AppColors::border()}}));
  } else {
    for (const auto& b : savedBoids_) col.push_back(boidRow(b));
    const bool canCheck = company != nullptr && company->isFileUploaded && !checking_;
    col.push_back(bigCtaButton({.label = "Check results",
                                .loadingLabel = "Checking\u2026",
                                .icon = "search-check",
                                .onPressed = [this] { checkAll(); },
                                .loading = checking_,
                                .enabled = canCheck,
                                .name = "check-results"}));
  }
  Gtk::Widget* bar = customAppBar({.title = "IPO Result", .actions = actions});
  if (shareable) {
    // The bar's share button shares through this scope.
    const std::string companyName = company->name;
    const std::string scrip = company->scrip;
    auto* scope = BrandedShareScope::create({
        .withFrame = false,
        .cacheKey = ipoShareCacheKey(company->id, finished),
        .child = bar,
        .prewarmEnabled = false,
        .shareChild = [companyName, finished,
                       scrip] { return ipoShareCardBatch(companyName, finished, scrip); },
        .brandName = "Veltaro",
        .title = scrip.empty() ? std::string("IPO results") : scrip + " IPO results",
        .siteUrl = kProductWebAddress,
        .shareText = ipoShareCaption(scrip, finished),
        .captureWidth = kIpoShareCardWidth,
    });
    bar = scope->widget();
  }
  return ui::box(
      ui::column({bar, ui::expanded(ui::scroll(ui::align(
                           ui::sized(ui::padding(ui::column(col, {.spacing = 10}), Insets::all(16)),
                                     760, -1),
                           ui::Alignment::topCenter)))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
