/*
 * Turns the live portfolio data into share cards and stores the user's one-time consent to show
 * amounts. A request enters shareablePortfolioProvider, which fills the common fields, watches the
 * inputs of the requested kind and hands them to ShareableBuilder, or yields none when those
 * inputs are empty. availableShareWidgetsProvider asks the same provider which kinds have a card.
 * The consent helpers read and write one key in the metadata box and handle a box that is not
 * open.
 */
#include "app/features/portfolio_v3/notifiers/pv3_share_providers.h"

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/utils/text.h"
#include "app/features/portfolio/models/portfolio_models.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_price_providers.h"
#include "app/features/portfolio_v3/utils/pv3_format.h"

namespace veltaro {

namespace {

using SectorLookup = ShareableBuilder::SectorLookup;

// Two lookup functions cannot be compared for equality, so listeners are told after each rebuild
// instead of only when the value differs.
const Provider<SectorLookup, Notify::always> sectorLookupProvider(
    "sectorLookupProvider", [](Ref& ref) {
      // The returned function shares ownership of this copy, so it stays usable after the
      // provider's own list changes.
      auto sectors = std::make_shared<std::vector<std::pair<std::string, std::string>>>(
          ref.watch(symbolSectorMapProvider));
      return SectorLookup([sectors](const std::string& symbol) {
        for (const auto& [s, sector] : *sectors) {
          // The scan stops at the first match, so a symbol listed twice gets the sector of its
          // first entry.
          if (s == symbol) return sector;
        }
        return std::string();
      });
    });

}  // namespace

const ProviderFamily<std::optional<ShareablePortfolio>, ShareableRequest>
    shareablePortfolioProvider(
        "shareablePortfolioProvider",
        [](Ref& ref, const ShareableRequest& request) -> std::optional<ShareablePortfolio> {
          ShareableBuilder::Common common;
          common.privacy = request.privacy;
          common.sectorOf = ref.watch(sectorLookupProvider);
          common.asOf = DateTime::now();
          if (const auto& active = ref.watch(activePortfolioProvider)) {
            if (!trimmed(active->name).empty()) {
              common.portfolioName = Pv3Format::titleCase(active->name);
            }
          }
          // Inputs are watched inside the cases, so a card depends on its own kind's data; a
          // change in risk does not rebuild the overview card.
          switch (request.kind) {
            case ShareWidget::overview: {
              const std::vector<Holding>& holdings = ref.watch(holdingsProvider);
              const PortfolioTotals& totals = ref.watch(portfolioTotalsProvider);
              bool anyOpen = false;
              for (const Holding& h : holdings) anyOpen = anyOpen || h.isOpen();
              // One open holding is enough. A portfolio whose stocks are all sold gets no overview
              // card, although its holdings list is not empty.
              if (!anyOpen) return std::nullopt;
              return ShareableBuilder::overview(common, holdings, totals,
                                                common.asOf.microsecondsSinceEpoch);
            }
            case ShareWidget::concentration:
            case ShareWidget::contribution: {
              const PortfolioAnalysis& analysis = ref.watch(portfolioAnalysisProvider);
              if (analysis.holdingCount == 0) return std::nullopt;
              return request.kind == ShareWidget::concentration
                         ? ShareableBuilder::concentration(common, analysis)
                         : ShareableBuilder::contribution(common, analysis);
            }
            case ShareWidget::risk: {
              const RiskAnalysis& risk = ref.watch(riskAnalysisProvider);
              if (risk.holdings.empty()) return std::nullopt;
              return ShareableBuilder::risk(common, risk);
            }
          }
          return std::nullopt;
        });

const Provider<std::vector<ShareWidget>> availableShareWidgetsProvider(
    "availableShareWidgetsProvider", [](Ref& ref) {
      std::vector<ShareWidget> kinds = {ShareWidget::overview};
      for (ShareWidget kind :
           {ShareWidget::concentration, ShareWidget::contribution, ShareWidget::risk}) {
        // The emptiness checks above ignore privacy, so asking at one level settles it for the
        // others.
        if (ref.watch(shareablePortfolioProvider({kind, SharePrivacy::percentOnly}))) {
          kinds.push_back(kind);
        }
      }
      return kinds;
    });

bool SharePrivacyPrefs::hasAcknowledged() {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) return false;
  std::optional<nlohmann::json> stored = box->get(kKey);
  // The type is checked before get, which throws on a value that is not a boolean; a missing or
  // odd value counts as not agreed.
  return stored && stored->is_boolean() && stored->get<bool>();
}

void SharePrivacyPrefs::setAcknowledged(std::function<void(Outcome<void>)> done) {
  std::shared_ptr<Box> box = BoxCacheService::metadataBox();
  if (!box) {
    // The failure is posted rather than called directly, so done does not run before this function
    // has returned.
    postToMainLoop([done] {
      done(Outcome<void>::failure(
          std::make_exception_ptr(std::runtime_error("The local store is not open"))));
    });
    return;
  }
  box->put(kKey, true, std::move(done));
}

std::string shareWidgetLabel(ShareWidget kind) {
  switch (kind) {
    case ShareWidget::overview:
      return "Overview";
    case ShareWidget::concentration:
      return "Concentration";
    case ShareWidget::contribution:
      return "Profit sources";
    case ShareWidget::risk:
      return "Risk";
  }
  return "";
}

}  // namespace veltaro
