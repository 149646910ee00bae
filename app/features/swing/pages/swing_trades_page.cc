/*
 * Shows the swing setups a market scan found, as a scrolling phone list and as a desktop scanner
 * frame with filters, a table and a detail pane. Both layouts read one state from swingProvider
 * and write through its notifier: a tap changes the query, the state follows, and the regions
 * watching it are built again. Tapped rows and looked-up stocks go to the detail page through
 * pushDetail. The two percentage fields outlive those rebuilds in SwingNearFields, so a build
 * detaches them from the old frame before placing them in the new one. Pointers to phone widgets
 * are cleared when the desktop layout is built or the page is disposed of, and the scrolling code
 * tests them before use.
 */
#include "app/features/swing/pages/swing_trades_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <array>
#include <utility>

#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/market/widgets/desk_stock_picker.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/models/swing_chart_model.h"
#include "app/features/swing/models/swing_desk_rules.h"
#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/notifiers/swing_notifier.h"
#include "app/features/swing/widgets/desk_swing_verdict.h"
#include "app/features/swing/widgets/swing_common.h"
#include "app/features/swing/widgets/swing_detail_widgets.h"
#include "app/features/swing/widgets/swing_list_widgets.h"
#include "app/features/swing/widgets/swing_sheets.h"

namespace veltaro {

// The "Near a zone" and "Near a line" fields of the desktop filter column. The scanner frame
// around them is built again on every change of the swing state, and a field built again loses
// the focus and the caret of the person typing; so the fields are made once per layout, move
// into each build of the frame with their focus and caret, and new values reach them in place.
class SwingNearFields {
 public:
  // Builds the row from the state as it is now, then follows later changes through a subscription.
  // The order matters: bounds_ must be filled before field() runs, because field() reads it, and
  // row_ must exist before findEntries() can search it. The callbacks keep a raw pointer to the
  // notifier, so the container has to outlive these fields.
  SwingNearFields(ProviderContainer& c, std::shared_ptr<DeskScanNumberRowState> numbers) {
    SwingNotifier* n = &c.notifier(swingProvider);
    const SwingState& st = c.read(swingProvider);
    const SwingQuery& q = st.query;
    bounds_ = boundsOf(st);
    // Each takes a percentage above 0: "0" or "-2" stays as typed, named under the field, and an
    // emptied field reports nothing to set. Beyond the scan's bounds, a number is taken at the
    // bound, as the scan takes it, and the line under the field says so.
    auto set = [](std::function<void(double)> to) {
      return [to](std::optional<double> v) {
        if (v) to(*v);
      };
    };
    // Describes field i and, on the way, stores its reading rule in rules_[i]. The index ties
    // everything together: 0 is the zone field and 1 the line field in bounds_, rules_, entries_
    // and shown_, and in the order of the row's fields below.
    auto field = [&](std::size_t i, std::string label, double value,
                     std::function<void(double)> to) {
      DeskScanNumber f{.label = std::move(label),
                       .value = value,
                       .suffix = "%",
                       .decimal = true,
                       .onChanged = set(std::move(to)),
                       .above = 0.0};
      // Without options there are no bounds, so min, max and clamp keep their defaults and the one
      // limit left is that the number must be above 0.
      if (bounds_[i]) {
        f.min = bounds_[i]->first;
        f.max = bounds_[i]->second;
        f.clamp = true;
      }
      // The same limits as the field itself, kept so that show() reads a typed text exactly as the
      // field does. A limit changed in one place and not the other would make show() overwrite a
      // text that is still good.
      rules_[i] = {.decimal = true, .min = f.min, .max = f.max, .clamp = f.clamp, .above = 0.0};
      return f;
    };
    // The name given here is what findEntries() relies on: it looks for entries called
    // "swing-near-0" and "swing-near-1". Renaming the row without changing the search leaves
    // entries_ null, and then focus, caret and outside changes are no longer carried to the
    // fields.
    row_ = DeskScanNumberRow{.fields = {field(0, "Near a zone", q.nearZonePct,
                                              [n](double v) { n->setNearZonePct(v); }),
                                        field(1, "Near a line", q.nearLinePct,
                                              [n](double v) { n->setNearLinePct(v); })},
                             .state = std::move(numbers),
                             .name = "swing-near"}
               .build();
    // Takes a reference of our own, sinking the floating one. Removing the row from a container
    // drops the container's reference, and without this one the row would be destroyed between two
    // builds of the frame.
    g_object_ref_sink(row_->gobj());
    dark_ = DeskPalette::of().isDark;
    // Set to the values the row was built with, before the subscription starts, so a state change
    // that leaves both percentages alone finds nothing to do in show().
    shown_ = {q.nearZonePct, q.nearLinePct};
    findEntries(row_);
    sub_ = c.listen(swingProvider, [this](const SwingState& s) { show(s.query); });
  }
  // The subscription and the pending focus handler go first, since both reach into the widgets.
  // The row then leaves its holder, if it is in one, and the last step gives back the reference
  // taken in the constructor.
  ~SwingNearFields() {
    sub_.close();
    focusOnMap_.disconnect();
    GtkWidget* row = row_->gobj();
    if (GtkWidget* parent = gtk_widget_get_parent(row))
      gtk_container_remove(GTK_CONTAINER(parent), row);
    g_object_unref(row);
  }
  SwingNearFields(const SwingNearFields&) = delete;
  SwingNearFields& operator=(const SwingNearFields&) = delete;

  // Whether they were made in the dark palette.
  bool dark() const { return dark_; }
  // The scan's bounds of the two settings, as the options give them (none without options).
  using Bounds = std::array<std::optional<std::pair<double, double>>, 2>;
  // The names are in field order, zone then line, because callers use the position in the result
  // as the field index. A setting the options give no bound for stays empty. Two results compare
  // equal when both pairs match, which is how madeFor() notices that options have arrived or
  // changed.
  static Bounds boundsOf(const SwingState& s) {
    Bounds out;
    if (!s.discovery) return out;
    const char* names[] = {"nearZonePct", "nearLinePct"};
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (const auto b = s.discovery->bound(names[i])) out[i] = std::pair(b->min, b->max);
    }
    return out;
  }
  // Whether they were made for these bounds.
  bool madeFor(const SwingState& s) const { return boundsOf(s) == bounds_; }

  // Takes the fields out of the frame they are in (a build of the frame that is about to be
  // replaced), keeping which of them had the focus and its caret.
  void detach() {
    GtkWidget* row = row_->gobj();
    GtkWidget* parent = gtk_widget_get_parent(row);
    // A row that is already out leaves the remembered focus alone. This lets detach() run several
    // times during one rebuild: the first call records the focus, and the later ones, such as the
    // one in place(), return here without wiping it.
    if (parent == nullptr) return;
    for (Gtk::Entry* e : entries_) {
      if (e != nullptr && e->is_focus()) {
        focused_ = e;
        caret_ = e->get_position();
        // With no selection, both ends are set to the caret, and place() takes equal ends to mean
        // "caret only". A caret at 2 with nothing selected gives 2, 2 and is restored with
        // set_position(2); a selection of 0 to 3 is restored with select_region(0, 3).
        if (!e->get_selection_bounds(from_, to_)) from_ = to_ = caret_;
      }
    }
    gtk_container_remove(GTK_CONTAINER(parent), row);
  }

  // The fields in a holder for this build of the frame; once shown there, the field that had the
  // focus has it again, with its caret.
  Gtk::Widget* place() {
    // The row can have one parent at a time, so it must be out of the old holder before it is
    // packed into the new one.
    detach();
    auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    holder->show();
    holder->pack_start(*row_, true, true);
    // Drops a focus request left over from an earlier build, so that it cannot fire after this
    // one.
    focusOnMap_.disconnect();
    // The remembered entry is taken and cleared in one step. If it stayed set, a later build would
    // pull the focus back to this field after the person had moved on to another control.
    if (Gtk::Entry* focused = std::exchange(focused_, nullptr)) {
      // The caret and selection are copied into the callback, since it runs once the field is
      // shown and a further detach() may have changed the members by then. It runs after the focus
      // is given because taking the focus can itself change an entry's selection.
      auto restore = [focused, caret = caret_, from = from_, to = to_] {
        if (from != to) {
          focused->select_region(from, to);
        } else {
          focused->set_position(caret);
        }
      };
      focusOnMap_ = ui::focusWhenShown(*focused, {.then = restore});
    }
    return holder;
  }

 private:
  // Walks the widget tree depth first and files each matching entry under its index. An entry with
  // another name is passed over, and a field that is not found leaves its slot null, which
  // detach() and show() allow for.
  void findEntries(Gtk::Widget* w) {
    if (auto* e = dynamic_cast<Gtk::Entry*>(w)) {
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (e->get_name() == "swing-near-" + std::to_string(i)) entries_[i] = e;
      }
    }
    if (auto* box = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : box->get_children()) findEntries(child);
    }
  }

  // A new value set elsewhere (a reset) replaces a text that does not read as it (a text taken
  // at a bound reads as the bound); a change of anything else leaves the text being typed alone.
  void show(const SwingQuery& q) {
    // Compares with the value last followed, not with the text, so a change of sector or sort
    // skips both fields. Typing "3.5" sets the query to 3.5; the text reads as 3.5 and stays. A
    // reset to 3 then differs from the text, which is replaced. With an upper bound of 10, a typed
    // "25" reads as 10, equals the query and stays as typed.
    const double values[] = {q.nearZonePct, q.nearLinePct};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (values[i] == shown_[i]) continue;
      // Recorded before the checks below, so a value the text already matches counts as followed
      // and is not looked at again on the next change.
      shown_[i] = values[i];
      Gtk::Entry* e = entries_[i];
      if (e == nullptr || deskNumberRead(e->get_text(), rules_[i]).value == values[i]) continue;
      e->set_text(deskScanFieldText(values[i], true));
    }
  }

  Gtk::Widget* row_ = nullptr;
  std::array<Gtk::Entry*, 2> entries_{};
  std::array<double, 2> shown_{};  // the query's values the fields last followed
  Gtk::Entry* focused_ = nullptr;  // had the focus in the frame it was taken from
  int caret_ = 0, from_ = 0, to_ = 0;
  bool dark_ = false;
  Bounds bounds_;
  std::array<DeskNumberRule, 2> rules_{};
  ProviderSubscription sub_;
  sigc::connection focusOnMap_;
};

namespace {

// A result tile's usual height, held by a tile not built yet, and how many tiles (a tall
// screenful) are built with the list.
constexpr int kSwingTileHeight = 170;
// With the usual height, five tiles and the four gaps of 10 between them take 5 * 170 + 4 * 10 =
// 890 pixels. Tiles 0 to 4 are built with the list; those from 5 on hold their place at
// kSwingTileHeight until they are needed.
constexpr std::size_t kSwingTilesBuiltAtOnce = 5;
// Space above and below the pinned section bar.
constexpr int kSectionBandMargin = 6;

// The departure, in percent, from which a move is treated as strong: twice the scan's own minimum,
// so a minimum of 4 gives 8. While the options are not loaded, or carry no minimum, it is 10. Both
// layouts pass the result to their cards, which keeps them in agreement.
double strongDeparture(const SwingState& s) {
  if (s.discovery && s.discovery->minDeparturePct) return 2 * *s.discovery->minDeparturePct;
  return 10;
}

// The query keeps its break type when the section changes. Outside the breakouts section that
// leftover choice must not affect tiles, columns or keys, so it reads as "all" there. Use this
// rather than q.breakType wherever rows are drawn.
SwingBreakType effectiveType(const SwingQuery& q) {
  return q.section == SwingSection::breakouts ? q.breakType : SwingBreakType::all;
}

// The same rule for direction: a side chosen under shifts stays in the query, but reads as "both"
// in the other sections.
SwingSide effectiveSide(const SwingQuery& q) {
  return q.section == SwingSection::shifts ? q.side : SwingSide::both;
}

// Desktop colours go through deskTone, which takes the app's swing colour together with the desk
// palette, so this file's desktop parts should not use swingColor directly.
Color toneOf(const DeskPalette& p, SwingTone tone) {
  return deskTone(p, swingColor(tone));
}

// Opens the detail page. An empty company name leaves the route's field unset instead of passing
// an empty one, and `from` is absent when the stock was looked up rather than picked from a list.
void pushDetail(const std::string& symbol, const std::string& company,
                std::optional<std::string> from) {
  SwingDetailRoute route;
  route.symbol = symbol;
  if (!company.empty()) route.companyName = company;
  route.from = std::move(from);
  route.push();
}

}  // namespace

// Passes on the key of the row's own setup, not of the chip now selected, so the detail page is
// told about the setup this row was listed for. It uses no page state, so callbacks can call it
// without holding the page.
void SwingTradesPage::openDetail(const SwingRow& row) {
  pushDetail(row.symbol, row.companyName, std::string(swingSetupKey(row.setup)));
}

// Returns the message first and the title second, which is easy to swap: callers must unpack it as
// [message, title]. The reasons are tried from the broadest filter down: a chosen sector, then a
// setup with no stocks at all, and last a break type or direction that hides the ones there are.
std::pair<std::string, std::string> SwingTradesPage::emptyCopy(const SwingState& s) {
  const SwingQuery& q = s.query;
  if (q.sector && !q.sector->empty()) return {"Try All sectors.", "Nothing in this sector"};
  // Without a result the count is 0, so the text falls into the "none right now" family rather
  // than blaming a filter.
  const std::int64_t n = s.result ? swingCountFor(*s.result, q.setup()) : 0;
  if (n <= 0) {
    switch (q.setup()) {
      case SwingSetup::uptrend:
        return {"No stock has built a rising pattern yet.", "None right now"};
      case SwingSetup::ascendingLine:
        return {"Rare while most stocks are falling. These show up when the market turns up.",
                "None right now"};
      case SwingSetup::descendingLine:
        return {"No stock is near a falling ceiling line today.", "None right now"};
      default:
        return {"Try another list, or check back after the next session.", "Nothing here today"};
    }
  }
  // Reached when the setup has stocks but none is visible. With 12 counted under shifts and one
  // direction chosen, the message reads "Choose Both ways to see all 12."; in the other sections
  // it names "Any".
  return {"Choose " + std::string(q.section == SwingSection::shifts ? "Both ways" : "Any") +
              " to see all " + std::to_string(n) + ".",
          "Nothing with this filter"};
}

// The frame is disposed of before the fields that may be sitting in it. Clearing the two phone
// pointers makes pinSections() and openTrend() stop at their null checks.
void SwingTradesPage::dispose() {
  frame_.dispose();
  sectionsPinned_ = nullptr;
  phoneList_ = nullptr;
  nearFields_.reset();
}

// Returns false when no layout has been built yet, as there is no container to reach the notifier
// through. True means that a refresh was asked for, not that it has finished.
bool SwingTradesPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(swingProvider).refresh();
  return true;
}

// The picker can answer after this page has gone, so the callback carries a lifetime token and
// does nothing once the page is no longer alive; it also does nothing when no stock was chosen. A
// stock without a company name is shown under its security name.
void SwingTradesPage::checkStock(ui::BuildContext& ctx) {
  auto done = [alive = lifetime()](std::optional<StockModel> stock) {
    if (!stock || !alive.alive()) return;
    const std::string name = !stock->companyName.empty() ? stock->companyName : stock->securityName;
    pushDetail(stock->symbol, name, std::nullopt);
  };
  if (ctx.isDesktop()) {
    showDeskStockPicker(ctx, "Check a stock", done);
  } else {
    showStockSearchSheet(ctx, done);
  }
}

// ----- Phone ------------------------------------------------------------------------------------

Gtk::Widget* SwingTradesPage::buildPhone(ui::BuildContext& ctx) {
  // Zero means "not measured yet". It keeps the pinned bar hidden until the new section bar has
  // been laid out and has reported its place, instead of using a position from an earlier layout.
  sectionTop_ = 0;
  nearFields_.reset();  // the desktop fields go with the desktop layout
  container_ = &ctx.container();
  // Made once and kept by the page, so the sector pills share one memory across rebuilds instead
  // of starting with a new one each time.
  if (!sectorPills_) sectorPills_ = std::make_shared<BIPillRowMemory>();
  // The icon watches the state in a region of its own, so the dot appears and goes as settings
  // change without the whole app bar being built again.
  Gtk::Widget* settingsIcon = ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const bool changed = c.watch(swingProvider).query.settingsChanged();
    Gtk::Widget* icon = ui::icon("sliders-horizontal", 20, AppColors::textPrimary());
    if (!changed) return icon;
    return ui::stack({icon, ui::align(ui::box(nullptr, BoxStyle{.color = kBrandGreen,
                                                                .radius = Corners(4),
                                                                .minWidth = 7,
                                                                .minHeight = 7}),
                                      ui::Alignment::topRight)});
  });
  // The button callbacks run after this build has returned, so they hold copies of the context
  // instead of the reference passed in. They are mutable because the sheets take the context by
  // non-const reference.
  ui::BuildContext c = ctx;
  auto action = [](Gtk::Widget* icon, std::function<void()> fn, const std::string& tip) {
    return ui::tap(ui::padding(icon, Insets::all(8)), std::move(fn), {.tooltip = tip, .name = tip});
  };
  Gtk::Widget* bar = customAppBar(
      {.title = "Swing Trades",
       .actions = {
           action(
               ui::icon("search", 20, AppColors::textPrimary()),
               [this, c]() mutable { checkStock(c); }, "Check a stock"),
           action(
               settingsIcon, [c]() mutable { showSwingSettingsSheet(c); }, "What to look for"),
           action(
               ui::icon("circle-help", 20, AppColors::textPrimary()),
               [c]() mutable { showSwingLearnSheet(c, c.read(swingProvider).query.section); },
               "How to read this")}});
  Gtk::Widget* scroller = ui::scroll(ui::padding(phoneBody(ctx), Insets::symmetric(16, 8)));
  // The cast is unchecked and relies on ui::scroll returning a Gtk::ScrolledWindow. The page keeps
  // the pointer for the scroll offset, so it has to be set again whenever this layout is built.
  phoneList_ = static_cast<Gtk::ScrolledWindow*>(scroller);
  // A pull ends once the scan it started has landed.
  auto* list = ui::refreshable(scroller, [this](std::function<void()> done) {
    // `done` is called here as well, because a pull that starts no scan would otherwise have
    // nothing to end it.
    if (container_ == nullptr) return done();
    container_->notifier(swingProvider).refresh(std::move(done));
  });
  // The section bar stays under the app bar once the list has scrolled past it: a copy of it
  // shows there from the moment the one in the list reaches the top.
  Gtk::Widget* pinned =
      ui::box(ui::padding(ui::consumer(ctx,
                                       [](ui::BuildContext& pc) -> Gtk::Widget* {
                                         SwingNotifier& n = pc.notifier(swingProvider);
                                         return swingSectionBar(
                                             pc.watch(swingProvider).query.section,
                                             [&n](SwingSection sec) { n.setSection(sec); },
                                             "swing-pinned-section-");
                                       }),
                          Insets::symmetric(16, kSectionBandMargin)),
              BoxStyle{.color = AppColors::background()});
  pinned->set_name("swing-pinned-sections");
  // Aligned to the top of the stack, the copy takes just its own height. Filling the stack, its
  // background would cover the list.
  pinned->set_valign(Gtk::ALIGN_START);
  // Keeps a show_all() on a parent from revealing the copy. Its visibility belongs to
  // pinSections(), which shows it once the list has scrolled far enough.
  pinned->set_no_show_all(true);
  pinned->hide();
  sectionsPinned_ = pinned;
  phoneList_->get_vadjustment()->signal_value_changed().connect([this] { pinSections(); });
  return ui::column({bar, ui::expanded(ui::stack({list, pinned}))});
}

// Runs on every scroll step and after each layout of the section bar, since either can change the
// answer. With the band starting at 144, an offset of 143 hides the copy and 144 shows it. Either
// pointer may be null when the phone layout is not in use.
void SwingTradesPage::pinSections() {
  if (phoneList_ == nullptr || sectionsPinned_ == nullptr) return;
  const double offset = phoneList_->get_vadjustment()->get_value();
  sectionsPinned_->set_visible(sectionTop_ > 0 && offset >= sectionTop_);
}

// Applies the chip first, then glides the list back to the top so that the new results are seen
// from their first row. A list already at the top needs no movement and returns early.
void SwingTradesPage::openTrend(SwingSetup setup) {
  if (container_ == nullptr) return;
  container_->notifier(swingProvider).setChip(setup);
  if (phoneList_ == nullptr) return;
  auto adj = phoneList_->get_vadjustment();
  const double from = adj->get_value();
  if (from <= 0) return;
  // The start offset is fixed when the glide begins and shrinks with the eased progress: from 900,
  // progress 0.5 gives 450 and progress 1 gives 0. The callback holds its own reference to the
  // adjustment.
  toTop_.start(*phoneList_, 320, Curve::easeOutCubic,
               [adj, from](double v) { adj->set_value(from * (1 - v)); });
}

// The whole body sits in one consumer, so a state change builds new widgets for all of it. What
// must survive, such as the pills' memory and the measured bar position, therefore lives in the
// page.
Gtk::Widget* SwingTradesPage::phoneBody(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const SwingState& s = c.watch(swingProvider);
    SwingNotifier& n = c.notifier(swingProvider);
    const SwingQuery& q = s.query;
    ui::Children parts{ui::gap(4)};
    if (s.result) {
      parts.push_back(swingMarketPulse(*s.result, [this](SwingSetup setup) { openTrend(setup); }));
      parts.push_back(ui::gap(12));
    }
    Gtk::Widget* sections =
        swingSectionBar(q.section, [&n](SwingSection sec) { n.setSection(sec); });
    // Where the bar's band starts in the list, for the pinned copy.
    sections->signal_size_allocate().connect([this, sections](Gtk::Allocation&) {
      // Measured in the scrolled content itself, so the place does not move with the scroll.
      Gtk::Widget* content = phoneList_ != nullptr ? phoneList_->get_child() : nullptr;
      // GTK puts a child that cannot scroll by itself inside a viewport, and get_child() then
      // returns that viewport. One step further in gives the content, whose coordinates do not
      // shift with the scroll offset.
      if (auto* viewport = dynamic_cast<Gtk::Viewport*>(content)) content = viewport->get_child();
      int x = 0, y = 0;
      // Translation fails when the two widgets share no realized ancestor. The last known position
      // is then kept.
      if (content == nullptr || !sections->translate_coordinates(*content, 0, 0, x, y)) return;
      // The band starts its margin above the bar: a bar at y = 150 gives 150 - 6 = 144. The floor
      // of 1 matters because pinSections() takes 0 as "not measured"; a bar at y = 4 gives 1, not
      // -2.
      sectionTop_ = std::max(1, y - kSectionBandMargin);
      pinSections();
    });
    parts.push_back(sections);
    parts.push_back(ui::gap(10));
    if (s.discovery && !s.discovery->sectors.empty()) {
      std::vector<std::string> options{""};
      for (const auto& sec : s.discovery->sectors) options.push_back(sec.slug);
      // Copied because the label callback can run after this build, while `s` is a reference to a
      // state that may have been replaced by then.
      const SwingDiscovery discovery = *s.discovery;
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = options,
          .selected = q.sector.value_or(""),
          .label =
              [discovery](const std::string& slug) {
                if (slug.empty()) return std::string("All sectors");
                for (const auto& sec : discovery.sectors) {
                  if (sec.slug == slug) return sec.displayName;
                }
                // A selected slug that the options no longer list is shown as it stands.
                return slug;
              },
          .onSelected =
              [&n](const std::string& slug) {
                // The pill row needs a string for every choice, while the query marks "no sector"
                // with an empty optional; this turns the one into the other.
                n.setSector(slug.empty() ? std::nullopt : std::optional<std::string>(slug));
              },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(10));
    }
    if (s.result) {
      ui::Children chips;
      for (SwingSetup setup : swingSectionSetups(q.section)) {
        // Taken at build time, so a tap on the chip that is already selected does not reach the
        // notifier. The capture stays right because a changed selection builds the chips again.
        const bool on = setup == q.setup();
        chips.push_back(swingCountChip(
            swingSetupLabel(setup), swingCountFor(*s.result, setup),
            swingColor(swingSetupTone(setup)), on,
            [&n, setup, on] {
              if (!on) n.setChip(setup);
            },
            swingSetupIcon(setup)));
      }
      parts.push_back(
          ui::scroll(ui::row(chips, {.spacing = 8}), {.vertical = false, .horizontal = true}));
      parts.push_back(ui::gap(10));
      if (q.section == SwingSection::breakouts) {
        // counts.at() throws for a missing key, so swingBreakTypeCounts has to return an entry for
        // level, range and line even when one of them is 0. "All" is shown without a count and is
        // not looked up.
        const auto counts = swingBreakTypeCounts(*s.result, q.setup());
        std::vector<SwingFilterOption> opts;
        const std::vector<SwingBreakType> types = {SwingBreakType::all, SwingBreakType::level,
                                                   SwingBreakType::range, SwingBreakType::line};
        int sel = 0;
        // Options and types share their index, and the callback turns a tapped index back into a
        // type with its own copy of the list. Adding a type means changing the list and the loop's
        // limit together. If nothing matches, `sel` stays on the first option.
        for (int i = 0; i < 4; ++i) {
          opts.push_back({swingBreakTypeLabel(types[i]),
                          i == 0 ? std::nullopt : std::optional<int>(counts.at(types[i]))});
          if (types[i] == q.breakType) sel = i;
        }
        parts.push_back(swingFilterBar(
            opts, sel, [&n, types](int i) { n.setBreakType(types[i]); }, "swing-break-type"));
        parts.push_back(ui::gap(10));
      }
      if (q.section == SwingSection::shifts) {
        // Built like the break types above: the map needs entries for up and down, and the index
        // of a tapped option is looked up in a copied list of sides.
        const auto counts = swingSideCounts(*s.result, q.setup());
        const std::vector<SwingSide> sides = {SwingSide::both, SwingSide::up, SwingSide::down};
        std::vector<SwingFilterOption> opts;
        int sel = 0;
        for (int i = 0; i < 3; ++i) {
          opts.push_back({swingSideLabel(sides[i]),
                          i == 0 ? std::nullopt : std::optional<int>(counts.at(sides[i]))});
          if (sides[i] == q.side) sel = i;
        }
        parts.push_back(swingFilterBar(
            opts, sel, [&n, sides](int i) { n.setSide(sides[i]); }, "swing-side"));
        parts.push_back(ui::gap(10));
      }
    }
    parts.push_back(ui::gap(4));
    parts.push_back(results(c, s));
    parts.push_back(ui::gap(24));
    return ui::column(parts);
  });
}

// The order of the checks decides what is shown. Loading cards appear while there is no result to
// keep on screen; a failed load of the options replaces the list even if a result exists; a failed
// scan replaces it when there is nothing older to show. Otherwise the rows stay, with a notice
// above them if the last refresh failed.
Gtk::Widget* SwingTradesPage::results(ui::BuildContext& ctx, const SwingState& s) {
  SwingNotifier& n = ctx.notifier(swingProvider);
  if (s.isLoadingDiscovery && !s.result) return swingLoadingCard("Getting things ready...");
  if (s.discoveryError) {
    return swingErrorCard(
        "Swing Trades could not start", *s.discoveryError, [&n] { n.loadDiscovery(); },
        std::nullopt, nullptr);
  }
  if (s.isScanning && !s.result) return swingLoadingCard("Scanning the market...");
  if (s.scanError && !s.result) {
    // With a sector chosen, the error card offers a second way out that clears it. Without one,
    // both the label and the action are left empty, so the two must be kept in step.
    const bool sector = s.query.sector.has_value();
    return swingErrorCard(
        "Could not load", *s.scanError, [&n] { n.refresh(); },
        sector ? std::optional<std::string>("All sectors") : std::nullopt,
        sector ? std::function<void()>([&n] { n.setSector(std::nullopt); }) : nullptr);
  }
  const SwingQuery& q = s.query;
  ui::BuildContext c = ctx;
  Gtk::Widget* sortPill = ui::tap(
      ui::pill(ui::row({ui::icon("arrow-up-down", 13, AppColors::textSecondary()), ui::gap(5),
                        ui::text(swingSortShort(q.sort()),
                                 AppTextStyle::text12Medium().semiBold().textPrimary())}),
               {.color = AppColors::card(), .border = Border{1, AppColors::border()}}),
      [c]() mutable { showSwingSortSheet(c); }, {.name = "swing-sort"});
  // A running scan puts the spinner where the date was, so the old date does not stand beside rows
  // that are about to change. With no scan running and no date known, the slot is null.
  Gtk::Widget* trailing =
      s.isScanning
          ? ui::spinner(14, kBrandGreen)
          : (s.result && s.result->asOf ? ui::text(swingShortDate(s.result->asOf),
                                                   AppTextStyle::text11Medium().textTertiary())
                                        : nullptr);
  ui::Children parts{ui::row({sortPill, ui::spacer(), trailing}), ui::gap(10)};
  if (s.scanError) {
    // A failed refresh: the rows stay, marked with when they arrived.
    parts.push_back(staleNoticeWidget(s.fetchedAt, [&n] { n.refresh(); }));
    parts.push_back(ui::gap(10));
  }
  const auto& rows = s.visibleRows();
  if (rows.empty()) {
    const auto [message, title] = emptyCopy(s);
    parts.push_back(swingEmptyCard(title, message, "search-x"));
    return ui::column(parts);
  }
  // These three are worked out once for the list and copied into each tile's builder, so a tile
  // built late matches the ones built at the start.
  const SwingBreakType type = effectiveType(q);
  const SwingSide side = effectiveSide(q);
  const double strong = strongDeparture(s);
  // The tiles are built as they come into view; the first screenful at once.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SwingRow& row = rows[i];
    // The builder may run long after this loop, when the tile comes into view, so it holds a copy
    // of the row. A reference into the state's rows could dangle after the next scan. The tap
    // handler inside copies the row again for the same reason.
    parts.push_back(swingLazyTile(
        [row, type, side, strong] {
          return swingResultTile(
              row, [row] { SwingTradesPage::openDetail(row); }, type, side, strong);
        },
        kSwingTileHeight, i < kSwingTilesBuiltAtOnce));
    parts.push_back(ui::gap(10));
  }
  return ui::column(parts);
}

// ----- Desktop ----------------------------------------------------------------------------------

ui::Children SwingTradesPage::deskFilters(ui::BuildContext& ctx, const SwingState& s) {
  const DeskPalette& p = DeskPalette::of();
  SwingNotifier* n = &ctx.notifier(swingProvider);
  const SwingQuery& q = s.query;
  // Blocks are added from top to bottom as they appear in the pane. "Look for" and "Fine-tune" are
  // there in every case; the blocks with counts need a result, and the sector block needs loaded
  // options with at least one sector.
  ui::Children blocks;
  std::vector<DeskOption<SwingSection>> sections;
  for (SwingSection sec : kSwingSections) {
    sections.push_back(
        {.value = sec, .label = swingSectionLabel(sec), .icon = swingSectionIcon(sec)});
  }
  blocks.push_back(
      DeskPaneSection{.title = "Look for",
                      .child =
                          DeskOptionList<SwingSection>{
                              .options = sections,
                              .selected = q.section,
                              .onSelect = [n](const SwingSection& sec) { n->setSection(sec); }}
                              .build()}
          .build());
  if (s.result) {
    std::vector<DeskOption<SwingSetup>> setups;
    for (SwingSetup setup : swingSectionSetups(q.section)) {
      setups.push_back(
          {.value = setup,
           .label = swingSetupLabel(setup),
           .count = DeskOptionCount(static_cast<long long>(swingCountFor(*s.result, setup))),
           .icon = swingSetupIcon(setup),
           .color = toneOf(p, swingSetupTone(setup))});
    }
    blocks.push_back(DeskPaneSection{
        .title = swingSectionLabel(q.section),
        .child = DeskOptionList<SwingSetup>{.options = setups,
                                            .selected = q.setup(),
                                            .onSelect = [n](const SwingSetup& v) { n->setChip(v); }}
                     .build()}
                         .build());
    if (q.section == SwingSection::breakouts) {
      // As on the phone, the map must hold the three types other than "all", because at() throws
      // on a missing key.
      const auto counts = swingBreakTypeCounts(*s.result, q.setup());
      std::vector<DeskOption<SwingBreakType>> opts;
      for (SwingBreakType t : {SwingBreakType::all, SwingBreakType::level, SwingBreakType::range,
                               SwingBreakType::line}) {
        DeskOption<SwingBreakType> o{.value = t, .label = swingBreakTypeLabel(t)};
        if (t != SwingBreakType::all)
          o.count = DeskOptionCount(static_cast<long long>(counts.at(t)));
        opts.push_back(o);
      }
      blocks.push_back(
          DeskPaneSection{.title = "Level",
                          .child =
                              DeskOptionList<SwingBreakType>{
                                  .options = opts,
                                  .selected = q.breakType,
                                  .onSelect = [n](const SwingBreakType& t) { n->setBreakType(t); },
                                  .dense = true}
                                  .build()}
              .build());
    }
    if (q.section == SwingSection::shifts) {
      // The up and down options take their colours straight from the palette's gain and loss, and
      // both keys must be present in the map. "Both ways" is listed without a count.
      const auto counts = swingSideCounts(*s.result, q.setup());
      std::vector<DeskOption<SwingSide>> opts{{.value = SwingSide::both, .label = "Both ways"}};
      opts.push_back({.value = SwingSide::up,
                      .label = "Up",
                      .count = DeskOptionCount(static_cast<long long>(counts.at(SwingSide::up))),
                      .color = p.gain});
      opts.push_back({.value = SwingSide::down,
                      .label = "Down",
                      .count = DeskOptionCount(static_cast<long long>(counts.at(SwingSide::down))),
                      .color = p.loss});
      blocks.push_back(DeskPaneSection{
          .title = "Direction",
          .child = DeskOptionList<SwingSide>{.options = opts,
                                             .selected = q.side,
                                             .onSelect = [n](const SwingSide& v) { n->setSide(v); },
                                             .dense = true}
                       .build()}
                           .build());
    }
  }
  if (s.discovery && !s.discovery->sectors.empty()) {
    std::vector<DeskOption<std::string>> chips{{.value = "", .label = "All"}};
    for (const auto& sec : s.discovery->sectors) {
      chips.push_back({.value = sec.slug, .label = deskSectorName(sec.displayName, true)});
    }
    // The chip control works with a set of selected values, but this filter allows one sector. The
    // set is given a single entry from the query, and a toggle replaces the sector instead of
    // adding to it.
    blocks.push_back(DeskPaneSection{
        .title = "Sector",
        .child =
            DeskChipWrap<std::string>{
                .options = chips,
                .selected = {q.sector.value_or("")},
                .onToggle =
                    [n](const std::string& slug) {
                      n->setSector(slug.empty() ? std::nullopt : std::optional<std::string>(slug));
                    }}
                .build()}
                         .build());
  }
  // A segmented control can mark just one of its own values, while the query holds a plain number.
  // The lists here must stay the same as the `.values` lists below, or the marked segment could be
  // one the control does not have.
  const double turn = swingNearestChoice({5, 8, 12}, q.thresholdPct);
  const double within = swingNearestChoice({5, 10, 20}, static_cast<double>(q.maxBarsSince));
  // Options that came later (after a failed load) bring the scan's bounds to the fields.
  if (nearFields_ && !nearFields_->madeFor(s)) {
    // The old pair leaves the frame and is then dropped, since limits are fixed when the fields
    // are made. The remembered focus is lost with that object, so new fields start without it.
    nearFields_->detach();
    nearFields_.reset();
  }
  // The number state is created once and handed to each new pair of fields, so it survives a
  // change of theme or bounds even though the fields themselves do not.
  if (!nearFields_) {
    if (!numbers_) numbers_ = std::make_shared<DeskScanNumberRowState>();
    nearFields_ = std::make_shared<SwingNearFields>(ctx.container(), numbers_);
  }
  // Needed in every build, also when the fields are unchanged: the holder from the previous build
  // goes away with its frame, and this one returns a new holder with the same row inside.
  Gtk::Widget* nearRow = nearFields_->place();
  Gtk::Widget* fineTune = ui::column(
      {ui::text("Turn size", DeskText::caption(p)),
       DeskSegmented<double>{
           .values = {5, 8, 12},
           .selected = turn,
           .labelOf = [](const double& v) { return std::to_string(static_cast<int>(v)) + "%"; },
           .onChanged = [n](const double& v) { n->setThresholdPct(v); }}
           .build(),
       ui::gap(4), ui::text("Within", DeskText::caption(p)),
       DeskSegmented<double>{
           .values = {5, 10, 20},
           .selected = within,
           .labelOf =
               [](const double& v) { return swingDeskRecencyWord(static_cast<std::int64_t>(v)); },
           .onChanged = [n](const double& v) { n->setMaxBarsSince(v); }}
           .build(),
       ui::gap(4), nearRow},
      {.spacing = 6});
  blocks.push_back(DeskPaneSection{.title = "Fine-tune", .child = fineTune}.build());
  return blocks;
}

// Prepares the page for the desktop layout, then hands the frame a set of callbacks that watch the
// state by themselves. The callbacks outlive this call, so they capture copies of the context or
// plain pointers and none of the local references.
Gtk::Widget* SwingTradesPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // The glide moves the phone list, so it is stopped before the pointer to that list is dropped.
  toTop_.stop();
  phoneList_ = nullptr;  // the phone list goes with the phone layout
  sectionsPinned_ = nullptr;
  sectionTop_ = 0;
  // The fields stay across rebuilds of the page (a new selection, a new set of columns); a theme
  // switch makes them anew in its colours.
  if (nearFields_ && nearFields_->dark() != DeskPalette::of().isDark) nearFields_.reset();
  // Out of the frame this build replaces, whether or not this build shows them.
  if (nearFields_) nearFields_->detach();
  // A local copy of the pointer lets the refresh button work without capturing the page.
  ProviderContainer* container = container_;
  ui::BuildContext bc = ctx;
  // Each part of the frame follows the state in a region of its own: a scan rebuilds the
  // results, and the filter pane keeps its scroll and the control that has the focus.
  DeskScannerFrame<SwingRow>::LiveFields live;
  live.fixed.title = "Swing Trades";
  live.fixed.icon = "activity";
  live.fixed.onRefresh = [container] {
    SwingNotifier& n = container->notifier(swingProvider);
    // A scan is asked for once the options are there. If they failed to load, the same button
    // loads them again instead.
    if (n.state().discovery) {
      n.refresh();
    } else {
      n.loadDiscovery();
    }
  };
  live.fixed.actions = {DeskButton{.label = "Check a stock",
                                   .onPressed = [this, bc]() mutable { checkStock(bc); },
                                   .icon = "search",
                                   .compact = true}
                            .build()};
  // Gives no freshness until there is a result. The scan's date is a calendar day, so sys_days
  // turns it into the time point at 00:00 UTC of that day, and `live` is false because these are
  // the scan's figures, not a running quote.
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const SwingState& s = c.watch(swingProvider);
    if (!s.result) return std::nullopt;
    return DeskScanFreshness{.live = false,
                             .asOf = s.result->asOf
                                         ? std::optional<std::chrono::system_clock::time_point>(
                                               std::chrono::sys_days(*s.result->asOf))
                                         : std::nullopt};
  };
  // Returns an empty function while the settings are at their defaults, so there is no reset to
  // call. Watching the state here lets that change as soon as a setting does.
  live.onReset = [](ui::BuildContext& c) -> std::function<void()> {
    const SwingState& s = c.watch(swingProvider);
    if (!s.query.settingsChanged()) return {};
    SwingNotifier* n = &c.notifier(swingProvider);
    return [n] { n->resetSettings(); };
  };
  live.filters = [this](ui::BuildContext& c) -> ui::Children {
    // Has to come before the early return below: when the skeleton is shown, place() is not
    // called, and the row would otherwise stay in the widgets being replaced. In the normal path
    // this call records the focus, and the detach() inside place() finds no parent and keeps it.
    if (nearFields_) nearFields_->detach();
    const SwingState& s = c.watch(swingProvider);
    // The skeleton stands in while the options are on their way. If loading them failed, the
    // filters are built without a sector block and without bounds on the near fields.
    if (!s.discovery && s.isLoadingDiscovery) return {deskScanFilterSkeleton()};
    return deskFilters(c, s);
  };
  live.results = [](ui::BuildContext& c) {
    const SwingState& s = c.watch(swingProvider);
    SwingNotifier* n = &c.notifier(swingProvider);
    const DeskPalette& p = DeskPalette::of();
    const SwingQuery& q = s.query;
    const SwingSetup setup = q.setup();
    const SwingBreakType type = effectiveType(q);
    const SwingSide side = effectiveSide(q);
    const double strong = strongDeparture(s);
    DeskScanResults<SwingRow> r;
    // With a scan error, a result is the last one of this query: its refresh failed.
    if (!s.discoveryError && s.result) r.rows = s.visibleRows();
    // Loading and refreshing exclude each other: the first needs that no result exists, the second
    // that one does. A scan over existing rows is thus a refresh, and the rows stay in place.
    r.loading = !s.result && (s.isLoadingDiscovery || s.isScanning);
    r.refreshing = s.isScanning && s.result;
    // An options error goes before a scan error because no scan can be set up properly until it is
    // solved, and its retry loads the options. The fetch time is given with a scan error, to date
    // the rows left over from the last good scan.
    if (s.discoveryError) {
      r.error = *s.discoveryError;
      r.onRetry = [n] { n->loadDiscovery(); };
    } else if (s.scanError) {
      r.error = *s.scanError;
      r.onRetry = [n] { n->refresh(); };
      r.asOf = s.fetchedAt;
    }
    // The order is message, then title. The desktop's empty state has room for the title, so the
    // message is deliberately ignored.
    const auto [message, title] = emptyCopy(s);
    (void)message;
    DeskEmpty empty{.icon = swingSetupIcon(setup), .title = title};
    if (q.sector) {
      empty.actionLabel = "All sectors";
      empty.onAction = [n] { n->setSector(std::nullopt); };
    }
    r.emptyAfter = empty;
    r.countLabel = [setup](std::size_t count) { return swingDeskTitle(setup, count); };
    std::vector<DeskOption<SwingSort>> sorts;
    for (SwingSort sort : swingSectionSorts(q.section)) {
      sorts.push_back({.value = sort, .label = swingSortTitle(sort)});
    }
    r.actions = {DeskDropdown<SwingSort>{.options = sorts,
                                         .selected = q.sort(),
                                         .onChanged = [n](const SwingSort& v) { n->setSort(v); },
                                         .icon = "arrow-up-down"}
                     .build()};
    if (s.result) {
      // The market's pulse over the table: the four setups' counts, each a filter.
      const auto setups = swingPulseSetups();
      // Matched to the setups by position, so there must be at least as many colours as
      // swingPulseSetups() returns, in the same order. colors[i] is not range-checked.
      const std::vector<Color> colors = {p.gain, p.fromApp(kBrandGreen), p.textMuted, p.loss};
      std::vector<DeskSharePart> parts;
      for (std::size_t i = 0; i < setups.size(); ++i) {
        const SwingSetup st = setups[i];
        parts.push_back({.count = swingCountFor(*s.result, st),
                         .color = colors[i],
                         .label = swingSetupLabel(st),
                         .onTap = [n, st] { n->setChip(st); }});
      }
      r.banner = DeskShareBar{.title = swingPulseVerdict(*s.result), .parts = parts}.build();
    }
    r.columnsFor = [setup, type, side, strong, p](double width) {
      // One cache is shared by the columns made in this call, so a row's card is worked out once
      // although several cells and sort keys need it. Cards are stored by symbol, which must be
      // unique in the rows. Side, type and strength are fixed for these columns, and a new set of
      // columns starts with an empty cache.
      auto cache = std::make_shared<std::map<std::string, SwingCardSpec>>();
      // Returning a reference is sound because std::map does not move its elements when others are
      // added. The shared pointer in each closure keeps the map alive as long as a column uses it.
      auto cardOf = [cache, type, side, strong](const SwingRow& row) -> const SwingCardSpec& {
        auto it = cache->find(row.symbol);
        if (it == cache->end())
          it = cache->emplace(row.symbol, SwingCardSpec::of(row, side, type, strong)).first;
        return it->second;
      };
      const SwingFactColumn fact = swingFactColumn(setup);
      std::vector<DeskColumn<SwingRow>> out;
      for (SwingDeskColumn col : swingDeskColumnsFor(width)) {
        switch (col) {
          case SwingDeskColumn::stock:
            out.push_back(
                {.label = "Stock",
                 .sortKey = [](const SwingRow& r) -> std::optional<DeskSortKey> {
                   return r.symbol;
                 },
                 .cell = [p](const SwingRow& r) -> Gtk::Widget* {
                   return ui::row(
                       {DeskSymbolBadge{.symbol = r.symbol, .size = 26}.build(), ui::gap(8),
                        ui::column({ui::text(r.symbol, DeskText::title(p), {.maxLines = 1}),
                                    ui::text(r.companyName.empty() ? r.sector : r.companyName,
                                             DeskText::caption(p), {.maxLines = 1})})});
                 }});
            break;
          case SwingDeskColumn::signal:
            out.push_back({.label = "Signal",
                           .width = 128,
                           .sortKey = [cardOf](const SwingRow& r) -> std::optional<DeskSortKey> {
                             return cardOf(r).title;
                           },
                           .cell = [cardOf, p](const SwingRow& r) -> Gtk::Widget* {
                             const auto& sp = cardOf(r);
                             const Color c = toneOf(p, sp.tone);
                             return ui::align(
                                 ui::box(ui::row({ui::icon(sp.icon, 12, c), ui::gap(4),
                                                  ui::text(sp.title, DeskText::label(p).color(c),
                                                           {.maxLines = 1})}),
                                         BoxStyle{.color = c.withOpacityFactor(0.12),
                                                  .radius = Corners(6),
                                                  .padding = Insets::symmetric(6, 3)}),
                                 ui::Alignment::centerLeft);
                           }});
            break;
          case SwingDeskColumn::ltp:
            out.push_back(
                {.label = "LTP",
                 .width = 84,
                 .numeric = true,
                 .sortKey = [](const SwingRow& r) -> std::optional<DeskSortKey> { return r.ltp; },
                 .cell = [p](const SwingRow& r) -> Gtk::Widget* {
                   return ui::text(DeskFormat::price(r.ltp), DeskText::number(p),
                                   {.align = ui::TextAlign::end});
                 },
                 // The scan's figures: the inspector beside them quotes the live price.
                 .tooltip = "Price when the scan ran"});
            break;
          case SwingDeskColumn::change:
            out.push_back({.label = "Change",
                           .width = 80,
                           .numeric = true,
                           .sortKey = [](const SwingRow& r) -> std::optional<DeskSortKey> {
                             return r.changePct;
                           },
                           .cell = [](const SwingRow& r) -> Gtk::Widget* {
                             return ui::align(DeskChangePill{.value = r.changePct}.build(),
                                              ui::Alignment::centerRight);
                           },
                           .tooltip = "Change on the day the scan ran"});
            break;
          case SwingDeskColumn::level:
            out.push_back(
                {.label = swingLevelLabel(setup),
                 .width = 96,
                 .numeric = true,
                 .sortKey = [type, side](const SwingRow& r) -> std::optional<DeskSortKey> {
                   // Uses the same side and type as the cell below, so the order follows the
                   // levels on screen. A row without a level gives no sort key rather than a
                   // made-up number such as 0, which would place it among real prices.
                   if (auto k = swingKeyLevel(r, side, type)) return *k;
                   return std::nullopt;
                 },
                 .cell = [type, side, p](const SwingRow& r) -> Gtk::Widget* {
                   return ui::text(DeskFormat::price(swingKeyLevel(r, side, type)),
                                   DeskText::number(p), {.align = ui::TextAlign::end});
                 }});
            break;
          case SwingDeskColumn::away:
            out.push_back(
                {.label = "Away",
                 .width = 76,
                 .numeric = true,
                 .sortKey = [type, side](const SwingRow& r) -> std::optional<DeskSortKey> {
                   if (auto d = swingDistanceFromLevelPct(r, side, type)) return *d;
                   return std::nullopt;
                 },
                 .cell = [type, side, p](const SwingRow& r) -> Gtk::Widget* {
                   return ui::text(deskPct1(swingDistanceFromLevelPct(r, side, type)),
                                   DeskText::numberSmall(p), {.align = ui::TextAlign::end});
                 },
                 .tooltip = "How far price is from that level"});
            break;
          case SwingDeskColumn::fact:
            out.push_back(
                {.label = fact.title,
                 .width = 128,
                 .numeric = true,
                 .sortKey = [cardOf, fact](const SwingRow& r) -> std::optional<DeskSortKey> {
                   const auto& sp = cardOf(r);
                   // Not every card has as many facts as the column asks for. The index is checked
                   // here and in the cell, and both fall back to "-", so sorting and display agree
                   // on such rows.
                   if (fact.fact >= sp.facts.size()) return std::string("-");
                   return deskMonthFirst(sp.facts[fact.fact].text);
                 },
                 .cell = [cardOf, fact, p](const SwingRow& r) -> Gtk::Widget* {
                   const auto& sp = cardOf(r);
                   if (fact.fact >= sp.facts.size()) {
                     return ui::text("-", DeskText::label(p), {.align = ui::TextAlign::end});
                   }
                   const auto& f = sp.facts[fact.fact];
                   // A fact with the secondary tone gets a muted icon and normal text; with
                   // another tone, icon and text share that tone's colour.
                   const Color c =
                       f.tone == SwingTone::secondary ? p.textSecondary : toneOf(p, f.tone);
                   return ui::align(
                       ui::row({ui::icon(f.icon, 12, c), ui::gap(4),
                                ui::text(deskMonthFirst(f.text),
                                         DeskText::label(p).color(
                                             f.tone == SwingTone::secondary ? p.text : c),
                                         {.maxLines = 1})}),
                       ui::Alignment::centerRight);
                 }});
            break;
          case SwingDeskColumn::when:
            out.push_back(
                {.label = "When",
                 .width = 124,
                 .numeric = true,
                 .sortKey = [type, side](const SwingRow& r) -> std::optional<DeskSortKey> {
                   // Sorted by the date itself and not by the words in the cell, whose
                   // alphabetical order would not be the order in time. A row with no date gives
                   // no key.
                   auto d = swingRecencyDate(r, side, type);
                   if (!d) return std::nullopt;
                   return std::chrono::system_clock::time_point(std::chrono::sys_days(*d));
                 },
                 .cell = [cardOf, p](const SwingRow& r) -> Gtk::Widget* {
                   return ui::text(deskMonthFirst(cardOf(r).subtitle), DeskText::label(p),
                                   {.maxLines = 1, .align = ui::TextAlign::end});
                 }});
            break;
          case SwingDeskColumn::trend:
            out.push_back({.label = "Trend",
                           .width = 104,
                           .numeric = true,
                           .sortKey = [](const SwingRow& r) -> std::optional<DeskSortKey> {
                             return swingTrendFact(r.trend).text;
                           },
                           .cell = [p](const SwingRow& r) -> Gtk::Widget* {
                             const auto f = swingTrendFact(r.trend);
                             const Color c = toneOf(p, swingTrendTone(r.trend));
                             return ui::align(
                                 ui::row({ui::icon(f.icon, 12, c), ui::gap(4),
                                          ui::text(f.text, DeskText::label(p).color(c))}),
                                 ui::Alignment::centerRight);
                           }});
            break;
        }
      }
      return out;
    };
    r.symbolOf = [](const SwingRow& row) { return row.symbol; };
    // Joins the setup, sort, break type and side, so a change in one of them gives the table
    // another key. It uses the effective type and side: a leftover break type from another section
    // does not alter the key. The sector is not part of it.
    r.tableKey = "swing-" + std::string(swingSetupKey(setup)) + "-" +
                 std::string(swingSortName(q.sort())) + "-" +
                 std::string(swingBreakTypeName(type)) + "-" + std::string(swingSideName(side));
    r.detailTitle = "Signal";
    // Builds the side pane for the selected row. The callout and the button need just the row and
    // are made once; the verdict and the facts sit in a consumer of their own, so the analysis can
    // arrive without rebuilding the rest.
    r.detail = [type, side, strong, p](ui::BuildContext& dc, const SwingRow& row) -> Gtk::Widget* {
      const SwingCardSpec sp = SwingCardSpec::of(row, side, type, strong);
      Gtk::Widget* callout = ui::tooltip(
          DeskScanCallout{.title = swingSetupTitle(row.setup),
                          .body = sp.subtitle.empty() ? std::nullopt
                                                      : std::optional(deskMonthFirst(sp.subtitle)),
                          .icon = swingSetupIcon(row.setup),
                          .color = toneOf(p, swingRowTone(row, side, type))}
              .build(),
          SwingLanguage::whyLine(row, side, type));
      // The verdict and the facts follow the stock's analysis as it loads; the analysis is
      // keyed by the query of this moment.
      const SwingSymbolKey key = swingSymbolKey(row.symbol, dc.read(swingProvider).query);
      // Worked out outside the consumer and copied in, so facts with the row's tone keep the
      // callout's colour while the analysis loads.
      const Color rowColor = toneOf(p, swingRowTone(row, side, type));
      Gtk::Widget* analysisFacts = ui::consumer(
          dc, [row, key, side, type, rowColor, p](ui::BuildContext& ac) -> Gtk::Widget* {
            const auto& a = ac.watch(swingAnalysisProvider(key));
            std::vector<DeskScanFact> shown;
            // The list is built again whenever the analysis changes, from the row plus whatever
            // value the analysis holds at that moment. A fact whose tone is neither row, loss nor
            // gain keeps an empty colour.
            for (const SwingDeskFact& f : swingDeskFacts(row, side, type, a.value())) {
              std::optional<Color> color;
              if (f.tone == SwingFactTone::row) color = rowColor;
              if (f.tone == SwingFactTone::loss) color = p.loss;
              if (f.tone == SwingFactTone::gain) color = p.gain;
              shown.push_back({f.label, f.value, color});
            }
            return DeskScanWhy{
                {DeskSwingVerdict{.analysis = a}.build(), DeskScanFacts{.facts = shown}.build()}}
                .build();
          });
      return DeskScanWhy{{callout, analysisFacts,
                          DeskWideButton{.label = "Full analysis",
                                         .icon = "chart-line",
                                         .onTap = [row] { SwingTradesPage::openDetail(row); }}
                              .build()}}
          .build();
    };
    r.onOpen = [](const SwingRow& row) { SwingTradesPage::openDetail(row); };
    r.rowHeight = 44;
    return r;
  };
  // The callbacks are moved into the frame, so `live` must not be used after this. The frame
  // belongs to the page and stays across builds, until dispose().
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
