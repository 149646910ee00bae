/*
 * Updates a widget tree on screen from a freshly built one without replacing its widgets. It works
 * in two passes over both trees, pairing children by position: `fits` decides whether the whole
 * tree can be updated, and only then does `carry` copy the differences across. A refusal therefore
 * leaves the shown tree as it was, and the caller has to show the fresh one instead. Tap actions
 * and painters are swapped rather than copied, so after a successful patch the fresh tree holds
 * the old ones and is only fit to be discarded. `patchingRegion` repeats this on each rebuild of a
 * region.
 */
#include "app/core/ui/patch.h"

#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/plain_stack.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/view_region.h"

namespace veltaro::ui {

namespace {

// Both hold strings owned by the label. The style string stands for the label's text attributes
// when two labels are compared.
const char* const kTextClassKey = "vx-text-class";
const char* const kTextStyleKey = "vx-text-style";

// The pointers are borrowed: only the list is freed here. A widget that is no container gives an
// empty vector, so recursion ends there.
std::vector<GtkWidget*> childrenOf(GtkWidget* w) {
  std::vector<GtkWidget*> out;
  if (!GTK_IS_CONTAINER(w)) return out;
  GList* list = gtk_container_get_children(GTK_CONTAINER(w));
  for (GList* l = list; l != nullptr; l = l->next) out.push_back(GTK_WIDGET(l->data));
  g_list_free(list);
  return out;
}

// Null when the widget has no C++ wrapper; none is created. The casts below then give null too, so
// a purely C widget is neither a region nor patchable.
Glib::ObjectBase* wrapperOf(GtkWidget* w) {
  return Glib::ObjectBase::_get_current_wrapper(G_OBJECT(w));
}

bool isRegion(GtkWidget* w) {
  return dynamic_cast<Region*>(wrapperOf(w)) != nullptr;
}

Patchable* patchableOf(GtkWidget* w) {
  return dynamic_cast<Patchable*>(wrapperOf(w));
}

// The toolkit type behind gtkmm's own wrapper type of a widget made from C++ (a class of the
// app's own stays its own type).
GType toolkitType(GType t) {
  return g_str_has_prefix(g_type_name(t), "gtkmm__Gtk") ? g_type_parent(t) : t;
}

// A `ui::tap` target: patched as a plain box is, its action and state carried over.
bool isTap(GtkWidget* w) {
  return g_object_get_data(G_OBJECT(w), kTapActionKey) != nullptr;
}

// Whether a press of the target runs only its own action: one its builder connected beside it
// (a menu built from what the target was built with) would stay as it was, so such a target is
// built anew instead.
bool onlyItsOwnAction(GtkWidget* w) {
  const gulong own = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(w), kTapHandlerKey));
  static const guint clicked = g_signal_lookup("clicked", GTK_TYPE_BUTTON);
  // Blocked handlers are not counted by the query below, so blocking the target's own leaves just
  // the others to be found. Blocks are counted, so the unblock must stay paired with it or the
  // target would stop responding.
  g_signal_handler_block(w, own);
  const bool others = g_signal_has_handler_pending(w, clicked, 0, FALSE);
  g_signal_handler_unblock(w, own);
  return !others;
}

// Types whose whole state `carry` knows how to copy, apart from a drawing area, which `fits`
// checks further.
bool plainType(GType type) {
  const GType t = toolkitType(type);
  return t == GTK_TYPE_BOX || t == GTK_TYPE_LABEL || t == GTK_TYPE_IMAGE || t == GTK_TYPE_OVERLAY ||
         t == GTK_TYPE_SEPARATOR || t == GTK_TYPE_DRAWING_AREA;
}

// Changes nothing that lasts, and must see the full depth before `carry` starts: a mismatch in the
// last leaf still refuses the whole tree.
bool fits(GtkWidget* shown, GtkWidget* fresh, PatchScope scope) {
  const GType type = G_OBJECT_TYPE(shown);
  // Different types pass only if the shown widget itself accepts the other, and only between
  // childless widgets, since the children of unlike types could not be paired. The checks further
  // down are skipped in this case.
  if (type != G_OBJECT_TYPE(fresh)) {
    Patchable* own = patchableOf(shown);
    auto* from = dynamic_cast<Gtk::Widget*>(wrapperOf(fresh));
    return own != nullptr && from != nullptr && childrenOf(shown).empty() &&
           childrenOf(fresh).empty() && !isRegion(fresh) && own->accepts(*from);
  }
  const bool plainStack = g_object_get_data(G_OBJECT(shown), kPlainStackKey) != nullptr &&
                          g_object_get_data(G_OBJECT(fresh), kPlainStackKey) != nullptr;
  const bool tap = isTap(shown);
  if (tap != isTap(fresh)) return false;
  if (tap && (!onlyItsOwnAction(shown) || !onlyItsOwnAction(fresh))) return false;
  // `carryLook` moves only generated classes, so a difference in this one would never reach the
  // shown widget.
  if (tap && gtk_style_context_has_class(gtk_widget_get_style_context(shown), "vx-tap-default") !=
                 gtk_style_context_has_class(gtk_widget_get_style_context(fresh), "vx-tap-default"))
    return false;
  if (scope == PatchScope::plain && !plainType(type) && patchableOf(shown) == nullptr &&
      !plainStack && !tap)
    return false;
  // One region at any depth refuses the whole tree.
  if (isRegion(shown) || isRegion(fresh)) return false;
  if (Patchable* own = patchableOf(shown)) {
    auto* from = dynamic_cast<Gtk::Widget*>(wrapperOf(fresh));
    if (from == nullptr || !own->matches(*from)) return false;
  }
  const bool paintedShown = g_object_get_data(G_OBJECT(shown), kPainterKey) != nullptr;
  const bool paintedFresh = g_object_get_data(G_OBJECT(fresh), kPainterKey) != nullptr;
  // `carry` swaps painters only when both sides have one; with one side alone the old drawing
  // would stay.
  if (paintedShown != paintedFresh) return false;
  // A drawing area that is no `ui::paint` area draws from state of its own.
  if (scope == PatchScope::plain && toolkitType(type) == GTK_TYPE_DRAWING_AREA && !paintedShown)
    return false;
  const auto a = childrenOf(shown);
  const auto b = childrenOf(fresh);
  // Patching never adds or removes a child: a shown box of 3 labels against a fresh one of 4 is
  // refused. `carry` relies on the equal counts when it indexes both lists.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!fits(a[i], b[i], scope)) return false;
  }
  return true;
}

// Two nulls are equal, but null and an empty string differ.
bool sameText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// The generated style classes (`vx-N`) of a widget; classes the toolkit, a widget or its host
// sets itself (a state, `vx-root`, `vx-selected`) are left alone. The toolkit keeps one copy of
// each class name, so the names are sorted and compared by address.
std::vector<const char*> lookOf(GtkStyleContext* ctx) {
  std::vector<const char*> out;
  GList* list = gtk_style_context_list_classes(ctx);
  for (GList* l = list; l != nullptr; l = l->next) {
    const char* name = static_cast<const char*>(l->data);
    // The character after the prefix decides: `vx-12` is taken, `vx-root` is not. Interned names
    // also stay valid after the class is removed from the context.
    if (std::strncmp(name, "vx-", 3) == 0 && g_ascii_isdigit(name[3]))
      out.push_back(g_intern_string(name));
  }
  g_list_free(list);
  std::sort(out.begin(), out.end());
  return out;
}

// Touches only the difference: from {vx-3, vx-7} to {vx-7, vx-9} it removes vx-3 and adds vx-9,
// while vx-7 stays in place. The binary searches depend on the sorted order `lookOf` returns.
void carryLook(GtkWidget* shown, GtkWidget* fresh) {
  GtkStyleContext* to = gtk_widget_get_style_context(shown);
  const auto had = lookOf(to);
  const auto wants = lookOf(gtk_widget_get_style_context(fresh));
  if (had == wants) return;
  auto& registry = StyleRegistry::instance();
  for (const char* c : had) {
    if (!std::binary_search(wants.begin(), wants.end(), c)) registry.removeLook(to, c);
  }
  for (const char* c : wants) {
    if (!std::binary_search(had.begin(), had.end(), c)) registry.addLook(to, c);
  }
}

}  // namespace

// Makes `cls` the single generated look, dropping any others. Here `cls` is compared by its text,
// since it is not an interned name.
void setLook(Gtk::Widget& widget, const std::string& cls) {
  GtkStyleContext* ctx = gtk_widget_get_style_context(widget.gobj());
  const auto had = lookOf(ctx);
  if (had.size() == 1 && cls == had.front()) return;
  auto& registry = StyleRegistry::instance();
  for (const char* c : had) registry.removeLook(ctx, c);
  registry.addLook(ctx, cls.c_str());
}

namespace {

void carryData(GObject* shown, GObject* fresh, const char* key) {
  const char* value = static_cast<const char*>(g_object_get_data(fresh, key));
  if (sameText(static_cast<const char*>(g_object_get_data(shown, key)), value)) return;
  // Stores a copy, because the fresh widget's string is freed with it. Setting it frees the
  // previous string, and a null value clears the key.
  g_object_set_data_full(shown, key, value != nullptr ? g_strdup(value) : nullptr, g_free);
}

void carryLabel(GtkLabel* shown, GtkLabel* fresh) {
  Gtk::Label* label = Glib::wrap(shown);
  setText(label, gtk_label_get_text(fresh));
  // The attribute lists themselves are not compared. Labels with equal style strings, or with none
  // on either side, keep the shown attributes, so whoever sets attributes must record a string
  // that changes with them.
  if (!sameText(static_cast<const char*>(g_object_get_data(G_OBJECT(shown), kTextStyleKey)),
                static_cast<const char*>(g_object_get_data(G_OBJECT(fresh), kTextStyleKey)))) {
    carryData(G_OBJECT(shown), G_OBJECT(fresh), kTextClassKey);
    carryData(G_OBJECT(shown), G_OBJECT(fresh), kTextStyleKey);
    gtk_label_set_attributes(shown, gtk_label_get_attributes(fresh));
  }
  if (gtk_label_get_xalign(shown) != gtk_label_get_xalign(fresh))
    gtk_label_set_xalign(shown, gtk_label_get_xalign(fresh));
  if (gtk_label_get_ellipsize(shown) != gtk_label_get_ellipsize(fresh))
    gtk_label_set_ellipsize(shown, gtk_label_get_ellipsize(fresh));
  if (gtk_label_get_lines(shown) != gtk_label_get_lines(fresh))
    gtk_label_set_lines(shown, gtk_label_get_lines(fresh));
}

void carryImage(GtkImage* shown, GtkImage* fresh) {
  const GtkImageType type = gtk_image_get_storage_type(fresh);
  if (type == GTK_IMAGE_SURFACE) {
    cairo_surface_t* a = nullptr;
    cairo_surface_t* b = nullptr;
    // Reading the property hands over a reference, hence the two destroys below; the pixbuf getter
    // further down only lends its pointer. Pictures are compared by address, not by pixels.
    g_object_get(shown, "surface", &a, nullptr);
    g_object_get(fresh, "surface", &b, nullptr);
    if (a != b) gtk_image_set_from_surface(shown, b);
    if (a != nullptr) cairo_surface_destroy(a);
    if (b != nullptr) cairo_surface_destroy(b);
  } else if (type == GTK_IMAGE_PIXBUF) {
    GdkPixbuf* b = gtk_image_get_pixbuf(fresh);
    if (gtk_image_get_storage_type(shown) != GTK_IMAGE_PIXBUF || gtk_image_get_pixbuf(shown) != b)
      gtk_image_set_from_pixbuf(shown, b);
  }
}

// Compares before setting, so an unchanged property causes no needless work in the toolkit.
template <typename T>
void carryProperty(GtkWidget* shown, GtkWidget* fresh, T (*get)(GtkWidget*),
                   void (*set)(GtkWidget*, T)) {
  const T value = get(fresh);
  if (get(shown) != value) set(shown, value);
}

// Valid only for a pair that `fits` has accepted; the casts and child indexing below are not
// checked again.
void carry(GtkWidget* shown, GtkWidget* fresh) {
  carryProperty(shown, fresh, gtk_widget_get_visible, gtk_widget_set_visible);
  int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
  gtk_widget_get_size_request(shown, &w0, &h0);
  gtk_widget_get_size_request(fresh, &w1, &h1);
  if (w0 != w1 || h0 != h1) gtk_widget_set_size_request(shown, w1, h1);
  carryProperty(shown, fresh, gtk_widget_get_margin_start, gtk_widget_set_margin_start);
  carryProperty(shown, fresh, gtk_widget_get_margin_end, gtk_widget_set_margin_end);
  carryProperty(shown, fresh, gtk_widget_get_margin_top, gtk_widget_set_margin_top);
  carryProperty(shown, fresh, gtk_widget_get_margin_bottom, gtk_widget_set_margin_bottom);
  carryProperty(shown, fresh, gtk_widget_get_halign, gtk_widget_set_halign);
  carryProperty(shown, fresh, gtk_widget_get_valign, gtk_widget_set_valign);
  carryProperty(shown, fresh, gtk_widget_get_opacity, gtk_widget_set_opacity);
  // A custom widget keeps the look it manages itself (a hover surface's state, say).
  Patchable* own = patchableOf(shown);
  const bool tap = isTap(shown);  // `fits` saw the fresh one is a tap too
  if (plainType(G_OBJECT_TYPE(shown)) || own != nullptr || tap) carryLook(shown, fresh);
  if (tap) {
    auto* to =
        static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(shown), kTapActionKey));
    auto* from =
        static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(fresh), kTapActionKey));
    // The function object stored on the shown widget stays at its address and only its content
    // changes. The old action goes away with the fresh widget.
    std::swap(*to, *from);
    carryProperty(shown, fresh, gtk_widget_get_sensitive, gtk_widget_set_sensitive);
    carryProperty(shown, fresh, gtk_widget_get_can_focus, gtk_widget_set_can_focus);
    if (GTK_IS_TOGGLE_BUTTON(shown)) {
      // Only the value 2 means on; a missing key reads as 0 and so as off.
      const bool on = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(fresh), kTapToggledKey)) == 2;
      if (auto* target = dynamic_cast<Gtk::Button*>(wrapperOf(shown))) setTapToggled(*target, on);
    }
  }
  if (own != nullptr) {
    if (auto* from = dynamic_cast<Gtk::Widget*>(wrapperOf(fresh))) own->takeFrom(*from);
  }
  // After the custom widget's own take: a name or tooltip given to the fresh widget after it was
  // built (a table row's name for its cell) is what it shows, not the one it was built with.
  if (!sameText(gtk_widget_get_name(shown), gtk_widget_get_name(fresh)))
    gtk_widget_set_name(shown, gtk_widget_get_name(fresh));
  // The getters return copies that must be freed. A null fresh text removes the shown tooltip.
  if (gtk_widget_get_has_tooltip(shown) || gtk_widget_get_has_tooltip(fresh)) {
    gchar* a = gtk_widget_get_tooltip_text(shown);
    gchar* b = gtk_widget_get_tooltip_text(fresh);
    if (!sameText(a, b)) gtk_widget_set_tooltip_text(shown, b);
    g_free(a);
    g_free(b);
  }
  if (GTK_IS_LABEL(shown)) {
    carryLabel(GTK_LABEL(shown), GTK_LABEL(fresh));
  } else if (GTK_IS_IMAGE(shown)) {
    carryImage(GTK_IMAGE(shown), GTK_IMAGE(fresh));
  }
  if (auto* to = static_cast<PaintFn*>(g_object_get_data(G_OBJECT(shown), kPainterKey))) {
    // Drawings are closures, never compared: the new one is taken and drawn.
    if (auto* from = static_cast<PaintFn*>(g_object_get_data(G_OBJECT(fresh), kPainterKey))) {
      std::swap(*to, *from);
      gtk_widget_queue_draw(shown);
    }
  }
  // The lists are read after `takeFrom`, so a custom widget must not change its number of children
  // there, or the pairing would break.
  const auto a = childrenOf(shown);
  const auto b = childrenOf(fresh);
  for (std::size_t i = 0; i < a.size(); ++i) carry(a[i], b[i]);
}

}  // namespace

// The caller still owns `fresh` whatever the result.
bool patch(Gtk::Widget& shown, Gtk::Widget& fresh, PatchScope scope) {
  if (!fits(shown.gobj(), fresh.gobj(), scope)) return false;
  carry(shown.gobj(), fresh.gobj());
  return true;
}

bool patchAndFree(Gtk::Widget& shown, Gtk::Widget* fresh, PatchScope scope) {
  // On false nothing has been freed, so the caller can still show `fresh`. Passing the shown
  // widget as its own replacement also returns false, which keeps it from being discarded.
  if (fresh == nullptr || fresh == &shown || !patch(shown, *fresh, scope)) return false;
  discardNow(fresh);
  return true;
}

Region* patchingRegion(const BuildContext& parent, BuildFn build, PatchScope scope) {
  // Shared by the builder closure, so the widget returned by one build is remembered for the next.
  auto shown = std::make_shared<detail::ShownWidget<Gtk::Widget>>();
  return consumer(parent, [shown, build = std::move(build), scope](BuildContext& c) {
    Gtk::Widget* fresh = build(c);
    Gtk::Widget* was = shown->get();
    // The first build has nothing to patch and shows its result directly. Later ones return the
    // old widget if it is still the region's child and the patch succeeds; otherwise the fresh
    // widget is shown and remembered.
    if (was != nullptr && was->get_parent() == c.region() && patchAndFree(*was, fresh, scope))
      return was;
    shown->set(fresh);
    return fresh;
  });
}

}  // namespace veltaro::ui
