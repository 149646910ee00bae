/*
 * Builds the tools page: a side list of categories with a search field, a header, and a pane of
 * tool tiles. The search text, the chosen category, the pinned tools and the pane's width are
 * watched values; taps and keys only set them, and the regions watching them redraw themselves. A
 * query that is not blank takes precedence over the chosen category in all three parts. Further
 * keys of a search patch the widgets already shown, found again through members such as
 * searchView_, field_ and pageFocus_. The callbacks hold a bare `this`, so the page must outlive
 * its widgets.
 */
#include "app/features/services/pages/desktop_services_page.h"

#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/core/gen/assets.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_held_width.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/services/notifiers/desk_services_section.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/pages/desk_trading_desk_editor.h"
#include "app/features/services/utils/open_service_tool.h"
#include "app/features/services/utils/services_layout.h"
#include "app/features/services/widgets/desk_service_tile.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

// Strips blanks at both ends; a text of blanks alone gives "". For "  rsi \n" first is 2 and last
// is 4, so 3 characters are kept. Only ASCII space, tab, CR and LF count, and blanks inside the
// text stay.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A pin is known by the tool's title, compared exactly, so the titles in the list and in the
// catalogue must match letter for letter.
bool isPinned(const std::vector<std::string>& pinned, const std::string& title) {
  return std::find(pinned.begin(), pinned.end(), title) != pinned.end();
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new section; the return after it covers a value outside the enum.
const char* categoryIcon(ServiceSection section) {
  using S = ServiceSection;
  switch (section) {
    case S::tradingDesk:
      return "briefcase";
    case S::unlockedPremium:
      return "lock-open";
    case S::premium:
      return "landmark";
    case S::stockScanner:
      return "scan-search";
    case S::premiumPlus:
      return "flask-conical";
    case S::tradeTools:
      return "calculator";
    case S::liveMarketData:
      return "activity";
    case S::information:
      return "info";
    case S::learnAndGrow:
      return "graduation-cap";
    case S::featured:
      return "layout-grid";
  }
  return "layout-grid";
}

// Everything one build of the grids needs: the pinned titles and the desk's tools.
struct Catalog {
  // Taken together with deskItems in one build, so the pin marks on the tiles and the desk's own
  // list describe the same moment.
  std::vector<std::string> pinned;
  ServiceList deskItems;
  // Desk items are passed for whichever section is asked, since the Trading Desk's tools come from
  // the user's pins and not from the section alone.
  ServiceList itemsOf(ServiceSection section) const {
    return deskCategoryItems(section, deskItems);
  }
};

// What a tile can ask of the page. Tiles keep copies of these functions and call them long after
// the build, so whatever they capture must not refer to a build's locals.
struct GridActions {
  std::function<void(const ServiceItem&)> open;
  std::function<void()> editDesk;
};

// Gives the title the grid's width, cut to whole pixels, and centres it, so that it stands over
// the tiles and not over the whole pane. The height of -1 leaves it to the label's natural size.
Gtk::Widget* sectionHeader(const DeskToolCategory& category, const DeskGridMetrics& m,
                           int spaceAbove) {
  auto* title = customTitleWidget(category.title);
  title->set_size_request(static_cast<int>(m.gridWidth), -1);
  return ui::padding(ui::align(title, ui::Alignment::topCenter),
                     Insets::only(spaceAbove, 0, 16, 0));
}

// Shows `tools` in `grid`, a tile for each kept by its tool: a key that narrows a search frees
// the tiles of the tools it leaves out and builds none.
void showTiles(ui::KeyedWrap& grid, const ui::BuildContext& ctx, const DeskToolCategory& category,
               const Catalog& catalog, const DeskGridMetrics& m, const ServiceList& tools,
               const GridActions& actions, bool search) {
  // The same for every tile: the pin that fills the desk, or the unpin that frees a place, changes
  // the content of all of them, not just of the tool touched.
  const bool full = catalog.pinned.size() >= TradingDeskNotifier::kMaxPinned;
  const std::string sectionName = serviceSectionName(category.section);
  // The tile that opens the editor belongs to the desk's own grid; in a search it would stand
  // among the matches without being one.
  const bool editTile = category.section == ServiceSection::tradingDesk && !search;
  // A search shows live marks in every section; otherwise the Trading Desk and the trade tools go
  // without them.
  const bool live = search || (category.section != ServiceSection::tradingDesk &&
                               category.section != ServiceSection::tradeTools);
  grid.setTiles(tools.size() + (editTile ? 1 : 0), [&](std::size_t i) {
    // Reached only when the edit tile was counted in: with 5 tools, indices 0 to 4 are tools and 5
    // is the edit tile. This test must come before tools[i], which would read past the end.
    if (i == tools.size()) {
      return ui::KeyedRow{
          .key = "edit-desk", .content = std::to_string(m.tileSize), .build = [&] {
            return DeskEditDeskTile{.onTap = actions.editDesk, .size = m.tileSize}.build();
          }};
    }
    const ServiceItem* tool = tools[i];
    const bool pinned = isPinned(catalog.pinned, tool->title);
    const bool fixed = TradingDeskNotifier::isFixedTitle(tool->title);
    // The key says which tool the tile is for, the content everything else its look depends on. A
    // new input to DeskServiceTile that changes its look must be added to the content too, or a
    // kept tile would go on showing the old state.
    return ui::KeyedRow{
        .key = tool->title,
        .content = std::to_string(m.tileSize) + (live ? "|live" : "") + (pinned ? "|pinned" : "") +
                   (fixed ? "|fixed" : "") + (full ? "|full" : ""),
        .build = [&, tool, pinned, fixed] {
          // tool, pinned and fixed are captured by value because they are locals of the callback
          // that has returned by the time this runs. onOpen likewise takes its own copies, since a
          // tap comes after showTiles has ended.
          return DeskServiceTile{.tool = tool,
                                 .showLive = live,
                                 .pinned = pinned,
                                 .fixed = fixed,
                                 .deskFull = full,
                                 .onOpen = [open = actions.open, tool] { open(*tool); },
                                 .onEditDesk = actions.editDesk,
                                 .size = m.tileSize,
                                 .name = sectionName + "/" + tool->title}
              .build(ctx);
        }};
  });
}

// A category's grid of tiles; `shown` gets the grid.
Gtk::Widget* sectionGrid(const ui::BuildContext& ctx, const DeskToolCategory& category,
                         const Catalog& catalog, const DeskGridMetrics& m, const ServiceList& tools,
                         const GridActions& actions, bool search = false,
                         ui::KeyedWrap** shown = nullptr) {
  // Cut to an int once and used for both the spacing and the width below, so the two cannot differ
  // by a fraction of a pixel.
  const int gap = static_cast<int>(DeskGridMetrics::kGap);
  auto* grid = ui::keyedWrap({.spacing = gap, .runSpacing = gap});
  showTiles(*grid, ctx, category, catalog, m, tools, actions, search);
  if (shown != nullptr) *shown = grid;
  // As wide as its whole-pixel tiles and gaps, so the row of tiles is centred, not the grid.
  const int width = m.columns * static_cast<int>(m.tileSize) + (m.columns - 1) * gap;
  // With 4 columns, tiles of 150.6 px and a gap of 12, for example, this is 4 * 150 + 3 * 12 =
  // 636. There is one gap fewer than columns, as none follows the last tile.
  grid->set_size_request(width, -1);
  // The grid's own width, centred in the pane: the tiles flow inside it, never out to the
  // pane's edges (a wrap box asks for all its tiles on one line).
  return deskHeldToWidth(grid, width);
}

// The grid of a search's category section (kept on the section's widget).
const char* const kSectionGridKey = "services-section-grid";

// Shows a search's matches in `sections`, a section for each category with matches, kept by
// category, each with its tiles kept by tool.
// The label under `root` that shows `text`, or null.
Gtk::Label* labelWithText(Gtk::Widget& root, const std::string& text) {
  // Depth first, the root itself before its children, so the first match in child order wins. The
  // whole text must be equal; a label that merely contains it is passed over.
  if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->get_text() == text)
    return label;
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children())
      if (Gtk::Label* found = labelWithText(*child, text)) return found;
  }
  return nullptr;
}

// Used for the first key of a search and for each later one. setRows brings the sections in line
// with the categories that have matches, then the loop refreshes the tiles of every section,
// because a section that was kept did not run its build for the new matches.
void showSearch(ui::KeyedRows& sections, const ui::BuildContext& ctx, const Catalog& catalog,
                const DeskGridMetrics& m, const ServiceList& results, const GridActions& actions) {
  const auto groups = deskSearchGroups(results);
  // The sizes a section's header and grid were built with. As the section's content, they make a
  // resize of the pane replace it, while another key at the same width leaves it in place.
  const std::string metrics = std::to_string(m.columns) + "x" + std::to_string(m.tileSize) + "/" +
                              std::to_string(m.gridWidth);
  sections.setRows(groups.size(), [&](std::size_t i) {
    const auto& [category, tools] = groups[i];
    return ui::KeyedRow{
        .key = serviceSectionName(category->section), .content = metrics, .build = [&, i] {
          // Looked up again through the copied index: the outer callback's bindings and its i are
          // gone when build runs, but groups lives until showSearch returns.
          const auto& [cat, list] = groups[i];
          ui::KeyedWrap* grid = nullptr;
          Gtk::Widget* section =
              ui::column({sectionHeader(*cat, m, 24),
                          sectionGrid(ctx, *cat, catalog, m, list, actions, true, &grid)});
          // A plain pointer with no destroy function: the grid is a descendant of the section and
          // is owned by the widget tree. It must be read back as the same ui::KeyedWrap type it
          // was stored as.
          g_object_set_data(G_OBJECT(section->gobj()), kSectionGridKey, grid);
          return section;
        }};
  });
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // setRows must have run before this loop, since rowFor finds the sections by the keys given
    // there.
    const auto& [category, tools] = groups[i];
    Gtk::Widget* section = sections.rowFor(serviceSectionName(category->section));
    if (section == nullptr) continue;
    // The first section stands 24 px under the header, the others 36 px under the one above.
    section->set_margin_top(i == 0 ? 0 : 12);
    // For a section built just now this repeats the same keys and content; for a kept one it is
    // the step that swaps in the new matches.
    if (auto* grid = static_cast<ui::KeyedWrap*>(
            g_object_get_data(G_OBJECT(section->gobj()), kSectionGridKey))) {
      showTiles(*grid, ctx, *category, catalog, m, tools, actions, true);
    }
  }
}

}  // namespace

// The controller and the switch memory are shared with the widgets that use them. They belong to
// the page, not to a build, so the typed text and what the switch remembers carry over when those
// widgets are made again.
DesktopServicesPage::DesktopServicesPage(Router* navigator)
    : navigator_(navigator),
      controller_(std::make_shared<TextController>()),
      switchMemory_(std::make_shared<ui::SwitchMemory>()) {}

DesktopServicesPage::~DesktopServicesPage() = default;

// A query of blanks alone does not count as a search, though the field is then not empty. select,
// onKey and the field's clear button test the raw text instead, so that such blanks can still be
// cleared.
bool DesktopServicesPage::searching() const {
  return !trimmed(query_.value()).empty();
}

// A null section stands for all tools.
void DesktopServicesPage::select(ui::BuildContext& ctx, std::optional<ServiceSection> section) {
  // The search has to end first: while a query is set, the header and the grids show its matches
  // whatever the section is, and the chosen category would stay hidden.
  if (!query_.value().empty()) clearSearch();
  ctx.container().notifier(deskServicesSectionProvider).set(section);
}

void DesktopServicesPage::open(const ServiceItem& item) {
  openServiceTool(item, navigator_);
}

void DesktopServicesPage::setQuery(const std::string& text) {
  query_.set(text);
}

// The controller holds what the field shows and query_ what the page searches for; both are set so
// that neither keeps the old text.
void DesktopServicesPage::clearSearch() {
  controller_->setText("");
  query_.set("");
}

void DesktopServicesPage::editDesk(ui::BuildContext& ctx) {
  showDeskTradingDeskEditor(ctx);
}

// Gathers the key and the page's state and leaves the decision to deskServicesKeyAction. Returning
// true ends the key's journey; false lets GTK carry on with it.
bool DesktopServicesPage::onKey(GdkEventKey* event) {
  if (event->type != GDK_KEY_PRESS) return false;
  auto* field = field_.as<Gtk::Entry>();
  const auto mods = event->state;
  // Ctrl, Meta and Super count as one modifier. The unicode value is 0 for keys that stand for no
  // character, such as the arrows.
  DeskServicesKey key{
      .escape = event->keyval == GDK_KEY_Escape,
      .letterF = event->keyval == GDK_KEY_f || event->keyval == GDK_KEY_F,
      .ctrlOrMeta = (mods & (GDK_CONTROL_MASK | GDK_META_MASK | GDK_SUPER_MASK)) != 0,
      .alt = (mods & GDK_MOD1_MASK) != 0,
      .unicode = gdk_keyval_to_unicode(event->keyval),
  };
  const DeskServicesKeyState state{.queryEmpty = query_.value().empty(),
                                   .searchFocused = field != nullptr && field->has_focus()};
  switch (deskServicesKeyAction(key, state)) {
    case DeskServicesKeyAction::ignore:
      return false;
    case DeskServicesKeyAction::clearSearch:
      clearSearch();
      // Focus goes back to the page's event box, so the next letter typed arrives here again and
      // can start a new search.
      if (auto* page = pageFocus_.get()) page->grab_focus();
      return true;
    case DeskServicesKeyAction::focusSearch:
      if (field != nullptr) {
        field->grab_focus();
        // Selects the whole text, so typing replaces the old query.
        field->select_region(0, -1);
      }
      return true;
    case DeskServicesKeyAction::type: {
      // g_unichar_to_utf8 writes up to 6 bytes and no terminating zero, hence the length passed to
      // the string: "é" gives n = 2.
      char utf8[8] = {};
      const int n = g_unichar_to_utf8(key.unicode, utf8);
      // The key was pressed outside the field, so its character is added by hand at the end of the
      // text, and the query is set along with it.
      const std::string text = controller_->text() + std::string(utf8, n);
      controller_->setText(text);
      setQuery(text);
      if (field != nullptr) {
        // A plain grab_focus on an entry normally selects its text, and the second letter would
        // then replace the first: typing "rs" would leave "s". The cursor is put at the end for
        // the same reason, so that the next letter follows this one.
        field->grab_focus_without_selecting();
        field->set_position(-1);
      }
      return true;
    }
  }
  return false;
}

// A region in three steps: the first callback gathers a HeaderView, the second builds the header
// from it, and the third tries to update the header in place. The build and the update share
// `count`, the result label now shown.
Gtk::Widget* DesktopServicesPage::header(ui::BuildContext& ctx) {
  // What the header shows. Another key of a search shows its count in the label shown.
  struct HeaderView {
    std::string query;  // trimmed
    std::optional<ServiceSection> section;
    std::size_t pinned = 0;
    std::size_t results = 0;
    bool operator==(const HeaderView&) const = default;
  };
  auto count = std::make_shared<ui::detail::ShownWidget<Gtk::Label>>();
  // The Edit button's handler runs after this call has returned, so it works on a copy of the
  // context and not on the reference passed in.
  const ui::BuildContext editCtx = ctx;
  return ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        HeaderView v{.query = trimmed(c.watch(query_)),
                     .section = c.watch(deskServicesSectionProvider),
                     .pinned = c.watch(tradingDeskProvider).size()};
        // Counted only for a real query; otherwise results stays 0 and is not shown.
        if (!v.query.empty()) v.results = ServicesData::searchServices(v.query).size();
        return v;
      },
      [this, count, editCtx](const HeaderView& v) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        const std::string& q = v.query;
        const auto& section = v.section;
        std::string title = "All Tools";
        Gtk::Label* trailing = nullptr;
        ui::Children actions;
        if (!q.empty()) {
          title = "Search";
          trailing =
              ui::text(deskToolCountText(v.results), DeskText::caption(p).color(p.textSecondary));
          trailing->set_name("services-result-count");
        } else if (section) {
          title = deskCategoryFor(*section).title;
          if (*section == ServiceSection::tradingDesk) {
            auto* pinnedCount = ui::text(
                std::to_string(v.pinned) + "/" + std::to_string(TradingDeskNotifier::kMaxPinned),
                DeskText::numberSmall(p, p.textSecondary));
            pinnedCount->set_tooltip_text("Pinned tools");
            pinnedCount->set_name("services-pinned-count");
            actions.push_back(pinnedCount);
            actions.push_back(DeskButton{
                .label = "Edit desk",
                .onPressed = [this, ctx = ui::BuildContext(editCtx)]() mutable { editDesk(ctx); },
                .icon = "pencil",
                .primary = false,
                .compact = true}
                                  .build());
          }
        }
        // Null outside a search. The first key of a search therefore finds no label to patch and
        // gets a header built anew, while the second finds the one stored here.
        count->set(trailing);
        // During a search or with no category chosen this falls back to featured, whose icon is
        // the same "layout-grid" as in the All Tools row; a search then uses its own icon instead.
        const ServiceSection iconSection =
            section && q.empty() ? *section : ServiceSection::featured;
        return DeskToolHeader{
            .title = title,
            .icon = DeskToolIcon{.icon = q.empty() ? categoryIcon(iconSection) : "search"}.build(),
            .actions = actions,
            .trailing = trailing}
            .build();
      },
      [count](Gtk::Widget&, const HeaderView& v) {
        // Only the count differs between two keys of a search, as title and icon stay the same.
        // Returning false means the header cannot be patched, as when a search ends or a category
        // is shown.
        Gtk::Label* label = count->get();
        if (v.query.empty() || label == nullptr) return false;
        ui::setText(label, deskToolCountText(v.results));
        return true;
      });
}

// Builds the search field and, under it, the scrolling list of categories. The two are separate,
// so the field keeps its focus and cursor while the list is rebuilt.
Gtk::Widget* DesktopServicesPage::categoryPane(ui::BuildContext& ctx) {
  const DeskPalette& p = DeskPalette::of();
  auto* trailing = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Tests the raw text, so even a query of blanks offers the clear button.
    if (c.watch(query_).empty()) {
      return DeskKeyHint{.keys = "Ctrl F"}.build();
    }
    return DeskIconButton{.icon = "x",
                          .onPressed = [this] { clearSearch(); },
                          .tooltip = "Clear",
                          .size = 22,
                          .iconSize = 13}
        .build();
  });
  auto* search = DeskSearchField{.controller = controller_,
                                 .hint = "Search tools",
                                 .onChanged = [this](const std::string& t) { setQuery(t); },
                                 .onSubmitted =
                                     [this](const std::string&) {
                                       // Enter opens the first match for the query as it stands
                                       // now, and does nothing when there is none.
                                       const auto results =
                                           ServicesData::searchServices(trimmed(query_.value()));
                                       if (!results.empty()) open(*results.front());
                                     },
                                 .trailing = trailing,
                                 .height = 36,
                                 .name = "services-search"}
                     .build();
  // Kept for onKey, which focuses this entry and moves its cursor. It has to be set again on each
  // build, because the entry is a new widget each time.
  field_.reset(entryIn(search));

  // Built again only when what it shows changes (a search begun or ended, another category, the
  // desk's tools), not at each key of a search.
  struct ListView {
    // Just whether a search is on, not its text: going from "r" to "rs" gives an equal ListView.
    bool searchOn = false;
    std::optional<ServiceSection> section;
    std::size_t total = 0;
    std::vector<std::size_t> counts;  // by category
    bool operator==(const ListView&) const = default;
  };
  const ui::BuildContext rowCtx = ctx;
  auto* list = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        // The value itself is not used. Watching it is what runs this again after a pin or unpin,
        // since the items below are read from the notifier and not watched.
        c.watch(tradingDeskProvider);
        const ServiceList deskItems =
            c.container().notifier(tradingDeskProvider).getTradingDeskItems();
        ListView v{.searchOn = !trimmed(c.watch(query_)).empty(),
                   .section = c.watch(deskServicesSectionProvider),
                   .total = deskTotalTools(deskItems)};
        // The counts follow the order of DeskToolCategory::all(), and the rows below read them by
        // the same index.
        for (const auto& category : DeskToolCategory::all())
          v.counts.push_back(deskCategoryItems(category.section, deskItems).size());
        return v;
      },
      [this, rowCtx](const ListView& v) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        // Captures by reference, which is fine only because row is called within this build. The
        // tap handler inside it outlives the build and so takes copies of the context and the
        // target.
        auto row = [&](const std::string& title, const std::string& icon,
                       std::optional<ServiceSection> target, std::size_t count, bool chosen,
                       const char* svgIcon = nullptr) {
          const Color tint = chosen ? DeskPalette::brandGreen : p.textSecondary;
          Gtk::Widget* picture =
              svgIcon != nullptr
                  ? SvgGenImage{svgIcon}.svg({.width = 16, .height = 16, .color = tint})
                  : ui::icon(icon, 16, tint);
          auto* line =
              ui::row({ui::sized(picture, 16, 16), ui::gap(10),
                       ui::expanded(ui::text(title,
                                             DeskText::body(p)
                                                 .weight(chosen ? 600 : 500)
                                                 .color(chosen ? p.text : p.textSecondary),
                                             {.maxLines = 1})),
                       ui::text(std::to_string(count),
                                DeskText::numberSmall(p, chosen ? p.textSecondary : p.textMuted))});
          return Gtk::make_managed<DeskHover>(
              line, DeskHoverOptions{
                        .onTap = [this, ctx = ui::BuildContext(rowCtx),
                                  target]() mutable { select(ctx, target); },
                        .borderRadius = 7,
                        .padding = Insets::symmetric(10, 7),
                        .selected = chosen,
                        .selectedColor = p.isDark ? Color{0xFFFFFF, 0.12} : Color{0x0F172A, 0.07},
                        .name = "category:" + title});
        };
        ui::Children rows;
        // No row is marked during a search. Otherwise All Tools is marked when the section is
        // null, and a null section equals no category below, so the two are never marked together.
        rows.push_back(
            row("All Tools", "layout-grid", std::nullopt, v.total, !v.searchOn && !v.section));
        rows.push_back(ui::padding(ui::text("Categories", DeskText::overline(p).color(p.textMuted)),
                                   Insets::only(14, 10, 6, 10)));
        const auto& categories = DeskToolCategory::all();
        for (std::size_t i = 0; i < categories.size(); ++i) {
          const auto& category = categories[i];
          rows.push_back(row(category.title, categoryIcon(category.section), category.section,
                             i < v.counts.size() ? v.counts[i] : 0,
                             !v.searchOn && v.section == category.section, category.svgIcon));
        }
        return ui::column(rows, {.spacing = 2});
      });
  auto* pane = ui::column({ui::padding(search, Insets::only(14, 12, 10, 12)),
                           ui::expanded(ui::scroll(ui::padding(list, Insets::only(0, 8, 16, 8))))});
  return ui::box(pane, BoxStyle{.color = p.surface});
}

// Runs again when the query, the section, the pins or the pane's width changes. It either patches
// the search view on screen and returns that same widget, or builds a new column and hands it to
// an AnimatedSwitch.
Gtk::Widget* DesktopServicesPage::content(ui::BuildContext& ctx) {
  auto* region = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& query = c.watch(query_);
    const auto& section = c.watch(deskServicesSectionProvider);
    const auto& pinned = c.watch(tradingDeskProvider);
    const double width = c.watch(paneWidth_);
    const DeskGridMetrics m = DeskGridMetrics::forWidth(width);
    Catalog catalog{pinned, c.container().notifier(tradingDeskProvider).getTradingDeskItems()};
    // Copied because the edit action can be called after this builder has returned, when c can no
    // longer be relied on.
    ui::BuildContext actionCtx = c;
    GridActions actions{.open = [this](const ServiceItem& item) { open(item); },
                        .editDesk = [this, actionCtx]() mutable { editDesk(actionCtx); }};
    const std::string q = trimmed(query);
    std::string key;
    ui::Children parts;
    if (!q.empty()) {
      key = "search";
      const ServiceList results = ServicesData::searchServices(q);
      // Another key of a search shows its matches in the sections shown, or the message that
      // nothing matches in their place: what the keys change is patched, not built anew.
      Gtk::Widget* kept = searchView_.get();
      ui::KeyedRows* sections = searchSections_.get();
      Gtk::Label* noMatchTitle = searchNoMatchTitle_.get();
      Gtk::Widget* noMatch = searchNoMatch_.get();
      // The old view is used again only if all its parts still exist, it is still the child of
      // this region and it is not on its way out. If any of these fails, a whole search view is
      // built below.
      if (kept != nullptr && sections != nullptr && noMatch != nullptr && noMatchTitle != nullptr &&
          kept->get_parent() == c.region() && !ui::discardedTree(*kept)) {
        showSearch(*sections, c, catalog, m, results, actions);
        ui::setText(noMatchTitle, deskNoToolsMatchTitle(q));
        // The message stays in the tree and is only hidden, so a query that stops matching, and
        // then matches again, needs no new widgets.
        noMatch->set_visible(results.empty());
        return kept;
      }
      const std::string title = deskNoToolsMatchTitle(q);
      Gtk::Widget* empty = DeskEmpty{
          .icon = "search",
          .title = title,
          .actionLabel = std::string("Clear search"),
          .onAction = [this] {
            clearSearch();
          }}.build();
      // Its widgets must be shown here, since the message around it is set to ignore show_all;
      // without that setting, the page's show_all would reveal the message even when there are
      // matches.
      empty->show_all();
      auto* message = ui::column({ui::gap(60), empty});
      message->set_no_show_all(true);
      message->set_visible(results.empty());
      searchNoMatch_.set(message);
      // Found by the exact title just given to DeskEmpty, so both must use the same string.
      // Without this label, the check above fails and every key builds the view anew.
      searchNoMatchTitle_.set(labelWithText(*empty, title));
      sections = ui::keyedRows();
      showSearch(*sections, c, catalog, m, results, actions);
      parts.push_back(message);
      // The sections must be added last: the code below recognises a search view by a KeyedRows at
      // the end of parts.
      parts.push_back(sections);
    } else if (!section) {
      key = "all";
      int above = 24;
      for (const auto& category : DeskToolCategory::all()) {
        const ServiceList tools = catalog.itemsOf(category.section);
        // Skipped before `above` changes, so the first category that has tools gets the 24 px even
        // when those before it are empty.
        if (tools.empty()) continue;
        parts.push_back(sectionHeader(category, m, above));
        parts.push_back(sectionGrid(c, category, catalog, m, tools, actions));
        above = 36;
      }
      parts.push_back(ui::gap(32));
    } else {
      key = serviceSectionName(*section);
      const DeskToolCategory& category = deskCategoryFor(*section);
      const ServiceList tools = catalog.itemsOf(category.section);
      parts.push_back(ui::gap(24));
      if (!tools.empty()) parts.push_back(sectionGrid(c, category, catalog, m, tools, actions));
      parts.push_back(ui::gap(32));
    }
    auto* view = ui::column(parts);
    // The key names what is shown: "search" for any query, "all", or the section. A rebuild after
    // a resize or a pin keeps the key, so the switch can tell it from a move to another view.
    auto* shown = Gtk::make_managed<ui::AnimatedSwitch>(
        key, view,
        ui::AnimatedSwitchOptions{.durationMs = 120,
                                  .inCurve = Curve::easeOutCubic,
                                  .outCurve = Curve::easeOutCubic,
                                  .slideFraction = 0,
                                  .memory = switchMemory_});
    // Also true for a search without matches: its KeyedRows is there with no rows, ready for the
    // next key.
    const bool matches = !q.empty() && !parts.empty() && parts.back() != nullptr &&
                         dynamic_cast<ui::KeyedRows*>(parts.back()) != nullptr;
    // Cleared when a category or all tools are shown, so that a later search does not take up the
    // view of an earlier one.
    searchView_.set(matches ? shown : nullptr);
    searchSections_.set(matches ? dynamic_cast<ui::KeyedRows*>(parts.back()) : nullptr);
    return shown;
  });
  auto* scroller = ui::scroll(region);
  scroller->set_vexpand(true);
  scroller->signal_size_allocate().connect([this](Gtk::Allocation& a) {
    // GTK can allocate a width of 1 before the real layout; taking it would work out the grid for
    // a pane of one pixel.
    if (a.get_width() <= 1) return;
    const double w = a.get_width();
    // Setting the width rebuilds the grids, which can bring another allocation. That one has the
    // same width, the difference is 0, and the round ends here; a change of height alone is passed
    // over in the same way.
    if (std::abs(w - paneWidth_.value()) >= 1) paneWidth_.set(w);
  });
  return scroller;
}

Gtk::Widget* DesktopServicesPage::build(ui::BuildContext& ctx) {
  const DeskPalette& p = DeskPalette::of();
  // A first guess, needed before content() reads the width and replaced once the scroller gets its
  // real size. A host 1200 px wide gives 936; one of 400 px gives 200, the lower limit; one
  // without a size yet gives 1000. The 264 taken off is the side's starting width, so it must
  // change together with sideWidth below. Later builds keep the width measured.
  if (paneWidth_.value() <= 0 && ctx.host() != nullptr) {
    const int w = ctx.host()->get_allocated_width();
    paneWidth_.set(w > 1 ? std::max(200.0, w - 264.0) : 1000.0);
  }
  auto* split = Gtk::make_managed<DeskSplitView>(DeskSplitView::Options{.side = categoryPane(ctx),
                                                                        .body = content(ctx),
                                                                        .sideWidth = 264,
                                                                        .minSide = 220,
                                                                        .maxSide = 420,
                                                                        .sideMinWidth = 720});
  split->show();
  auto* events = Gtk::make_managed<Gtk::EventBox>();
  // An event box takes no focus by default, and GTK offers a key to the focused widget and then to
  // its parents, so the box must hold the focus or contain it for onKey to be called.
  events->set_can_focus(true);
  ui::letTabReachInside(*events);
  events->set_name("services-page");
  events->add(*ui::column({header(ctx), ui::expanded(split)}));
  // The false connects the handler ahead of the box's default one, so onKey sees the key first.
  events->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
  ui::focusWhenShown(*events, {.everyTime = true});
  events->show_all();
  // Kept so that onKey can return the focus to the page after clearing a search.
  pageFocus_.reset(events);
  return ui::box(events, BoxStyle{.color = p.canvas});
}

}  // namespace veltaro
