#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/portfolio_v3/models/shareable_portfolio.h"

namespace veltaro {

// Which card at which privacy level.
struct ShareableRequest {
  ShareWidget kind = ShareWidget::overview;
  SharePrivacy privacy = SharePrivacy::percentOnly;

  bool operator==(const ShareableRequest&) const = default;
  bool operator<(const ShareableRequest& other) const {
    return kind != other.kind ? kind < other.kind : privacy < other.privacy;
  }
};

// The card of the active portfolio for a request; none when that card has nothing to show.
extern const ProviderFamily<std::optional<ShareablePortfolio>, ShareableRequest>
    shareablePortfolioProvider;
// The kinds offered: the overview always, then each other kind that has data.
extern const Provider<std::vector<ShareWidget>> availableShareWidgetsProvider;

// The one stored choice of the share feature: the user agreed once to show rupee amounts.
struct SharePrivacyPrefs {
  static constexpr const char* kKey = "pv3_share_amounts_acknowledged";
  static bool hasAcknowledged();
  static void setAcknowledged(std::function<void(Outcome<void>)> done);
};

std::string shareWidgetLabel(ShareWidget kind);

}  // namespace veltaro
