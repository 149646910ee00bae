/*
 * Turns a typed query into the command palette's flat list of rows, and does the index arithmetic
 * for its highlight and scroll. The query is trimmed and lower-cased once; stocks, places, tools,
 * indexed pages and actions are then appended in that order. The page step reads the place and
 * tool rows already in the list to leave out duplicates, so it has to run after them. An empty
 * query skips stocks, tools and pages and gives the places and actions in their fixed order.
 */
#include "app/shell/desktop/desk_command_palette_rows.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/core/router/app_routes.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

namespace {

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which UTF-8 bytes can be where char is signed.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text must leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Lowers the haystack only, so the needle must already be in lower case.
bool contains(const std::string& haystack, const std::string& needle) {
  return lower(haystack).find(needle) != std::string::npos;
}

// Lower case with hyphens read as spaces, so "52 week" finds "52-week".
std::string loose(std::string_view text) {
  std::string out = lower(text);
  std::replace(out.begin(), out.end(), '-', ' ');
  return out;
}

// Pages that are steps of another flow, not places to go.
bool indexed(std::string_view path) {
  // Whole paths are compared, so a route beneath one of these would still be indexed.
  static const std::set<std::string_view> skipped = {"/splash", "/login", "/signup",
                                                     "/select-stock", "/kivo-paper-trading"};
  return skipped.count(path) == 0;
}

// Gives the location without its query, so "/a?x=1" becomes "/a" and can be compared with an
// indexed page's path. Without a '?', find gives npos and substr keeps the whole text.
std::string toolPath(const ServiceItem& item) {
  switch (item.target.kind) {
    case ServiceTarget::Kind::route:
    case ServiceTarget::Kind::portfolio: {
      const auto query = item.target.location.find('?');
      return item.target.location.substr(0, query);
    }
    case ServiceTarget::Kind::page:
      return item.target.page;
  }
  return {};
}

// How well a row's title answers the query: its own title first, then a title that begins with
// it, then one that contains it, then a row found by a keyword alone.
int titleRank(const std::string& title, const std::string& query) {
  // For "52 week", the title "52-Week" ranks 0, "52-week high" 1, "Near 52-week low" 2, and a
  // title without the phrase 3.
  const std::string t = loose(title);
  const std::string q = loose(query);
  if (t == q) return 0;
  if (t.rfind(q, 0) == 0) return 1;
  if (t.find(q) != std::string::npos) return 2;
  return 3;
}

// Puts the rows from `first` on in the order of their titles' rank, the list's order kept among
// equals.
void rankByTitle(std::vector<DeskPaletteRow>& rows, std::size_t first, const std::string& q) {
  // Rows before `first` stay where they are, so one block of a shared list can be ranked alone.
  std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(),
                   [&q](const DeskPaletteRow& a, const DeskPaletteRow& b) {
                     return titleRank(a.title, q) < titleRank(b.title, q);
                   });
}

// `hint` may be null, as it is for the actions, so it may be made into a string only for entries
// that set it.
struct Fixed {
  const char* section;
  const char* title;
  char32_t icon;
  const char* iconName;
  const char* hint;
  DeskPaletteChoice choice;
};

}  // namespace

const Provider<DeskToolSearch, Notify::always> deskToolSearchProvider(
    "deskToolSearchProvider", [](Ref&) {
      return DeskToolSearch([](const std::string& query) {
        std::vector<DeskPaletteTool> tools;
        for (const ServiceItem* item : ServicesData::searchServices(query)) {
          // onTap() is called here, while the list is built; what it returns is kept as the tool's
          // `open`.
          tools.push_back({item->title, item->description.value_or(""), item->icon.codePoint,
                           item->icon.iconName, item->section, item->onTap(), toolPath(*item)});
        }
        return tools;
      });
    });

const std::vector<DeskPaletteIndexedPage>& deskPaletteIndexedPages() {
  // Built on the first call and shared from then on, so references to its pages stay good.
  static const std::vector<DeskPaletteIndexedPage> pages = [] {
    std::vector<DeskPaletteIndexedPage> list;
    auto add = [&list](std::string_view path, std::string_view title,
                       std::vector<std::string> words = {}) {
      if (!indexed(path)) return;
      // "/admin" and "/admin/x" match, but "/administrator" does not, because of the closing
      // slash.
      const bool operatorOnly = path == "/admin" || path.rfind("/admin/", 0) == 0;
      list.push_back({std::string(path), std::string(title), std::move(words), operatorOnly});
    };
// The route table macro applies this one to its routes, turning them into add calls.
#define VELTARO_INDEX_ROUTE(Name, Path, Title) add(Path, Title);
    VELTARO_SIMPLE_ROUTES(VELTARO_INDEX_ROUTE)
#undef VELTARO_INDEX_ROUTE
    add(ChangeSummaryRoute::kPath, ChangeSummaryRoute::kTitle);
    add(TopTradersRoute::kPath, TopTradersRoute::kTitle, {"Most traded"});
    add(PremiumInsightsRoute::kPath, PremiumInsightsRoute::kTitle,
        {"Weekly summaries", "Weekly summary"});
    // Other words the pages' own headers use.
    const std::pair<std::string_view, std::vector<std::string>> extra[] = {
        {"/admin", {"Admin panel", "Admin console"}},
        {"/strategy-lab", {"Ready-made strategies"}},
        {"/parallel-channel", {"Channel scanner"}},
        {"/weekly-trade-setup", {"Weekly trade setups"}},
        {"/credentials", {"Credentials"}},
        {"/paper-leaderboard", {"Leaderboard"}},
    };
    // Runs once the list is complete, as it looks pages up by path; a path that is not in the list
    // is passed over silently.
    for (const auto& [path, words] : extra) {
      for (auto& page : list) {
        if (page.path == path) page.words.insert(page.words.end(), words.begin(), words.end());
      }
    }
    return list;
  }();
  return pages;
}

std::vector<DeskPaletteRow> deskPaletteRows(const std::string& query,
                                            const std::vector<StockModel>& stocks,
                                            const DeskToolSearch& tools, bool operatorPages) {
  // A query of blanks only becomes empty here and is treated as no query.
  const std::string q = lower(trim(query));
  std::vector<DeskPaletteRow> rows;

  if (!q.empty()) {
    // These point into `stocks`; the rows made below hold copies, so they do not depend on the
    // caller's vector afterwards.
    std::vector<const StockModel*> prefix;
    std::vector<const StockModel*> other;
    for (const auto& s : stocks) {
      const std::string symbol = lower(s.symbol);
      // Only the symbol can make a prefix hit; a company name that begins with the query still
      // goes to `other`.
      if (symbol.rfind(q, 0) == 0) {
        prefix.push_back(&s);
      } else if (symbol.find(q) != std::string::npos || contains(s.companyName, q) ||
                 contains(s.securityName, q)) {
        other.push_back(&s);
      }
    }
    std::stable_sort(prefix.begin(), prefix.end(), [](const StockModel* a, const StockModel* b) {
      return a->symbol.size() < b->symbol.size();
    });
    prefix.insert(prefix.end(), other.begin(), other.end());
    // Cut after joining, so prefix hits use up the places first: 5 prefix hits and 10 others give
    // 5 + 3 rows.
    if (prefix.size() > kDeskPaletteMaxStocks) prefix.resize(kDeskPaletteMaxStocks);
    for (const StockModel* s : prefix) {
      rows.push_back({"Stocks", s->symbol,
                      s->companyName.empty() ? s->securityName : s->companyName, std::nullopt, *s,
                      std::nullopt, DeskPaletteStock{*s}, ""});
    }
  }

  // Marks where the stock rows end. The ranking and the duplicate check below both start here,
  // which keeps the stocks in their own order.
  const std::size_t places = rows.size();
  for (const auto& d : deskDestinations()) {
    if (!q.empty() && !contains(d.label, q)) continue;
    // The choice points into the shared destination list, which outlives the row.
    rows.push_back({"Go to", d.label, std::nullopt, d.icon, std::nullopt, d.group,
                    DeskPaletteDestination{&d}, d.iconName});
  }
  const Fixed pages[] = {
      {"Go to", "Notifications", 0xE059, "bell", "Account", DeskPalettePage{"/notifications"}},
      {"Go to", "Settings", 0xE154, "settings", "Account", DeskPalettePage{"/settings"}},
      {"Go to", "Profile", 0xE19F, "user", "Account", DeskPalettePage{"/profile"}},
  };
  // These join the same block as the rail entries and are ranked together with them.
  for (const auto& f : pages) {
    if (!q.empty() && !contains(f.title, q)) continue;
    rows.push_back({f.section, f.title, std::nullopt, f.icon, std::nullopt, std::string(f.hint),
                    f.choice, f.iconName});
  }

  std::vector<DeskPaletteRow> toolRows;
  // An empty std::function tests false here; calling it would throw.
  if (!q.empty() && tools) {
    // Ranked before the cut, so a tool named as typed is never left out behind keyword hits.
    std::vector<DeskPaletteTool> found = tools(q);
    for (auto& t : found) {
      toolRows.push_back({"Tools", t.title, t.description, t.icon, std::nullopt, std::nullopt,
                          DeskPaletteService{t}, t.iconName});
    }
    rankByTitle(toolRows, 0, q);
    if (toolRows.size() > kDeskPaletteMaxTools) toolRows.resize(kDeskPaletteMaxTools);
  }

  // Has to come before the tools are appended: rankByTitle sorts to the end of the list and would
  // mix them with the places.
  if (!q.empty()) rankByTitle(rows, places, q);
  for (auto& t : toolRows) rows.push_back(std::move(t));

  if (!q.empty()) {
    // The pages the query names that no place or tool listed above opens.
    std::set<std::string> listed;
    // A tool stands for the page it opens and for a page of its own name: the tool is what a
    // person typing its name means.
    std::set<std::string> toolTitles;
    for (std::size_t i = places; i < rows.size(); ++i) {
      if (const auto* d = std::get_if<DeskPaletteDestination>(&rows[i].choice)) {
        if (d->destination == nullptr) continue;
        listed.insert(d->destination->path());
        // A rail entry stands for the pages it owns under its own name (the portfolio in
        // either style).
        for (const auto& owned : d->destination->ownedPaths) {
          // An owned page with another title than the rail entry's label is not marked, so it can
          // still appear as a page row.
          for (const auto& page : deskPaletteIndexedPages()) {
            if (page.path == owned && lower(page.title) == lower(d->destination->label)) {
              listed.insert(owned);
            }
          }
        }
      } else if (const auto* page = std::get_if<DeskPalettePage>(&rows[i].choice)) {
        listed.insert(page->path);
      } else if (const auto* t = std::get_if<DeskPaletteService>(&rows[i].choice)) {
        // An empty path names no page; such a tool can hide a page only through its title.
        if (!t->tool.path.empty()) listed.insert(t->tool.path);
        toolTitles.insert(loose(t->tool.title));
      }
    }
    const std::size_t first = rows.size();
    const std::string lq = loose(q);
    for (const auto& page : deskPaletteIndexedPages()) {
      if (page.operatorOnly && !operatorPages) continue;
      if (listed.count(page.path) != 0 || toolTitles.count(loose(page.title)) != 0) continue;
      bool named = loose(page.title).find(lq) != std::string::npos;
      // "ready made" finds "/strategy-lab" through its word "Ready-made strategies". The ranking
      // sees titles only, so a page found by a word alone comes last.
      for (const auto& word : page.words) named = named || loose(word).find(lq) != std::string::npos;
      if (!named) continue;
      // Marked at once, so a path that occurs twice in the index gives one row.
      listed.insert(page.path);
      rows.push_back({"Pages", page.title, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      DeskPalettePage{page.path}, "file-text"});
    }
    rankByTitle(rows, first, q);
    // The limit counts from `first`, after ranking, so the weakest matches of this block are the
    // ones dropped.
    if (rows.size() > first + kDeskPaletteMaxPages) rows.resize(first + kDeskPaletteMaxPages);
  }

  const Fixed actions[] = {
      {"Actions", "Switch light / dark theme", 0xE2B2, "sun-moon", nullptr,
       DeskPaletteAction{"theme"}},
      {"Actions", "Collapse or expand the sidebar", 0xE12A, "panel-left", nullptr,
       DeskPaletteAction{"sidebar"}},
  };
  // Actions are filtered by the query but not ranked, and they close the list.
  for (const auto& f : actions) {
    if (!q.empty() && !contains(f.title, q)) continue;
    rows.push_back({f.section, f.title, std::nullopt, f.icon, std::nullopt, std::nullopt, f.choice,
                    f.iconName});
  }
  return rows;
}

// The count is added because % keeps the sign in C++: from 0 by -1 among 5 rows, -1 % 5 is -1,
// plus 5 is 4, the last row. From 4 by 1, 5 % 5 is 0, the first.
int deskPaletteMove(int selected, int delta, int count) {
  if (count <= 0) return 0;
  return (((selected + delta) % count) + count) % count;
}

int deskPaletteClamp(int selected, int count) {
  // Without this, std::clamp would get an upper bound of -1 below its lower bound of 0, which is
  // undefined.
  if (count <= 0) return 0;
  return std::clamp(selected, 0, count - 1);
}

std::optional<double> deskPaletteScrollFor(int selected, double offset, double viewportHeight,
                                           double maxOffset) {
  const double top = static_cast<double>(selected) * kDeskPaletteRowHeight;
  if (top < offset) return top;
  // The extra 90 makes the list scroll before the row reaches the lower edge. Row 10 has top 460
  // and bottom 596; with a 400 high viewport at offset 0, the result is 196, if maxOffset allows
  // it.
  const double bottom = top + kDeskPaletteRowHeight + 90;
  if (bottom > offset + viewportHeight) {
    // The inner max keeps the bounds in order when maxOffset is negative.
    return std::clamp(bottom - viewportHeight, 0.0, std::max(0.0, maxOffset));
  }
  return std::nullopt;
}

}  // namespace veltaro
