#pragma once

// View regions: a region that works out small view data from what it watches and changes its
// widgets only when that data changed by value.
//
//   ui::viewRegion(ctx,
//       [](ui::BuildContext& c) { return QuoteView::of(c.watch(quoteProvider)); },  // each change
//       [](const QuoteView& v) { return new QuoteCard(v); },                         // first build
//       [](QuoteCard& card, const QuoteView& v) { card.show(v); });                  // in place
//
// `select` runs on every change of what it watches (coalesced to one run a frame, like any
// region) and must be cheap: it builds the records the region shows, nothing more. Data equal to
// what is shown leaves the widgets alone; changed data goes to `update`, which changes the same
// widgets (labels, colours, a list's `rebind()`); without `update`, or when `update` returns
// false (the new data needs other widgets), the widgets are built again.
// A live push that changes nothing this region shows therefore costs it one comparison.
//
// `patchRegion` gives a region built from plain builders the in-place path without an update
// function: changed data is built again off screen and carried over to the shown widgets
// (`ui::patch`), so labels, colours and paintings change where they are:
//
//   ui::patchRegion(ctx, select, [](const QuoteView& v) { return quoteCard(v); });
//
// A part with click handlers or custom widgets names the shape of its data, what fixes its
// structure and every handler (say the symbols a row opens); the widgets are built anew only
// when that shape changes:
//
//   ui::patchRegion(ctx, select, [](const QuoteView& v) { return v.symbol; }, build);

#include <glib-object.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/patch.h"

namespace Gtk {
class Label;
}

namespace veltaro::ui {

// Sets a label's text when it differs from the one shown (setting even the same text lays the
// label out again). `setTextStyle` likewise changes nothing when given the style shown.
void setText(Gtk::Label* label, const std::string& value);

// The first label under `root` (or `root` itself) that shows `text`, or null: the one to give a
// new text in place (a count over a list, a message naming the query).
Gtk::Label* labelWithText(Gtk::Widget* root, const std::string& text);

namespace detail {

// The widget a view region shows, held weakly: a failed build's error view may replace it.
template <typename W>
class ShownWidget {
 public:
  ShownWidget() = default;
  ShownWidget(const ShownWidget&) = delete;
  ShownWidget& operator=(const ShownWidget&) = delete;
  ~ShownWidget() { reset(); }

  W* get() const { return object_ != nullptr ? widget_ : nullptr; }
  void set(W* widget) {
    reset();
    if (widget == nullptr) return;
    widget_ = widget;
    object_ = G_OBJECT(static_cast<Gtk::Widget*>(widget)->gobj());
    g_object_add_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
  }

 private:
  void reset() {
    if (object_ != nullptr)
      g_object_remove_weak_pointer(object_, reinterpret_cast<gpointer*>(&object_));
    object_ = nullptr;
    widget_ = nullptr;
  }

  W* widget_ = nullptr;
  GObject* object_ = nullptr;
};

}  // namespace detail

template <typename Select, typename Build, typename Update = std::nullptr_t>
Region* viewRegion(const BuildContext& parent, Select select, Build build,
                   Update update = nullptr) {
  using View = std::decay_t<std::invoke_result_t<Select&, BuildContext&>>;
  using W = std::remove_pointer_t<std::invoke_result_t<Build&, const View&>>;
  struct State {
    std::optional<View> shown;
    detail::ShownWidget<W> widget;
  };
  auto state = std::make_shared<State>();
  return consumer(
      parent,
      [state, select = std::move(select), build = std::move(build),
       update = std::move(update)](BuildContext& c) mutable -> Gtk::Widget* {
        View view = select(c);
        W* current = state->widget.get();
        // The widget may have left the region (a failed build's error view took its place).
        if (current != nullptr && static_cast<Gtk::Widget*>(current)->get_parent() != c.region()) {
          current = nullptr;
        }
        if (current != nullptr && state->shown && *state->shown == view) return current;
        if constexpr (!std::is_same_v<Update, std::nullptr_t>) {
          if (current != nullptr) {
            bool updated = true;
            if constexpr (std::is_same_v<std::invoke_result_t<Update&, W&, const View&>, bool>) {
              updated = update(*current, static_cast<const View&>(view));
            } else {
              update(*current, static_cast<const View&>(view));
            }
            if (updated) {
              state->shown = std::move(view);
              return current;
            }
          }
        }
        W* built = build(static_cast<const View&>(view));
        state->widget.set(built);
        state->shown = std::move(view);
        return built;
      });
}

namespace detail {

template <typename View, typename Shape, typename Build>
Region* patchRegion(const BuildContext& parent, std::function<View(BuildContext&)> select,
                    Shape shapeOf, Build build, PatchScope scope) {
  using ShapeValue = std::decay_t<std::invoke_result_t<Shape&, const View&>>;
  struct State {
    Shape shapeOf;
    Build build;
    std::optional<ShapeValue> shape;
    Gtk::Widget* spare = nullptr;  // built for a patch that did not fit; shown next instead
  };
  auto state =
      std::shared_ptr<State>(new State{std::move(shapeOf), std::move(build)}, [](State* s) {
        discardNow(s->spare);
        delete s;
      });
  return viewRegion(
      parent, std::move(select),
      [state](const View& view) -> Gtk::Widget* {
        state->shape = state->shapeOf(view);
        Gtk::Widget* built = state->spare != nullptr ? state->spare : state->build(view);
        state->spare = nullptr;
        return built;
      },
      [state, scope](Gtk::Widget& shown, const View& view) {
        if (!state->shape || !(*state->shape == state->shapeOf(view))) return false;
        Gtk::Widget* fresh = state->build(view);
        if (patchAndFree(shown, fresh, scope)) return true;
        state->spare = fresh;
        return false;
      });
}

struct NoShape {
  template <typename V>
  bool operator()(const V&) const {
    return true;
  }
};

}  // namespace detail

// A region each of whose builds is carried into the widgets it shows where the fresh tree has
// their structure (`ui::patch`), else shown in their place: for a part built from plain builders
// straight from what it watches (a form's result, a detail block), so a key in a field changes
// its texts and figures in place.
Region* patchingRegion(const BuildContext& parent, BuildFn build,
                       PatchScope scope = PatchScope::plain);

template <typename Select, typename Shape, typename Build>
Region* patchRegion(const BuildContext& parent, Select select, Shape shapeOf, Build build) {
  using View = std::decay_t<std::invoke_result_t<Select&, BuildContext&>>;
  return detail::patchRegion<View>(parent, std::function<View(BuildContext&)>(std::move(select)),
                                   std::move(shapeOf), std::move(build), PatchScope::shaped);
}

template <typename Select, typename Build>
Region* patchRegion(const BuildContext& parent, Select select, Build build) {
  using View = std::decay_t<std::invoke_result_t<Select&, BuildContext&>>;
  return detail::patchRegion<View>(parent, std::function<View(BuildContext&)>(std::move(select)),
                                   detail::NoShape{}, std::move(build), PatchScope::plain);
}

}  // namespace veltaro::ui
