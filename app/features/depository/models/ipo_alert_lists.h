#pragma once

// What the IPO alert page shows: its kind tabs, the open, coming and closed lists of the selected
// kind, and the texts of an issue's card. Everything takes the current instant.

#include <optional>
#include <string>
#include <vector>

#include "app/core/state/app_state.h"
#include "app/features/depository/models/ipo_pipeline_model.h"
#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

enum class IpoAlertTab { ipo, foreign, fpo, right };
inline constexpr IpoAlertTab kIpoAlertTabs[] = {IpoAlertTab::ipo, IpoAlertTab::foreign,
                                                IpoAlertTab::fpo, IpoAlertTab::right};
// "IPO", "Foreign", "FPO", "Right".
std::string ipoAlertTabLabel(IpoAlertTab tab);
// IPO holds the local IPOs too; mutual funds and debentures are on no tab.
bool ipoAlertTabMatches(IpoAlertTab tab, IpoPipelineType type);

// Open issues first, soonest closing first; the others by opening day; undated ones last.
std::vector<IpoPipelineModel> ipoSortActive(std::vector<IpoPipelineModel> records, DateTime now);

struct IpoAlertLists {
  std::vector<IpoPipelineModel> current;
  std::vector<IpoPipelineModel> upcoming;
  std::vector<IpoPipelineModel> closed;
};
IpoAlertLists ipoAlertLists(const std::vector<IpoPipelineModel>& active,
                            const std::vector<IpoPipelineModel>& closed, IpoAlertTab tab,
                            DateTime now);

// "Open", "Closed" or "Upcoming".
std::string ipoStatusLabel(const std::string& status);
// The card's line under the name: "3 days left to apply", "Opens in 2 days", ...
std::string ipoCardSubtitle(const IpoPipelineModel& record, const std::string& status,
                            DateTime now);
// "Oversubscribed by 2.50 times" for 250.
std::string ipoOversubscribedText(double subscriptionPercent);

// The Apply Now button leads to the apply sheet when the user has a MeroShare login (also while
// the list loads or when it failed), else to the saved-logins page.
bool ipoHasMeroShareLogin(const AppState<std::vector<CredentialIndexEntry>>& logins);

}  // namespace veltaro
