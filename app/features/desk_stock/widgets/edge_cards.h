#pragma once

// The cards of the Technical Edge tab, each built from one read of the signals record. A card
// whose read has nothing to show returns null (builders skip a null child).

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/features/signals/models/stock_signals.h"

namespace veltaro::technicals {

// A titled card: a brand-green icon badge, the title and the body.
Gtk::Widget* edgeSection(const std::string& icon, const std::string& title, Gtk::Widget* child);

Gtk::Widget* summaryHeader(const StockSignals& s);
// `unfolded` holds whether the votes are shown; the tab keeps it across rebuilds of the card
// with new figures (none starts folded and is forgotten with the card).
Gtk::Widget* edgeVerdictCard(const TechnicalSummary& t, std::shared_ptr<bool> unfolded = nullptr);
Gtk::Widget* capitalizationStrip(const Capitalization& c);
Gtk::Widget* edgeLiveCard(const LiveRead& live);
// The three-month price line with the proof levels; watches the price series.
Gtk::Widget* proofChartCard(const ui::BuildContext& ctx, const StockSignals& s);
Gtk::Widget* edgeIndicatorGrid(const std::optional<RsiRead>& rsi,
                               const std::optional<MacdRead>& macd,
                               const std::optional<BollingerRead>& bollinger,
                               const std::optional<EmaRead>& ema,
                               const std::optional<LiveRead>& live,
                               const std::optional<IndicatorSeries>& series);
Gtk::Widget* lastCandleDiagram(const LastCandle& c);
Gtk::Widget* edgeCandlestickList(const std::vector<CandlestickHit>& hits);
Gtk::Widget* edgeLevelsCard(const StockSignals& s);
Gtk::Widget* edgeVolumeCard(const std::optional<PvaRow>& pva,
                            const std::optional<VolumeEval>& volume);
Gtk::Widget* dowSection(DowKind kind, const std::vector<DowRow>& rows);
Gtk::Widget* edgeSeasonalityCard(const SeasonalityBrief& brief, const std::string& symbol,
                                 std::function<void()> openSeasonality);
Gtk::Widget* edgePredictCard(const CandlePredict& p);
// The card rendered into the shared image; reads the price series the tab already holds.
Gtk::Widget* shareCard(ProviderContainer& container, const StockSignals& s);

}  // namespace veltaro::technicals
