#pragma once

// The EMA 9/30 scanner's one state holder, alive as long as the app: the signal filter (applied
// on the held reply), the sector and trading day the scan asks for, the sectors offered and the
// last reply. A full load asks for the scan and the sector list together; a change of day scans
// again at once, a change of sector 280 ms after the last one. Only the newest scan's reply
// lands, and a failure keeps the reply shown.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/core/state/timer_source.h"
#include "app/features/ema_scanner/models/ema_scanner_models.h"
#include "app/features/ema_scanner/repositories/ema_scanner_repository.h"
#include "app/features/smc/notifiers/smc_candles.h"

namespace veltaro::ema_scanner {

// The failure's text form without a leading "Exception: ".
std::string emaErrorText(const std::exception_ptr& error);

struct EmaScannerState {
  EmaSignalFilter filter = EmaSignalFilter::all;
  std::optional<std::string> sector;
  std::optional<Day> date;
  std::vector<std::string> sectors;
  std::optional<EmaScannerResponse> response;
  // When the shown response arrived (a failed refresh keeps it).
  std::optional<std::chrono::system_clock::time_point> lastUpdated;
  bool isLoading = true;
  bool isRescanning = false;
  std::optional<std::string> error;

  // The reply's rows for the filter; none without a reply.
  std::vector<EmaScannerRow> visibleRows() const;
  EmaSignalCounts counts() const { return response ? response->counts : EmaSignalCounts{}; }
  bool operator==(const EmaScannerState&) const = default;
};

class EmaScannerNotifier : public Notifier<EmaScannerState> {
 public:
  static constexpr std::chrono::milliseconds kSectorDelay{280};

  EmaScannerState build() override;

  // The scan and the sector list; `finished` runs once the state is written (or the load is
  // dropped).
  void load(std::function<void()> finished = {});
  void refresh(std::function<void()> finished = {}) { load(std::move(finished)); }
  void setFilter(EmaSignalFilter filter);
  // The selected sector again clears it.
  void setSector(std::optional<std::string> sector);
  void setDate(std::optional<Day> day);

 private:
  void rescan();
  void update(const std::function<void(EmaScannerState&)>& change);

  Timer sectorTimer_;
  RequestGeneration scans_;
};

// The daily candles of the EMA chart: the last 90 daily bars, kept three minutes from the first
// read (the smart-money charts' loader, which asks for exactly these).
inline const auto& emaCandleProvider = smcCandleProvider;

extern const NotifierProvider<EmaScannerNotifier> emaScannerProvider;

}  // namespace veltaro::ema_scanner
