#pragma once

// Pieces the strategy lab's pages share: the open flags of their toggles (kept by the page, so a
// reload keeps what the user opened), the toggle itself, the action pill, the deadline row, the
// state cards, the loading and error states, section headers and label-and-value rows.

#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/core/theme/color.h"
#include "app/features/strategies/lab/utils/strategy_row_spec.h"

namespace veltaro {

inline constexpr Color kLabGreen = Color::hex(0x009E72);

// Which toggles are open, by key; held by the page for its life.
using StrategyLabOpen = std::shared_ptr<std::set<std::string>>;

struct StrategyLabToggle {
  StrategyLabOpen open;
  std::string key;
  std::string closedLabel, openLabel;
  std::string icon;  // before the label; empty: none
  int durationMs = 220;
  std::function<Gtk::Widget*()> child;  // built each time it opens
  Gtk::Widget* build() const;
};

// The action's icon and label in its colour on a 12 % tint.
Gtk::Widget* strategyActionPill(const RowAction& action);
// "+1.25%" on a tint of gain or loss; `suffix` follows the percent.
Gtk::Widget* strategyChangeBadge(double changePct, const std::string& suffix = "");
// The deadline's icon and words in its step colour, `right` at the right end (tertiary), and the
// countdown bar under them.
Gtk::Widget* strategyDeadlineRow(std::int64_t days, const std::string& right);
// A large icon in a tinted circle, a centred title and body.
Gtk::Widget* strategyBigStateCard(const std::string& icon, Color color, const std::string& title,
                                  const std::string& body);
// A spinner in the lab's green and `text` under it, placed `top` below the top.
Gtk::Widget* strategyLoadingState(const std::string& text, int top);
// An alert, `title`, the error text and "Try again".
Gtk::Widget* strategyErrorState(const std::string& title, const std::string& error,
                                std::function<void()> onRetry, int top);
// An alert icon and the error text in the loss colour on a faint loss tint.
Gtk::Widget* strategyInlineError(const std::string& error);
// An icon on a tinted square, the title and the line under it.
Gtk::Widget* strategySectionHeader(const std::string& icon, Color color, const std::string& title,
                                   const std::string& line);
// The label at the left (secondary), the value at the right.
Gtk::Widget* strategyDetailRow(const std::string& label, const std::string& value);
// A tinted box with an icon in `color` and the text in the secondary colour.
Gtk::Widget* strategyInfoBox(const std::string& icon, Color color, const std::string& text);
Gtk::Widget* strategyDisclaimer();

}  // namespace veltaro
