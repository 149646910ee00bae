#include "app/features/market/widgets/desk_stock_autocomplete.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/overlay_access.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "app/features/stock/utils/stock_search.h"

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

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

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
    stylePlainInput(entry_, DeskText::body(p));
    entry_->show();
    focus_->attach(entry_);
    entry_->signal_changed().connect([this] { onChanged(entry_->get_text()); });
    entry_->signal_activate().connect([this] { submit(); });
    entry_->signal_key_press_event().connect([this](GdkEventKey* e) { return onKey(e); }, false);
    entry_->signal_focus_in_event().connect([this](GdkEventFocus*) {
      if (!trimmed(query_).empty()) showDrop();
      restyle();
      return false;
    });
    entry_->signal_focus_out_event().connect([this](GdkEventFocus*) {
      hideDrop();
      restyle();
      return false;
    });
    if (o_.autofocus)
      entry_->signal_map().connect([this] { entry_->grab_focus_without_selecting(); });
    iconSlot_ = Gtk::make_managed<Gtk::Box>();
    clearSlot_ = Gtk::make_managed<Gtk::Box>();
    iconSlot_->show();
    clearSlot_->show();
    auto* row = ui::row({iconSlot_, ui::gap(8), entry_, clearSlot_});
    frame_ = ui::named(ui::box(row, look(false)), o_.name + "-field");
    frame_->set_size_request(-1, static_cast<int>(o_.height));
    pack_start(*frame_, true, true);
    restyle();
    stocksSub_ = container_.listen(stockProvider, [this](const auto&) {
      if (drop_.mounted()) fillDrop();
    });
    signal_unmap().connect([this] { hideDrop(); });
  }
  ~AutocompleteBox() override {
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
    ui::restyled(frame_, look(focused));
    ui::discardChildren(*iconSlot_);
    iconSlot_->pack_start(*ui::icon(o_.icon, 15, focused ? DeskPalette::brandGreen : p.textMuted),
                          Gtk::PACK_SHRINK);
    ui::discardChildren(*clearSlot_);
    if (!query_.empty()) {
      clearSlot_->pack_start(*DeskIconButton{.icon = "x",
                                             .onPressed = [this] { clear(); },
                                             .tooltip = "Clear",
                                             .size = 22,
                                             .iconSize = 13}
                                  .build(),
                             Gtk::PACK_SHRINK);
    }
  }

  // The list shown, shared (a keystroke reads it, never copies it).
  StockListPtr stocks() const {
    static const auto kNone = std::make_shared<const std::vector<StockModel>>();
    const auto& state = container_.read(stockProvider);
    if (const auto* data = state.data(); data != nullptr && *data) return *data;
    return kNone;
  }

  void recompute() {
    matches_ = deskMatchStocks(*stocks(), query_);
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
      showDrop();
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
        showDrop();
        return true;
      case GDK_KEY_Up:
        if (n == 0) return false;
        highlight_ = (highlight_ - 1 + n) % n;
        if (drop_.mounted()) fillDrop();
        return true;
      case GDK_KEY_Escape:
        if (entry_->get_text().empty()) return false;
        clear();
        return true;
      default:
        return false;
    }
  }

  void showDrop() {
    ui::OverlayLayer* overlay = overlayLayerOf(this);
    if (overlay == nullptr) return;
    if (!drop_.mounted()) {
      panel_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      panel_->show();
      const DeskPalette& p = DeskPalette::of();
      auto* card = ui::box(panel_, {.color = p.isDark ? Color::hex(0x1C2738) : Color::hex(0xFFFFFF),
                                    .radius = Corners(10),
                                    .padding = Insets::symmetric(0, 4),
                                    .border = Border{1, p.border},
                                    .shadows = Desk::shadow(p, 2)});
      auto* held = Gtk::make_managed<FieldWidth>(card, static_cast<int>(o_.width));
      held->set_halign(Gtk::ALIGN_START);
      held->set_valign(Gtk::ALIGN_START);
      drop_ = overlay->insert(ui::named(held, "desk-stock-dropdown"),
                              {.alignment = ui::Alignment::topLeft, .onEscape = [this] {
                                 // As Escape in the field: the query goes, and its matches.
                                 if (!entry_->get_text().empty()) clear();
                               }});
      // Anchored 6 px under the field's bottom-left corner, in the overlay's coordinates.
      Gtk::Widget* shown = drop_.widget();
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
    fillDrop();
  }

  // The card's shadow reaches past the card, and the toolkit repaints only the card's own area
  // when the card changes size or goes: the page under the overlay is painted again whole, so no
  // shadow of an earlier card stays on it.
  Gtk::Overlay* dropHolder() const {
    for (Gtk::Widget* w = drop_.mounted() ? drop_.widget() : nullptr; w != nullptr;
         w = w->get_parent()) {
      if (auto* overlay = dynamic_cast<Gtk::Overlay*>(w)) return overlay;
    }
    return nullptr;
  }

  void hideDrop() {
    Gtk::Overlay* holder = dropHolder();
    drop_.remove();
    if (holder != nullptr) holder->queue_draw();
  }

  void fillDrop() {
    if (panel_ == nullptr || !drop_.mounted()) return;
    recompute();
    ui::discardChildren(*panel_);
    const DeskPalette& p = DeskPalette::of();
    if (matches_.empty()) {
      panel_->pack_start(*ui::padding(ui::text(stocks()->empty() ? "Loading prices" : "No match",
                                               DeskText::bodyMuted(p)),
                                      Insets::symmetric(12, 10)),
                         Gtk::PACK_SHRINK);
      if (Gtk::Overlay* holder = dropHolder()) holder->queue_draw();
      return;
    }
    for (int i = 0; i < static_cast<int>(matches_.size()); ++i) {
      panel_->pack_start(*matchRow(matches_[i], i), Gtk::PACK_SHRINK);
    }
    if (Gtk::Overlay* holder = dropHolder()) holder->queue_draw();
  }

  Gtk::Widget* matchRow(const StockModel& s, int index) {
    const bool highlighted = index == highlight_;
    const DeskPalette& p = DeskPalette::of();
    ui::Children head{ui::text(s.symbol, DeskText::title(p).size(13), {.maxLines = 1})};
    const bool tagged =
        o_.isExcluded ? o_.isExcluded(upper(s.symbol)) : o_.excluded.count(upper(s.symbol)) > 0;
    if (tagged) {
      head.push_back(ui::gap(6));
      head.push_back(ui::box(
          ui::text(o_.excludedLabel, DeskText::caption(p).size(10)),
          {.color = p.neutralFill(), .radius = Corners(4), .padding = Insets::symmetric(5, 1)}));
    }
    ui::Children lines{ui::row(head)};
    const std::string name = !s.companyName.empty() ? s.companyName : s.securityName;
    if (!name.empty()) lines.push_back(ui::text(name, DeskText::caption(p), {.maxLines = 1}));
    ui::Children parts{DeskSymbolBadge{.symbol = s.symbol, .size = 26}.build(), ui::gap(10),
                       ui::expanded(ui::column(lines))};
    if (s.ltp > 0) {
      parts.push_back(ui::gap(10));
      parts.push_back(ui::text(DeskFormat::price(s.ltp), DeskText::number(p)));
      parts.push_back(ui::gap(8));
      parts.push_back(
          ui::sized(ui::align(DeskChangePill{.value = s.changePercent, .showArrow = false}.build(),
                              ui::Alignment::centerRight),
                    66, -1));
    }
    parts.push_back(ui::sized(
        highlighted ? ui::icon("corner-down-left", 13, p.textMuted) : ui::column({}), 20, -1));
    InteractiveStyle style{.box = {.color = highlighted ? p.selected() : Color::transparent(),
                                   .padding = Insets::symmetric(10, 0)},
                           .hoverOverlay = p.hover};
    const StockModel stock = s;
    auto* row = ui::tap(ui::row(parts), [this, stock] { pick(stock); },
                        {.style = style, .name = "match-" + s.symbol, .focusable = false});
    row->set_size_request(-1, 44);
    // The mouse moves the highlight too; the rows are built again after the event.
    row->signal_enter_notify_event().connect(
        [this, index](GdkEventCrossing*) {
          if (index == highlight_) return false;
          highlight_ = index;
          Glib::signal_idle().connect_once(sigc::mem_fun(*this, &AutocompleteBox::fillDrop));
          return false;
        },
        false);
    return row;
  }

  ProviderContainer& container_;
  DeskStockAutocomplete o_;
  std::shared_ptr<DeskFocusNode> focus_;
  Gtk::Entry* entry_ = nullptr;
  Gtk::Widget* frame_ = nullptr;
  Gtk::Box* iconSlot_ = nullptr;
  Gtk::Box* clearSlot_ = nullptr;
  Gtk::Box* panel_ = nullptr;
  ui::OverlayEntry drop_;
  ProviderSubscription stocksSub_;
  std::string query_;
  int highlight_ = 0;
  std::vector<StockModel> matches_;
  bool suppress_ = false;
};

}  // namespace

Gtk::Widget* DeskStockAutocomplete::build(ui::BuildContext& ctx) const {
  auto* box = Gtk::make_managed<AutocompleteBox>(ctx.container(), *this);
  box->show_all();
  return box;
}

}  // namespace veltaro
