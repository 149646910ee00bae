#pragma once

// The dividend leaderboard (`/dividend-leaderboard`): stocks ranked by the dividend of one fiscal
// year, by total percent or by yield, from `dividendLeaderboardProvider`; a card opens into its
// details and recent history. One card is open at a time; choosing a year or a sort closes it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/animated_size.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace veltaro {

class DeskDividendLeaderboardPage;

class DividendLeaderboardPage : public ui::Page {
 public:
  DividendLeaderboardPage();
  ~DividendLeaderboardPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout: the discovery frame's leaderboard.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

 private:
  ProviderContainer* container_ = nullptr;
  ui::Observable<std::optional<std::string>> expanded_;
  // Kept across the page's rebuilds: each card's height, so it grows or shrinks from there, and
  // each year chip's move between its looks.
  std::map<std::string, std::shared_ptr<ui::SizeMemory>> cardHeights_;
  std::map<std::string, std::shared_ptr<ui::CarriedTween>> chipLooks_;
  std::unique_ptr<DeskDividendLeaderboardPage> desk_;
};

}  // namespace veltaro
