#include "app/features/depository/models/ipo_alert_lists.h"

#include <algorithm>

#include "app/core/utils/plain_number.h"

namespace veltaro {

std::string ipoAlertTabLabel(IpoAlertTab tab) {
  switch (tab) {
    case IpoAlertTab::ipo:
      return "IPO";
    case IpoAlertTab::foreign:
      return "Foreign";
    case IpoAlertTab::fpo:
      return "FPO";
    case IpoAlertTab::right:
      return "Right";
  }
  return "IPO";
}

bool ipoAlertTabMatches(IpoAlertTab tab, IpoPipelineType type) {
  switch (tab) {
    case IpoAlertTab::ipo:
      return type == IpoPipelineType::ipo || type == IpoPipelineType::ipoLocal;
    case IpoAlertTab::foreign:
      return type == IpoPipelineType::ipoForeignEmployee;
    case IpoAlertTab::fpo:
      return type == IpoPipelineType::fpo;
    case IpoAlertTab::right:
      return type == IpoPipelineType::rightShare;
  }
  return false;
}

std::vector<IpoPipelineModel> ipoSortActive(std::vector<IpoPipelineModel> records, DateTime now) {
  auto key = [now](const IpoPipelineModel& m) {
    return m.computedStatus(now) == "open" ? m.closingDate : m.openingDate;
  };
  std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
    const bool ao = a.computedStatus(now) == "open";
    const bool bo = b.computedStatus(now) == "open";
    if (ao != bo) return ao;
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka && kb) return ka->microsecondsSinceEpoch < kb->microsecondsSinceEpoch;
    return ka.has_value() && !kb.has_value();
  });
  return records;
}

IpoAlertLists ipoAlertLists(const std::vector<IpoPipelineModel>& active,
                            const std::vector<IpoPipelineModel>& closed, IpoAlertTab tab,
                            DateTime now) {
  std::vector<IpoPipelineModel> mine;
  for (const auto& m : active)
    if (ipoAlertTabMatches(tab, m.type)) mine.push_back(m);
  IpoAlertLists lists;
  for (auto& m : ipoSortActive(std::move(mine), now)) {
    const std::string status = m.computedStatus(now);
    if (status == "open") {
      lists.current.push_back(std::move(m));
    } else if (status == "upcoming") {
      lists.upcoming.push_back(std::move(m));
    }
  }
  for (const auto& m : closed)
    if (ipoAlertTabMatches(tab, m.type)) lists.closed.push_back(m);
  return lists;
}

std::string ipoStatusLabel(const std::string& status) {
  if (status == "open") return "Open";
  if (status == "closed") return "Closed";
  return "Upcoming";
}

std::string ipoCardSubtitle(const IpoPipelineModel& m, const std::string& status, DateTime now) {
  if (status == "open") {
    if (!m.closingDate) return "Open now";
    const auto n = m.daysLeft(now);
    return n > 0 ? std::to_string(n) + " days left to apply" : "Closes today";
  }
  if (status == "closed") {
    if (!m.closingDate) return "Closed";
    const auto n = m.daysSinceClose(now);
    return n > 0 ? "Closed " + std::to_string(n) + " days ago" : "Closed today";
  }
  if (!m.openingDate) return "Date not fixed yet";
  const auto n = m.daysToOpen(now);
  return n > 0 ? "Opens in " + std::to_string(n) + " days" : "Opens today";
}

std::string ipoOversubscribedText(double subscriptionPercent) {
  return "Oversubscribed by " + plainFixed(subscriptionPercent / 100.0, 2) + " times";
}

bool ipoHasMeroShareLogin(const AppState<std::vector<CredentialIndexEntry>>& logins) {
  const auto* list = logins.data();
  if (list == nullptr) return true;
  return std::any_of(list->begin(), list->end(),
                     [](const auto& e) { return e.type == CredentialType::meroShare; });
}

}  // namespace veltaro
