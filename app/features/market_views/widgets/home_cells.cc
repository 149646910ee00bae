/*
 * Builds table cells and headings for stocks, and lets a stock cell already on screen take on
 * another stock in place. The stock cell's update finds its widgets by their position in the row
 * that build made, so the two must keep the same order of children. Its shows method sums up what
 * is displayed as one string, and number cells leave all of this to the figure cell they create.
 */
#include "app/features/market_views/widgets/home_cells.h"

#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/figure_label.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_columns_box.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/desk_kit/widgets/desk_table.h"

namespace veltaro {

namespace {

std::string trimmedName(const std::optional<std::string>& name) {
  // A missing or blank name gives an empty string, and the cell then has no second line. For " ab
  // " the first index is 1 and the last 2, so 2 - 1 + 1 = 2 characters are kept.
  if (!name) return {};
  const auto a = name->find_first_not_of(" \t\n");
  if (a == std::string::npos) return {};
  return name->substr(a, name->find_last_not_of(" \t\n") - a + 1);
}

}  // namespace

Gtk::Widget* HomeSymbolCell::build() const {
  const DeskPalette& p = DeskPalette::of();
  // Figures in the width their column gives: a row that shows another stock redraws its texts
  // and its badge, and lays nothing out.
  Gtk::Widget* symbolText = ui::placedText(symbol, DeskText::title(p).size(13));
  deskSymbolText(*symbolText);
  ui::Children lines{symbolText};
  const std::string trimmed = trimmedName(name);
  if (!trimmed.empty()) lines.push_back(ui::placedText(trimmed, DeskText::caption(p)));
  auto* texts = ui::column(lines);
  texts->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Widget* cell = ui::row({DeskSymbolBadge{.symbol = symbol, .size = badgeSize}.build(),
                               ui::gap(10), ui::expanded(texts)});
  deskFillsColumn(*cell);
  return cell;
}

std::string HomeSymbolCell::shows() const {
  // The theme letter is part of the string because build takes its text styles from the current
  // palette.
  return symbol + "|" + trimmedName(name) + "|" + std::to_string(badgeSize) +
         (DeskPalette::of().isDark ? "d" : "l");
}

bool HomeSymbolCell::update(Gtk::Widget& shown) const {
  const auto parts = deskChildren(shown);
  // The row holds the badge, the gap and the text column, so part 0 is the badge and part 2 the
  // texts. Any other count is refused.
  if (parts.size() != 3) return false;
  std::vector<std::string> texts{symbol};
  if (const std::string trimmed = trimmedName(name); !trimmed.empty()) texts.push_back(trimmed);
  return deskSetTexts(*parts[2], texts) &&
         DeskSymbolBadge{.symbol = symbol, .size = badgeSize}.update(*parts[0]);
}

DeskFigureCell HomeNum::figure() const {
  const DeskPalette& p = DeskPalette::of();
  return {.text = text,
          .style = small ? DeskText::numberSmall(p, color) : DeskText::number(p, color),
          .options = {.maxLines = 1, .ellipsis = false, .wrap = false}};
}

Gtk::Widget* HomeSectionLabel::build() const {
  const DeskPalette& p = DeskPalette::of();
  // The expanded label takes the spare width, which puts the trailing text at the right end.
  ui::Children parts{ui::expanded(ui::text(label, DeskText::overline(p), {.maxLines = 1}))};
  if (trailing) parts.push_back(ui::text(*trailing, DeskText::numberSmall(p, p.textMuted)));
  return ui::row(parts);
}

Gtk::Widget* HomeTableSkeleton::build() const {
  Gtk::Widget* list = DeskSkeleton::rows(rows, rowHeight);
  list->set_valign(Gtk::ALIGN_START);
  return ui::padding(list, Insets::symmetric(16, 6));
}

}  // namespace veltaro
