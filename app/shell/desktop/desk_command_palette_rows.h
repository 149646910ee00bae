#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/state/provider.h"
#include "app/features/stock/models/stock_model.h"
#include "app/shell/desktop/desk_destination.h"

namespace veltaro {

// A tool of the catalogue as the palette lists it; `open` opens the tool's own page.
struct DeskPaletteTool {
  std::string title;
  std::string description;
  char32_t icon = 0;
  std::string iconName;  // the line icon the palette draws
  ServiceSection section = ServiceSection::featured;
  std::function<void()> open;
  // The location the tool opens ("" when it opens a page without a route of its own).
  std::string path = {};
};

struct DeskPaletteStock {
  StockModel stock;
};
struct DeskPaletteService {
  DeskPaletteTool tool;
};
struct DeskPalettePage {
  std::string path;
};
struct DeskPaletteDestination {
  const DeskDestination* destination = nullptr;
};
struct DeskPaletteAction {
  std::string id;  // "theme" or "sidebar"
};
// What choosing a palette row does; the shell runs it.
using DeskPaletteChoice = std::variant<DeskPaletteStock, DeskPaletteService, DeskPalettePage,
                                       DeskPaletteDestination, DeskPaletteAction>;

struct DeskPaletteRow {
  std::string section;  // "Stocks", "Go to", "Tools" or "Actions"
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<char32_t> icon;
  std::optional<StockModel> stock;
  std::optional<std::string> hint;
  DeskPaletteChoice choice;
  // The line icon drawn for a row that is not a stock ("" for none).
  std::string iconName;
};

// The tools whose catalogue search matches a (non-empty) query, in catalogue order.
using DeskToolSearch = std::function<std::vector<DeskPaletteTool>(const std::string& query)>;
// The catalogue's search as the palette uses it (finds nothing until the tools catalogue is
// registered).
extern const Provider<DeskToolSearch, Notify::always> deskToolSearchProvider;

// A page a person may open by name: its location, the title it is found by and other words its
// header or the catalogue use for it.
struct DeskPaletteIndexedPage {
  std::string path;
  std::string title;
  std::vector<std::string> words;
  bool operatorOnly = false;
};
// Every page of the route table that opens without arguments, sign-in and picker pages left out.
const std::vector<DeskPaletteIndexedPage>& deskPaletteIndexedPages();

constexpr int kDeskPaletteRowHeight = 46;
constexpr int kDeskPaletteMaxStocks = 8;
constexpr int kDeskPaletteMaxTools = 8;
constexpr int kDeskPaletteMaxPages = 8;

// The rows for a query: stocks (prefix hits first, shortest symbol first, then contains hits;
// 8 at most), the places to go, the tools (8 at most), with a query the indexed pages it names
// (8 at most; hyphens read as spaces; an operator's only for an operator; none that a place or
// tool listed opens or that bears a listed tool's name), and the two actions. Within the places,
// the tools and the pages a title equal to the query comes first, then titles that begin with it,
// then those that contain it, then rows found by a keyword alone (each kept in list order).
std::vector<DeskPaletteRow> deskPaletteRows(const std::string& query,
                                            const std::vector<StockModel>& stocks,
                                            const DeskToolSearch& tools = {},
                                            bool operatorPages = false);

// The highlight after moving by `delta` among `count` rows, wrapping at both ends.
int deskPaletteMove(int selected, int delta, int count);
// The highlight kept within `count` rows (0 when there are none).
int deskPaletteClamp(int selected, int count);
// The scroll offset that keeps the highlighted row in view, or none when it is in view.
std::optional<double> deskPaletteScrollFor(int selected, double offset, double viewportHeight,
                                           double maxOffset);

}  // namespace veltaro
