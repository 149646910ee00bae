#include "app/features/market/widgets/desk_stock_autocomplete.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/style_registry.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/market/utils/desk_stock_picker_rules.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

void DeskFocusNode::requestFocus() const {
  if (entry_ != nullptr) entry_->grab_focus_without_selecting();
}

bool DeskFocusNode::hasFocus() const {
  return entry_ != nullptr && entry_->has_focus();
}

void DeskFocusNode::attach(Gtk::Entry* entry) {
  entry_ = entry;
}

namespace {

// Holds the matches' card at the width the field was given: the card asks for no more than that,
// however long the names in its rows (they are cut short instead), so it never reaches past the
// field and the dialog around it.
class FieldWidth : public Gtk::Bin {
 public:
  FieldWidth(Gtk::Widget* child, int width)
      : Glib::ObjectBase("VeltaroDeskFieldWidth"), width_(std::max(width, 1)) {
    set_has_window(false);
    add(*child);
    child->show();
    show();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
  }
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = width_;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    get_preferred_height_for_width_vfunc(width_, minimum, natural);
  }
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override {
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child()) {
      child->get_preferred_height_for_width(width, minimum, natural);
    }
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    set_allocation(allocation);
    if (Gtk::Widget* child = get_child()) {
      // Never under the rows' least width (a symbol, its figures and a cut name).
      int least = 0, natural = 0;
      child->get_preferred_width(least, natural);
      Gtk::Allocation inner = allocation;
      inner.set_width(std::max(width_, least));
      child->size_allocate(inner);
    }
    set_clip(allocation);
  }

 private:
  int width_;
};

constexpr std::size_t kMatches = 8;  // the most matches the drop-down lists
// The drop-down's name while shown, and while it waits hidden for the next query.
constexpr const char* kDrop = "desk-stock-dropdown";
constexpr const char* kSpareDrop = "desk-stock-spare-dropdown";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One match as its row shows it.
struct MatchView {
  std::string symbol;
  std::string name;
  double ltp = 0;
  double changePercent = 0;
  bool tagged = false;
  bool operator==(const MatchView&) const = default;
};

InteractiveStyle matchLook(const DeskPalette& p, bool highlighted) {
  return {.box = {.color = highlighted ? p.selected() : Color::transparent(),
                  .padding = Insets::symmetric(10, 0)},
          .hoverOverlay = p.hover};
}

// One row's widgets, kept to show another match in place: a keystroke changes the stocks the
// rows show, not the rows (a row built anew is styled and laid out anew).
struct MatchRow {
  Gtk::Button* row = nullptr;
  Gtk::Widget* badge = nullptr;
  Gtk::Label* symbol = nullptr;
  std::vector<Gtk::Widget*> tag;  // the excluded label and its gap
  Gtk::Label* name = nullptr;
  std::vector<Gtk::Widget*> priced;  // the price, the change and their gaps: shown with a price
  Gtk::Label* price = nullptr;
  Gtk::Widget* pill = nullptr;
  Gtk::Widget* enter = nullptr;  // the highlight's Enter mark
  std::shared_ptr<int> index;    // the row's place among the matches
  std::optional<MatchView> shown;
  std::optional<bool> lit;
};

// The field with its state; it lives as long as its widget.
class AutocompleteBox : public Gtk::Box {
 public:
  AutocompleteBox(ProviderContainer& container, DeskStockAutocomplete options)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), container_(container), o_(std::move(options)) {
    focus_ = o_.focusNode ? o_.focusNode : std::make_shared<DeskFocusNode>();
    const DeskPalette& p = DeskPalette::of();
    entry_ = Gtk::make_managed<Gtk::Entry>();
    entry_->set_has_frame(false);
    entry_->set_placeholder_text(o_.hint);
    entry_->set_input_hints(Gtk::INPUT_HINT_UPPERCASE_CHARS);
    entry_->set_name(o_.name);
    entry_->set_hexpand(true);
    // The field takes the width it is given: its input asks for little at least (the toolkit's
    // own least is 150 px), so the clear button a query brings does not widen a narrow pane.
    entry_->set_width_chars(1);
    entry_->set_max_width_chars(20);
    stylePlainLine(entry_, DeskText::body(p));
    entry_->show();
    focus_->attach(entry_);
    entry_->signal_changed().connect([this] { onChanged(entry_->get_text()); });
    entry_->signal_activate().connect([this] { submit(); });
    entry_->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
    entry_->signal_focus_in_event().connect([this](GdkEventFocus*) {
      if (!trimmed(query_).empty()) showDrop();
      restyle();
      prepareSoon();
      return false;
    });
    entry_->signal_focus_out_event().connect([this](GdkEventFocus*) {
      hideDrop();
      restyle();
      return false;
    });
    if (o_.autofocus) ui::focusWhenShown(*entry_, {.everyTime = true});
    iconSlot_ = Gtk::make_managed<Gtk::Box>();
    clearSlot_ = Gtk::make_managed<Gtk::Box>();
    iconSlot_->show();
    clearSlot_->show();
    auto* row = ui::row({iconSlot_, ui::gap(8), entry_, clearSlot_});
    frame_ = ui::named(ui::box(row, look(false)), o_.name + "-field");
    // The field's height is fixed for its life, so it is set once and never animated: `height`
    // comes with the options the field is built with, the outline is always 1 px (an error or
    // focus only recolours it), the clear button (22 px) fits inside the smallest height callers
    // pass (32), and the match list opens in the overlay above the page, not in this box.
    frame_->set_size_request(-1, static_cast<int>(o_.height));
    pack_start(*frame_, true, true);
    restyle();
    stocksSub_ = container_.listen(stockProvider, [this](const auto&) {
      if (dropShown()) fillDrop();
    });
    signal_unmap().connect([this] { hideDrop(); });
  }
  ~AutocompleteBox() override {
    prepare_.disconnect();
    drop_.remove();
    if (focus_->entry() == entry_) focus_->attach(nullptr);
  }

 private:
  BoxStyle look(bool focused) const {
    const DeskPalette& p = DeskPalette::of();
    std::optional<Border> outline;
    if (o_.hasError) {
      outline = Border{1, p.loss};
    } else if (focused) {
      outline = Border{1, DeskPalette::brandGreen.withOpacityFactor(0.6)};
    } else {
      outline = Border{1, Color::transparent()};
    }
    return {.color = p.neutralFill(),
            .radius = Corners(9),
            .padding = Insets::symmetric(10, 0),
            .border = outline};
  }

  void restyle() {
    const DeskPalette& p = DeskPalette::of();
    const bool focused = entry_->has_focus();
    if (iconFocused_ != focused) {
      ui::restyled(frame_, look(focused));
      ui::discardChildren(*iconSlot_);
      iconSlot_->pack_start(*ui::icon(o_.icon, 15, focused ? DeskPalette::brandGreen : p.textMuted),
                            Gtk::PACK_SHRINK);
      iconFocused_ = focused;
    }
    if (!query_.empty()) buildClearButton();
    if (clearButton_ != nullptr) clearButton_->set_visible(!query_.empty());
  }

  // The clear button, built once and kept, hidden while the query is empty.
  void buildClearButton() {
    if (clearButton_ != nullptr) return;
    clearButton_ = DeskIconButton{.icon = "x",
                                  .onPressed = [this] { clear(); },
                                  .tooltip = "Clear",
                                  .size = 22,
                                  .iconSize = 13}
                       .build();
    clearButton_->set_no_show_all(true);
    clearButton_->hide();
    clearSlot_->pack_start(*clearButton_, Gtk::PACK_SHRINK);
  }

  // The list shown, shared (a keystroke reads it, never copies it).
  StockListPtr stocks() const {
    static const auto kNone = std::make_shared<const std::vector<StockModel>>();
    const auto& state = container_.read(stockProvider);
    if (const auto* data = state.data(); data != nullptr && *data) return *data;
    return kNone;
  }

  // The matches of the query, found in an index of the list built once per list (not per
  // keystroke): the symbols that start with it, shortest first, then the stocks whose symbol
  // or names hold it, at most `kMatches`.
  void recompute() {
    const StockListPtr list = stocks();
    matches_.clear();
    if (!trimmed(query_).empty()) {
      if (list != indexed_) {
        index_ = DeskStockSearchIndex(*list);
        indexed_ = list;
      }
      for (std::size_t i : index_.find(query_)) {
        if (matches_.size() >= kMatches) break;
        matches_.push_back((*list)[i]);
      }
    }
    if (highlight_ >= static_cast<int>(matches_.size())) highlight_ = 0;
  }

  void onChanged(const std::string& text) {
    if (suppress_) {
      query_ = text;
      return;
    }
    const bool hadText = !query_.empty();
    query_ = text;
    highlight_ = 0;
    recompute();
    if (hadText != !query_.empty()) restyle();
    if (!trimmed(text).empty() && entry_->has_focus()) {
      showDrop(false);
    } else {
      hideDrop();
    }
  }

  void clear() {
    entry_->set_text("");
    onChanged("");
  }

  void submit() {
    recompute();
    if (matches_.empty()) return;
    pick(matches_[std::clamp<int>(highlight_, 0, static_cast<int>(matches_.size()) - 1)]);
  }

  void pick(const StockModel& stock) {
    if (o_.onSelected) o_.onSelected(stock);
    // The caller may have rebuilt the page (and dropped this field) in its callback.
    query_ = o_.clearOnSelect ? std::string() : stock.symbol;
    highlight_ = 0;
    suppress_ = true;
    entry_->set_text(query_);
    suppress_ = false;
    entry_->set_position(-1);
    recompute();
    hideDrop();
    restyle();
    entry_->grab_focus_without_selecting();
  }

  bool onKey(GdkEventKey* e) {
    if (e->type != GDK_KEY_PRESS) return false;
    const int n = static_cast<int>(matches_.size());
    switch (e->keyval) {
      case GDK_KEY_Down:
        if (n == 0) return false;
        highlight_ = (highlight_ + 1) % n;
        showDrop(false);
        return true;
      case GDK_KEY_Up:
        if (n == 0) return false;
        highlight_ = (highlight_ - 1 + n) % n;
        if (dropShown()) fillDrop(false);
        return true;
      case GDK_KEY_Escape:
        if (entry_->get_text().empty()) return false;
        clear();
        return true;
      default:
        return false;
    }
  }

  // The drop-down's card with its rows is built once and kept in the overlay while the field
  // shows no matches: opening it again sets the rows' texts instead of building, styling and
  // mapping some 170 widgets. A closed card stays visible but is not drawn (its child
  // visibility off, its window passing input through), so the toolkit keeps its style and
  // size worked out and the key that opens it only fills it in.
  bool dropShown() const {
    const Gtk::Widget* w = drop_.mounted() ? drop_.widget() : nullptr;
    return w != nullptr && w->get_visible() && w->get_child_visible();
  }

  // Shows or closes the card in the overlay, leaving it styled and laid out.
  void setCardOpen(bool open) {
    Gtk::Widget* card = drop_.mounted() ? drop_.widget() : nullptr;
    if (card == nullptr) return;
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(card->get_parent())) {
      overlay->set_overlay_pass_through(*card, !open);
    }
    card->set_child_visible(open);
    card->set_name(open ? kDrop : kSpareDrop);
  }

  // Builds the card (the message line and a row for each match it can list) when there is
  // none, or when the theme has switched since; it goes into the overlay hidden.
  bool buildDrop() {
    const DeskPalette& p = DeskPalette::of();
    if (drop_.mounted() && builtDark_ == p.isDark) return true;
    discardDrop();
    ui::OverlayLayer* overlay = overlayLayerOf(this);
    if (overlay == nullptr) return false;
    panel_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    panel_->show();
    message_ = ui::text("", DeskText::bodyMuted(p));
    messageRow_ = ui::padding(message_, Insets::symmetric(12, 10));
    panel_->pack_start(*messageRow_, Gtk::PACK_SHRINK);
    // The rows go into the card before it is on screen: it is realized and mapped once.
    for (std::size_t i = 0; i < kMatches; ++i) buildRow(p);
    auto* card = ui::box(panel_, {.color = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF),
                                  .radius = Corners(10),
                                  .padding = Insets::symmetric(0, 4),
                                  .border = Border{1, p.border},
                                  .shadows = Desk::shadow(p, 2)});
    auto* held = Gtk::make_managed<FieldWidth>(card, static_cast<int>(o_.width));
    held->set_halign(Gtk::ALIGN_START);
    held->set_valign(Gtk::ALIGN_START);
    drop_ = overlay->insert(ui::named(held, kSpareDrop),
                            {.alignment = ui::Alignment::topLeft, .onEscape = [this] {
                               // As Escape in the field: the query goes, and its matches.
                               if (!entry_->get_text().empty()) clear();
                             }});
    if (drop_.widget() != nullptr) {
      setCardOpen(false);
      placeCard();
      drop_.widget()->signal_size_allocate().connect([this](Gtk::Allocation&) { repaintAround(); },
                                                     true);
    }
    builtDark_ = p.isDark;
    return drop_.mounted();
  }

  void discardDrop() {
    drop_.remove();
    rows_.clear();
    panel_ = nullptr;
    message_ = nullptr;
    messageRow_ = nullptr;
  }

  // Once the field has the focus, the card and the clear button are made ready (and the list's
  // index) while the main loop has nothing else to do, so that the first keystroke only fills
  // them in.
  void prepareSoon() {
    if (prepare_.connected()) return;
    prepare_ = Glib::signal_idle().connect(
        [this] {
          if (entry_->has_focus()) {
            const StockListPtr list = stocks();
            if (!list->empty() && list != indexed_) {
              index_ = DeskStockSearchIndex(*list);
              indexed_ = list;
            }
            buildDrop();
            buildClearButton();
          }
          return false;
        },
        Glib::PRIORITY_LOW);
  }

  void showDrop(bool again = true) {
    if (!buildDrop()) return;
    placeCard();
    setCardOpen(true);
    fillDrop(again);
  }

  // Anchors the card 6 px under the field's bottom-left corner, in the overlay's coordinates
  // (the field may have moved since the card was last shown).
  void placeCard() {
    Gtk::Widget* shown = drop_.mounted() ? drop_.widget() : nullptr;
    Gtk::Widget* holder = shown != nullptr ? shown->get_parent() : nullptr;
    while (holder != nullptr && dynamic_cast<Gtk::Overlay*>(holder) == nullptr) {
      shown = holder;
      holder = holder->get_parent();
    }
    int x = 0, y = 0;
    if (holder != nullptr && frame_->translate_coordinates(*holder, 0, 0, x, y)) {
      shown->set_margin_start(std::max(0, x));
      shown->set_margin_top(std::max(0, y + frame_->get_allocated_height() + 6));
    }
  }

  // The card's shadow reaches past the card, and the toolkit repaints only the card's own area
  // when the card changes size or goes: the page under the overlay is painted again where the
  // card and its shadow were and now are, so no shadow of an earlier card stays on it.
  Gtk::Overlay* dropHolder() const {
    for (Gtk::Widget* w = drop_.mounted() ? drop_.widget() : nullptr; w != nullptr;
         w = w->get_parent()) {
      if (auto* overlay = dynamic_cast<Gtk::Overlay*>(w)) return overlay;
    }
    return nullptr;
  }

  void hideDrop() {
    if (!dropShown()) return;
    Gtk::Overlay* holder = dropHolder();
    // Its rows keep what they show (unmapped with the card), ready for the next query.
    setCardOpen(false);
    if (holder != nullptr && painted_)
      holder->queue_draw_area(painted_->get_x(), painted_->get_y(), painted_->get_width(),
                              painted_->get_height());
    painted_.reset();
  }

  // Once the card is placed: the area it and its shadow take now, with the one they took.
  void repaintAround() {
    constexpr int kShadowReach = 32;  // the card's shadow: 24 px of blur, 4 px down
    Gtk::Overlay* holder = dropHolder();
    Gtk::Widget* card = drop_.mounted() ? drop_.widget() : nullptr;
    int x = 0, y = 0;
    if (holder == nullptr || card == nullptr || !dropShown() ||
        !card->translate_coordinates(*holder, 0, 0, x, y)) {
      return;
    }
    Gdk::Rectangle area(x - kShadowReach, y - kShadowReach,
                        card->get_allocated_width() + 2 * kShadowReach,
                        card->get_allocated_height() + 2 * kShadowReach);
    if (painted_) area.join(*painted_);
    holder->queue_draw_area(area.get_x(), area.get_y(), area.get_width(), area.get_height());
    painted_ = Gdk::Rectangle(x - kShadowReach, y - kShadowReach,
                              card->get_allocated_width() + 2 * kShadowReach,
                              card->get_allocated_height() + 2 * kShadowReach);
  }

  // Shows the matches in the rows already built (building rows only past those), or the
  // message when there are none; rows past the matches are hidden for a later keystroke.
  void fillDrop(bool again = true) {
    if (panel_ == nullptr || !dropShown()) return;
    if (again) recompute();
    const DeskPalette& p = DeskPalette::of();
    const bool none = matches_.empty();
    messageRow_->set_visible(none);
    if (none) ui::setText(message_, stocks()->empty() ? "Loading prices" : "No match");
    for (std::size_t i = 0; i < matches_.size(); ++i) {
      if (i == rows_.size()) buildRow(p);
      showRow(p, rows_[i], viewOf(matches_[i]), static_cast<int>(i) == highlight_);
      rows_[i].row->show();
    }
    spareRows(matches_.size());
  }

  // Hides the rows from `from` on, kept for a later keystroke.
  void spareRows(std::size_t from) {
    for (std::size_t i = from; i < rows_.size(); ++i) {
      if (!rows_[i].shown && !rows_[i].row->get_visible()) continue;
      rows_[i].row->hide();
      rows_[i].row->set_name("spare-match");
      rows_[i].shown.reset();
    }
  }

  MatchView viewOf(const StockModel& s) const {
    const bool tagged =
        o_.isExcluded ? o_.isExcluded(upper(s.symbol)) : o_.excluded.count(upper(s.symbol)) > 0;
    return {.symbol = s.symbol,
            .name = !s.companyName.empty() ? s.companyName : s.securityName,
            .ltp = s.ltp,
            .changePercent = s.changePercent,
            .tagged = tagged};
  }

  void buildRow(const DeskPalette& p) {
    MatchRow& w = rows_.emplace_back();
    w.index = std::make_shared<int>(static_cast<int>(rows_.size()) - 1);
    w.badge = DeskSymbolBadge{.symbol = "", .size = 26}.build();
    w.symbol = ui::text("", DeskText::title(p).size(13), {.maxLines = 1});
    Gtk::Widget* tagGap = ui::gap(6);
    Gtk::Widget* tagBox = ui::box(
        ui::text(o_.excludedLabel, DeskText::caption(p).size(10)),
        {.color = p.neutralFill(), .radius = Corners(4), .padding = Insets::symmetric(5, 1)});
    w.tag = {tagGap, tagBox};
    w.name = ui::text("", DeskText::caption(p), {.maxLines = 1});
    w.price = ui::text("", DeskText::number(p));
    w.pill = DeskChangePill{.value = 0.0, .showArrow = false}.build();
    Gtk::Widget* before = ui::gap(10);
    Gtk::Widget* between = ui::gap(8);
    Gtk::Widget* change = ui::slot(w.pill, 66, ui::Alignment::centerRight);
    w.priced = {before, w.price, between, change};
    w.enter = ui::icon("corner-down-left", 13, p.textMuted);
    auto* enterSlot = ui::sized(ui::row({w.enter}), 20, -1);
    ui::Children parts{w.badge,
                       ui::gap(10),
                       ui::expanded(ui::column({ui::row({w.symbol, tagGap, tagBox}), w.name})),
                       before,
                       w.price,
                       between,
                       change,
                       enterSlot};
    auto index = w.index;
    w.row = ui::tap(ui::row(parts),
                    [this, index] {
                      if (*index < static_cast<int>(matches_.size())) pick(matches_[*index]);
                    },
                    {.style = matchLook(p, false), .name = "spare-match", .focusable = false});
    w.row->set_size_request(-1, 44);
    // The mouse moves the highlight too; the rows show it after the event.
    w.row->signal_enter_notify_event().connect(
        [this, index](GdkEventCrossing*) {
          if (*index == highlight_) return false;
          highlight_ = *index;
          Glib::signal_idle().connect_once([this] { fillDrop(false); });
          return false;
        },
        false);
    panel_->pack_start(*w.row, Gtk::PACK_SHRINK);
  }

  // Shows `s` in the row, changing only what differs from what it shows.
  static void showRow(const DeskPalette& p, MatchRow& w, const MatchView& s, bool highlighted) {
    if (w.lit != highlighted) {
      auto& styles = ui::StyleRegistry::instance();
      styles.removeLook(*w.row, styles.classFor(matchLook(p, !highlighted)));
      styles.addLook(*w.row, styles.classFor(matchLook(p, highlighted)));
      w.enter->set_child_visible(highlighted);
      w.lit = highlighted;
    }
    if (w.shown == s) return;
    if (!w.shown || w.shown->symbol != s.symbol) {
      DeskSymbolBadge{.symbol = s.symbol, .size = 26}.update(*w.badge);
      ui::setText(w.symbol, s.symbol);
      w.row->set_name("match-" + s.symbol);
    }
    for (Gtk::Widget* part : w.tag) part->set_visible(s.tagged);
    ui::setText(w.name, s.name);
    w.name->set_visible(!s.name.empty());
    const bool priced = s.ltp > 0;
    for (Gtk::Widget* part : w.priced) part->set_visible(priced);
    if (priced) {
      ui::setText(w.price, DeskFormat::price(s.ltp));
      DeskChangePill{.value = s.changePercent, .showArrow = false}.update(*w.pill);
    }
    w.shown = s;
  }

  ProviderContainer& container_;
  DeskStockAutocomplete o_;
  std::shared_ptr<DeskFocusNode> focus_;
  Gtk::Entry* entry_ = nullptr;
  Gtk::Widget* frame_ = nullptr;
  Gtk::Box* iconSlot_ = nullptr;
  Gtk::Box* clearSlot_ = nullptr;
  Gtk::Box* panel_ = nullptr;
  Gtk::Label* message_ = nullptr;
  Gtk::Widget* messageRow_ = nullptr;
  std::vector<MatchRow> rows_;  // the drop-down's rows, kept while it is shown
  ui::OverlayEntry drop_;
  ProviderSubscription stocksSub_;
  std::string query_;
  int highlight_ = 0;
  std::vector<StockModel> matches_;
  StockListPtr indexed_;  // the list `index_` was built from
  DeskStockSearchIndex index_;
  bool suppress_ = false;
  std::optional<Gdk::Rectangle> painted_;  // the card and its shadow, in the overlay
  bool builtDark_ = false;                 // the palette the card was built in
  std::optional<bool> iconFocused_;        // the focus the icon and outline show
  Gtk::Widget* clearButton_ = nullptr;
  sigc::connection prepare_;  // the card's preparation, once the field has the focus
};

}  // namespace

Gtk::Widget* DeskStockAutocomplete::build(ui::BuildContext& ctx) const {
  auto* box = Gtk::make_managed<AutocompleteBox>(ctx.container(), *this);
  box->show_all();
  return box;
}

}  // namespace veltaro
