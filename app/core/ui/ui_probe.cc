#include "app/core/ui/ui_probe.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <vector>

#include "app/core/services/log_writer.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/least_size_probe.h"
#include "app/core/ui/style_registry.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTARO_PROBE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTARO_PROBE_HEAP 1
#endif
#ifdef VELTARO_PROBE_HEAP
// The address sanitizer's allocator figures (its runtime exports them; not every compiler ships
// their header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_heap_size();
extern "C" void __sanitizer_print_memory_profile(size_t top_percent, size_t max_contexts);
#endif

#include "app/core/state/main_loop.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/drawn_text.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro::ui {

namespace {

std::string oneLine(const char* text) {
  std::string out = text != nullptr ? text : "";
  for (char& c : out) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  return out;
}

// `text` on one line (its line breaks and tabs as spaces), appended to `out`.
void appendOneLine(std::string& out, const char* text) {
  if (text == nullptr) return;
  const std::size_t from = out.size();
  out += text;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (out[i] == '\n' || out[i] == '\t' || out[i] == '\r') out[i] = ' ';
  }
}

void appendNumber(std::string& out, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

const char* textOf(GtkWidget* w) {
  if (const char* shown = shownText(w)) return shown;
  if (GTK_IS_ENTRY(w)) return gtk_entry_get_placeholder_text(GTK_ENTRY(w));
  return nullptr;
}

// What a text field holds: its text when shown, one '*' a character when hidden.
void appendValue(std::string& out, GtkWidget* w) {
  if (GTK_IS_TEXT_VIEW(w)) {
    // A text of many lines, as one line.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    appendOneLine(out, text);
    g_free(text);
    return;
  }
  if (!GTK_IS_ENTRY(w)) return;
  GtkEntry* entry = GTK_ENTRY(w);
  if (!gtk_entry_get_visibility(entry)) {
    out.append(static_cast<std::size_t>(gtk_entry_get_text_length(entry)), '*');
    return;
  }
  appendOneLine(out, gtk_entry_get_text(entry));
}

GQuark probeStateQuark() {
  static const GQuark quark = g_quark_from_static_string("veltaro-probe-state");
  return quark;
}

const char* purposeWord(GtkInputPurpose purpose) {
  switch (purpose) {
    case GTK_INPUT_PURPOSE_NUMBER:
      return "number";
    case GTK_INPUT_PURPOSE_DIGITS:
      return "digits";
    case GTK_INPUT_PURPOSE_PHONE:
      return "phone";
    case GTK_INPUT_PURPOSE_EMAIL:
      return "email";
    case GTK_INPUT_PURPOSE_PASSWORD:
    case GTK_INPUT_PURPOSE_PIN:
      return "password";
    case GTK_INPUT_PURPOSE_URL:
      return "url";
    case GTK_INPUT_PURPOSE_NAME:
      return "name";
    default:
      return "text";
  }
}

// What of the window a widget may draw into, in the window's coordinates: its place cut by
// each widget around it that cuts what its children draw (that widget's clip, and its own
// window where it has one). Along an axis a scrolled view around it scrolls, the widgets from
// that view outwards do not count: what lies past the view's edge is scrolled out of view, not
// cut off. Each edge keeps the depth of the widget that set it.
struct Bounds {
  static constexpr int kOpen = 1 << 28;
  int x0 = -kOpen, x1 = kOpen, y0 = -kOpen, y1 = kOpen;
  int x0By = -1, x1By = -1, y0By = -1, y1By = -1;

  void cutAcross(int from, int to, int depth) {
    if (from >= x0) x0 = from, x0By = depth;
    if (to <= x1) x1 = to, x1By = depth;
  }
  void cutDown(int from, int to, int depth) {
    if (from >= y0) y0 = from, y0By = depth;
    if (to <= y1) y1 = to, y1By = depth;
  }
  void openAcross() { x0 = -kOpen, x1 = kOpen, x0By = x1By = -1; }
  void openDown() { y0 = -kOpen, y1 = kOpen, y0By = y1By = -1; }
};

// The axes a scrolled window scrolls its child along: those with a scroll bar when needed, and
// those without one the program marked as scrolling all the same (by the wheel, or with a view
// beside that has the bar); an axis without a bar cuts off what does not fit.
std::pair<bool, bool> scrollAxes(GtkWidget* w) {
  GtkPolicyType across = GTK_POLICY_NEVER, down = GTK_POLICY_NEVER;
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(w), &across, &down);
  const auto* mark = static_cast<const char*>(g_object_get_qdata(G_OBJECT(w), probeStateQuark()));
  const bool marked = mark != nullptr && std::strcmp(mark, "scrolls") == 0;
  auto scrolls = [marked](GtkPolicyType p) {
    return p == GTK_POLICY_AUTOMATIC || p == GTK_POLICY_ALWAYS ||
           (p == GTK_POLICY_EXTERNAL && marked);
  };
  return {scrolls(across), scrolls(down)};
}

// A label whose text the widgets around it cut (it shows in part, not wholly out of view, and
// not cut at its own edges, which the label's own words say): "boxed:W,H,TW,TH" what shows of
// its text across and down against the whole text, and "cut-by:D" the depth of the nearest
// widget that cuts it.
// Appended after the label's other words.
void appendBoxed(std::string& out, GtkWidget* w, int x, int y, const Bounds& around) {
  GtkAllocation a{};
  gtk_widget_get_allocation(w, &a);
  // Cheap first: a label whose place lies inside what it may draw into is whole.
  if (x >= around.x0 && x + a.width <= around.x1 && y >= around.y0 && y + a.height <= around.y1)
    return;
  int tx = 0, ty = 0, tw = 0, th = 0;  // its text as drawn, in the window's coordinates
  if (GTK_IS_LABEL(w)) {
    if (*gtk_label_get_text(GTK_LABEL(w)) == '\0') return;
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(w));
    if (pango_layout_is_ellipsized(layout)) return;
    int ox = 0, oy = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(w), &ox, &oy);
    PangoRectangle ink{}, logical{};
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (logical.width > a.width + 1) return;
    // What a person sees of it: its glyphs, not the room of the line they stand on.
    tx = x + ox - a.x + ink.x, ty = y + oy - a.y + ink.y, tw = ink.width, th = ink.height;
  } else if (auto* figure =
                 dynamic_cast<FigureLabel*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(w)))) {
    const FigureLabel::Drawn& drawn = figure->drawn();
    if (drawn.ellipsized || drawn.width <= 0 || drawn.x < -1 || drawn.x + drawn.width > a.width + 1)
      return;
    tx = x + drawn.x, ty = y, tw = drawn.width, th = a.height;
  } else {
    return;
  }
  if (tw <= 0 || th <= 0) return;
  const int sx0 = std::max(tx, around.x0), sx1 = std::min(tx + tw, around.x1);
  const int sy0 = std::max(ty, around.y0), sy1 = std::min(ty + th, around.y1);
  if (sx1 <= sx0 || sy1 <= sy0) return;  // out of view, not cut
  const int shownAcross = sx1 - sx0, shownDown = sy1 - sy0;
  if (shownAcross >= tw - 1 && shownDown >= th - 1) return;
  int by = -1;
  if (sx0 > tx + 1) by = std::max(by, around.x0By);
  if (sx1 < tx + tw - 1) by = std::max(by, around.x1By);
  if (sy0 > ty + 1) by = std::max(by, around.y0By);
  if (sy1 < ty + th - 1) by = std::max(by, around.y1By);
  out += " boxed:";
  const int figures[] = {shownAcross, shownDown, tw, th};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += ',';
    appendNumber(out, figures[i]);
  }
  out += " cut-by:";
  appendNumber(out, by);
}

// The user's place the widget shows: a scroller's vertical offset ("scroll:120"), a text field's
// caret and what it is for ("caret:3 purpose:number", "readonly"), a label cut with an ellipsis
// and the width its whole text needs ("ellipsized natural:140"), a label whose text runs past
// its edges ("clipped natural:140"), a label the widgets around it cut (appendBoxed), and where
// a label's text is drawn ("ink:X,W", from the label's left edge, with "lines:N" for a text of
// several lines), where a text's widget is set in its place ("halign:end", "halign:center";
// nothing for the start or the whole width), "shows-text" on another
// widget that draws one text (scaled to its place, never cut) with its "ink:X,W" once painted;
// then what the widget was marked with (setProbeState).
void appendState(std::string& out, GtkWidget* w, int x, int y, const Bounds& around) {
  const std::size_t from = out.size();
  auto word = [&out, from](const char* text) {
    if (out.size() > from) out += ' ';
    out += text;
  };
  if (GTK_IS_SCROLLED_WINDOW(w)) {
    // The offset its content is drawn at: a viewport moves its child by whole pixels, which an
    // offset with a fraction reads one off from, rounded.
    GtkAdjustment* adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(w));
    long offset = std::lround(gtk_adjustment_get_value(adj));
    GtkWidget* port = gtk_bin_get_child(GTK_BIN(w));
    GdkWindow* bin = port != nullptr && GTK_IS_VIEWPORT(port) && gtk_widget_get_realized(port)
                         ? gtk_viewport_get_bin_window(GTK_VIEWPORT(port))
                         : nullptr;
    int x = 0, y = 0;
    if (bin != nullptr) {
      gdk_window_get_position(bin, &x, &y);
      offset = -y;
    }
    word("scroll:");
    appendNumber(out, offset);
    // A scroller that grows with its content but asked less height than the content needs at
    // its width, and got what it asked, short of its bound: it shows part of a text it had room
    // for ("short-of:N", the pixels it scrolls that it could have shown).
    GtkScrolledWindow* sw = GTK_SCROLLED_WINDOW(w);
    GtkPolicyType across = GTK_POLICY_NEVER, down = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(sw, &across, &down);
    GtkWidget* content =
        port != nullptr && GTK_IS_VIEWPORT(port) ? gtk_bin_get_child(GTK_BIN(port)) : port;
    const int width = gtk_widget_get_allocated_width(w);
    if (gtk_scrolled_window_get_propagate_natural_height(sw) && down != GTK_POLICY_NEVER &&
        content != nullptr && gtk_widget_get_visible(content) && width > 1) {
      int least = 0, natural = 0, asked = 0, askedLeast = 0;
      gtk_widget_get_preferred_height_for_width(content, width, &least, &natural);
      const int bound = gtk_scrolled_window_get_max_content_height(sw);
      const int room = bound >= 0 ? std::min(natural, bound) : natural;
      gtk_widget_get_preferred_height_for_width(w, width, &askedLeast, &asked);
      const int height = gtk_widget_get_allocated_height(w);
      if (height + 4 < room && asked + 4 < room && height <= asked + 4) {
        word("short-of:");
        appendNumber(out, room - height);
      }
    }
  }
  if (GTK_IS_ENTRY(w)) {
    word("caret:");
    appendNumber(out, gtk_editable_get_position(GTK_EDITABLE(w)));
    word("purpose:");
    out += purposeWord(gtk_entry_get_input_purpose(GTK_ENTRY(w)));
    if (!gtk_editable_get_editable(GTK_EDITABLE(w)) || !gtk_widget_is_sensitive(w))
      word("readonly");
  }
  if (GTK_IS_LABEL(w)) {
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(w));
    const bool ellipsized = pango_layout_is_ellipsized(layout);
    if (ellipsized) {
      int natural = 0;
      gtk_widget_get_preferred_width(w, nullptr, &natural);
      word("ellipsized natural:");
      appendNumber(out, natural);
    }
    int ox = 0, oy = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(w), &ox, &oy);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    GtkAllocation a{};
    gtk_widget_get_allocation(w, &a);
    // A text wider than the label was given, with no ellipsis to say so: it runs past its
    // edges (into a neighbour's text, or under whatever clips it).
    if (!ellipsized && *gtk_label_get_text(GTK_LABEL(w)) != '\0' && logical.width > a.width + 1) {
      word("clipped natural:");
      appendNumber(out, logical.width);
    }
    word("ink:");
    appendNumber(out, ox + logical.x - a.x);
    out += ',';
    appendNumber(out, logical.width);
    if (pango_layout_get_line_count(layout) > 1) {
      word("lines:");
      appendNumber(out, pango_layout_get_line_count(layout));
    }
    appendBoxed(out, w, x, y, around);
  }
  if (auto* figure = GTK_IS_LABEL(w) ? nullptr
                                     : dynamic_cast<FigureLabel*>(
                                           Glib::ObjectBase::_get_current_wrapper(G_OBJECT(w)))) {
    const FigureLabel::Drawn& drawn = figure->drawn();
    if (drawn.ellipsized) {
      word("ellipsized natural:");
      appendNumber(out, drawn.natural);
    } else if (drawn.width > 0 &&
               (drawn.x < -1 || drawn.x + drawn.width > gtk_widget_get_allocated_width(w) + 1)) {
      // Drawn past its own edges, where the widget's clip cuts it.
      word("clipped natural:");
      appendNumber(out, drawn.width);
    }
    word("ink:");
    appendNumber(out, drawn.x);
    out += ',';
    appendNumber(out, drawn.width);
    appendBoxed(out, w, x, y, around);
  } else if (!GTK_IS_LABEL(w) &&
             dynamic_cast<ShowsText*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(w)))) {
    // Another widget that draws one text (scaled down to its width, never cut): read as a label,
    // its text where its paint noted it.
    word("shows-text");
    if (const auto* texts = drawnTexts(w); texts != nullptr && texts->size() == 1) {
      const DrawnRect& ink = texts->front().ink;
      word("ink:");
      appendNumber(out, std::lround(ink.x));
      out += ',';
      appendNumber(out, std::lround(ink.width));
    }
  }
  // Where a text's widget is set in its place: a text drawn elsewhere in a wider box has lost it.
  if (out.find("ink:", from) != std::string::npos) {
    const GtkAlign h = gtk_widget_get_halign(w);
    if (h == GTK_ALIGN_END) word("halign:end");
    if (h == GTK_ALIGN_CENTER) word("halign:center");
  }
  if (const auto* mark =
          static_cast<const char*>(g_object_get_qdata(G_OBJECT(w), probeStateQuark()))) {
    word(mark);
  }
}

// One line a mapped widget, depth first. A full page has thousands of widgets and a test asks
// several times a second: the lines are appended to one text. `around` is what the widgets
// around it let it draw into; `view` the axes along which it is the view of a scrolled window
// that scrolls them (its place there is the view, which does not cut what it scrolls).
void describe(GtkWidget* w, GtkWidget* top, int depth, std::string& out, const Bounds& around,
              std::pair<bool, bool> view = {false, false}) {
  if (!gtk_widget_get_mapped(w)) return;
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
  Bounds inner = around;
  {
    GtkAllocation a{}, clip{};
    gtk_widget_get_allocation(w, &a);
    gtk_widget_get_clip(w, &clip);
    const bool window = gtk_widget_get_has_window(w);
    if (!view.first) {
      inner.cutAcross(x + clip.x - a.x, x + clip.x - a.x + clip.width, depth);
      if (window) inner.cutAcross(x, x + a.width, depth);
    }
    if (!view.second) {
      inner.cutDown(y + clip.y - a.y, y + clip.y - a.y + clip.height, depth);
      if (window) inner.cutDown(y, y + a.height, depth);
    }
  }
  appendNumber(out, depth);
  out += '\t';
  out += G_OBJECT_TYPE_NAME(w);
  out += '\t';
  appendOneLine(out, gtk_widget_get_name(w));
  for (const int n :
       {x, y, gtk_widget_get_allocated_width(w), gtk_widget_get_allocated_height(w)}) {
    out += '\t';
    appendNumber(out, n);
  }
  out += '\t';
  appendOneLine(out, textOf(w));
  out += '\t';
  if (gtk_widget_is_focus(w)) out += "focus";
  out += '\t';
  appendValue(out, w);
  out += '\t';
  appendState(out, w, x, y, around);
  appendLeastSize(out, w, depth, view.first, view.second);
  out += '\n';
  // The texts it drew itself, each on a line of its own under it.
  appendDrawnTexts(out, w);
  if (!GTK_IS_CONTAINER(w)) return;
  // A scrolled window's child along the axes it scrolls: from its view in, nothing outside cuts.
  std::pair<bool, bool> scrolls{false, false};
  GtkWidget* scrolled = nullptr;
  if (GTK_IS_SCROLLED_WINDOW(w)) {
    scrolls = scrollAxes(w);
    scrolled = gtk_bin_get_child(GTK_BIN(w));
    if (scrolls.first) inner.openAcross();
    if (scrolls.second) inner.openDown();
  }
  // Internal children too (a button's label, an overlay's layers).
  GList* children = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* child, gpointer data) {
        auto** list = static_cast<GList**>(data);
        *list = g_list_prepend(*list, child);
      },
      &children);
  children = g_list_reverse(children);
  for (GList* l = children; l != nullptr; l = l->next) {
    auto* child = GTK_WIDGET(l->data);
    describe(child, top, depth + 1, out, inner,
             child == scrolled ? scrolls : std::pair<bool, bool>{false, false});
  }
  g_list_free(children);
}

struct Probe {
  GtkWidget* widget = nullptr;
  std::string file;
};

struct Routing {
  std::function<void(const std::string&)> onRequest;
  std::function<std::string()> describeRoute;
};

Routing& routing() {
  static Routing r;
  return r;
}

// The requests waiting beside the probe, each handed on once.
void takeRequests(const Probe& probe) {
  const std::string file = probe.file + ".request";
  gchar* contents = nullptr;
  if (!g_file_get_contents(file.c_str(), &contents, nullptr, nullptr)) return;
  g_remove(file.c_str());
  std::istringstream lines(contents);
  g_free(contents);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "paint") {
      // A window at rest paints nothing: a test waiting until what it saw is on screen asks for
      // a frame.
      if (probe.widget != nullptr) gtk_widget_queue_draw(gtk_widget_get_toplevel(probe.widget));
    } else if (takeLeastSizeRequest(line)) {
      // Measured in the description that follows.
    } else if (!line.empty() && routing().onRequest) {
      routing().onRequest(line);
    }
  }
}

void notePaint(const Probe& probe) {
  const std::string note = probe.file + ".painted";
  const int fd = g_open((note + ".part").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  close(fd);
  g_rename((note + ".part").c_str(), note.c_str());
}

gboolean onSignal(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  takeRequests(*probe);
  // What describing costs the UI thread (each description shows the cost of those before it).
  const long long began = threadCpuMicros();
  std::string text = describeWindow(probe->widget);
  addProbeCount("ui-us:probe", threadCpuMicros() - began);
  countProbeEvent("ui-us:probe:n");
  // Whole or not at all: written beside, then renamed over the old one.
  const std::string part = probe->file + ".part";
  const int fd = g_open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    g_rename(part.c_str(), probe->file.c_str());
  }
  return G_SOURCE_CONTINUE;
}

// Main-thread CPU time of each frame phase, as probe counters ("ui-us:update", "ui-us:layout",
// "ui-us:paint"): each phase from its first handler (connected here, before the toolkit's own
// handlers for update and layout connect on demand) to its last (connected after all).
struct PhaseClock {
  long long started = 0;
  std::string name;
  std::string frames;  // the count of the phase's runs
};

void phaseStarts(PhaseClock* p) {
  p->started = threadCpuMicros();
}

void phaseEnds(PhaseClock* p) {
  if (p->started == 0) return;
  addProbeCount(p->name, threadCpuMicros() - p->started);
  countProbeEvent(p->frames);
  p->started = 0;
}

void timePhase(GdkFrameClock* clock, const char* signal, const char* counter) {
  auto* phase = new PhaseClock{0, counter, std::string(counter) + ":n"};
  g_signal_connect(clock, signal, G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                     phaseStarts(static_cast<PhaseClock*>(data));
                   }),
                   phase);
  g_signal_connect_after(clock, signal, G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                           phaseEnds(static_cast<PhaseClock*>(data));
                         }),
                         phase);
}

void timeDraw(GtkWidget* widget, const char* counter) {
  auto* phase = new PhaseClock{0, counter, std::string(counter) + ":n"};
  g_signal_connect(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                     phaseStarts(static_cast<PhaseClock*>(data));
                     return FALSE;
                   }),
                   phase);
  g_signal_connect_after(widget, "draw",
                         G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                           phaseEnds(static_cast<PhaseClock*>(data));
                           return FALSE;
                         }),
                         phase);
}

// The window's area drawn, in pixels ("ui-px:drawn"): the sum of the drawn clip's rectangles.
void countDrawnArea(GtkWidget* top) {
  g_signal_connect(top, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                     cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
                     double area = 0;
                     if (list->status == CAIRO_STATUS_SUCCESS) {
                       for (int i = 0; i < list->num_rectangles; ++i)
                         area += list->rectangles[i].width * list->rectangles[i].height;
                     }
                     cairo_rectangle_list_destroy(list);
                     addProbeCount("ui-px:drawn", static_cast<long long>(area));
                     return FALSE;
                   }),
                   nullptr);
}

// Widgets allocated and restyled, in all and by type ("ui-alloc", "ui-alloc:GtkBox",
// "ui-restyle", "ui-restyle:GtkLabel"): what a push lays out or restyles, whatever asked for it.
void countLayoutWork() {
  auto hook = +[](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
    const char* what = static_cast<const char*>(data);
    auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    countProbeEvent(what);
    if (object != nullptr) countProbeEvent(std::string(what) + ":" + G_OBJECT_TYPE_NAME(object));
    return TRUE;
  };
  g_signal_add_emission_hook(g_signal_lookup("size-allocate", GTK_TYPE_WIDGET), 0, hook,
                             const_cast<char*>("ui-alloc"), nullptr);
  g_signal_add_emission_hook(g_signal_lookup("style-updated", GTK_TYPE_WIDGET), 0, hook,
                             const_cast<char*>("ui-restyle"), nullptr);
}

// Widgets a key press took out of the window and put into it ("keys" the key presses,
// "keys:rebuilt" those that did both to more than `kRebuiltWidgets` widgets, "keys:rebuilt-widgets"
// how many of theirs, "keys:rebuilt-most" the most of one key). A list that builds its rows anew on
// every keystroke, instead of showing the new matches in the rows it has, does both; one that only
// grows or only shrinks does one. A key's work is what follows its press within
// `kKeyWorkUs`, until the next press.
constexpr gint64 kKeyWorkUs = 300000;
constexpr long long kRebuiltWidgets = 16;

struct KeyWork {
  gint64 pressedAt = 0;  // 0: no key's work open
  long long added = 0, removed = 0;
  // Where the biggest subtree the key put in went: the names of its nearest named holders.
  long long biggest = 0;
  std::string biggestAt;
};

KeyWork& keyWork() {
  static KeyWork work;
  return work;
}

long long widgetsIn(GtkWidget* w) {
  long long n = 1;
  if (GTK_IS_CONTAINER(w)) {
    gtk_container_forall(
        GTK_CONTAINER(w),
        [](GtkWidget* child, gpointer data) { *static_cast<long long*>(data) += widgetsIn(child); },
        &n);
  }
  return n;
}

// The names given to `w` and the widgets holding it (the nearest three), outermost first: where
// in the page a subtree went.
std::string namedHolders(GtkWidget* w) {
  std::string at;
  int named = 0;
  for (; w != nullptr && named < 3; w = gtk_widget_get_parent(w)) {
    const char* name = gtk_widget_get_name(w);
    if (name == nullptr || *name == '\0' || std::strcmp(name, G_OBJECT_TYPE_NAME(w)) == 0) continue;
    at = std::string(name) + (at.empty() ? "" : "/") + at;
    ++named;
  }
  return at.empty() ? "(unnamed)" : at;
}

// Ends the open key's work (at the next press, or once its time is over).
void endKeyWork() {
  KeyWork& k = keyWork();
  if (k.pressedAt == 0) return;
  const long long rebuilt = std::min(k.added, k.removed);
  if (rebuilt > kRebuiltWidgets) {
    countProbeEvent("keys:rebuilt");
    addProbeCount("keys:rebuilt-widgets", rebuilt);
    countProbeEvent("keys:rebuilt-at:" + k.biggestAt);
    static long long most = 0;
    if (rebuilt > most) {
      addProbeCount("keys:rebuilt-most", rebuilt - most);
      most = rebuilt;
    }
  }
  k = KeyWork{};
}

bool keyWorkOpen(gint64 now) {
  KeyWork& k = keyWork();
  if (k.pressedAt != 0 && now - k.pressedAt > kKeyWorkUs) endKeyWork();
  return k.pressedAt != 0;
}

bool inWindow(GtkWidget* w) {
  return w != nullptr && gtk_widget_is_toplevel(gtk_widget_get_toplevel(w));
}

void installKeyHooks() {
  g_signal_add_emission_hook(
      g_signal_lookup("key-press-event", GTK_TYPE_WIDGET), 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
        // A key's press reaches its toplevel first; the widgets it propagates to are the same key.
        if (!GTK_IS_WINDOW(g_value_get_object(&values[0]))) return TRUE;
        endKeyWork();
        keyWork().pressedAt = g_get_monotonic_time();
        countProbeEvent("keys");
        return TRUE;
      },
      nullptr, nullptr);
  // A subtree put into the window (built apart, then added) or taken out of it counts whole once,
  // at its root.
  g_signal_add_emission_hook(
      g_signal_lookup("parent-set", GTK_TYPE_WIDGET), 0,
      +[](GSignalInvocationHint*, guint, const GValue* values, gpointer) -> gboolean {
        if (!keyWorkOpen(g_get_monotonic_time())) return TRUE;
        auto* widget = GTK_WIDGET(g_value_get_object(&values[0]));
        auto* old = static_cast<GtkWidget*>(g_value_get_object(&values[1]));
        GtkWidget* parent = gtk_widget_get_parent(widget);
        if (old == nullptr && parent != nullptr && inWindow(parent)) {
          const long long n = widgetsIn(widget);
          KeyWork& k = keyWork();
          k.added += n;
          if (n > k.biggest) k.biggest = n, k.biggestAt = namedHolders(widget);
        } else if (parent == nullptr && old != nullptr && inWindow(old)) {
          keyWork().removed += widgetsIn(widget);
        }
        return TRUE;
      },
      nullptr, nullptr);
}

// The wall time between painted frames that follow each other within a second (a scroll, an
// animation): "frames:gap-us" their sum and "frames:gap:n" their count, and the longest since
// the window was last described ("frames:gap-max-us", a stall).
long long& longestFrameGap() {
  static long long longest = 0;
  return longest;
}

// The frames that show a scroller moved (a scroll, a view sliding to a new place): "frames:moved:n"
// of them, "frames:moved-gap-us" the wall time each waited and "frames:moved-gap-max-us" the
// longest since the window was last described. A frame's wait runs from the frame before it, or,
// when the view stood still until then, from the first move it shows: a view resting at the end
// of its list (nothing to paint) is no stall, a frame late to show a move is.
// "frames:moved-lag-us" and "frames:moved-lag-max-us" give how long each such frame came after
// the first move it shows, whatever came before: a wheel's notches a person turns one by one
// are each shown that long after they moved the view (a frame's gap from the frame before is
// then the time between two notches).
struct MovedFrames {
  gint64 firstMove = 0;      // the first move not yet painted (0: none)
  bool movedBefore = false;  // the frame before showed a move too
  long long longest = 0;
  long long longestLag = 0;
};

MovedFrames& movedFrames() {
  static MovedFrames moved;
  return moved;
}

void countFrameGaps(GdkFrameClock* clock) {
  g_signal_add_emission_hook(
      g_signal_lookup("value-changed", GTK_TYPE_ADJUSTMENT), 0,
      +[](GSignalInvocationHint*, guint, const GValue*, gpointer) -> gboolean {
        if (movedFrames().firstMove == 0) movedFrames().firstMove = g_get_monotonic_time();
        return TRUE;
      },
      nullptr, nullptr);
  g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer) {
                     static gint64 last = 0;
                     const gint64 now = g_get_monotonic_time();
                     const gint64 gap = now - last;
                     const gint64 previous = last;
                     last = now;
                     MovedFrames& moved = movedFrames();
                     if (moved.firstMove != 0) {
                       const gint64 waited = now - (moved.movedBefore ? previous : moved.firstMove);
                       const gint64 lag = now - moved.firstMove;
                       if (lag > 0 && lag < G_USEC_PER_SEC) {
                         addProbeCount("frames:moved-lag-us", lag);
                         moved.longestLag = std::max<long long>(moved.longestLag, lag);
                       }
                       moved.firstMove = 0;
                       moved.movedBefore = true;
                       if (waited > 0 && waited < G_USEC_PER_SEC) {
                         addProbeCount("frames:moved-gap-us", waited);
                         countProbeEvent("frames:moved:n");
                         moved.longest = std::max<long long>(moved.longest, waited);
                       }
                     } else {
                       moved.movedBefore = false;
                     }
                     if (gap <= 0 || gap >= G_USEC_PER_SEC) return;
                     addProbeCount("frames:gap-us", gap);
                     countProbeEvent("frames:gap:n");
                     longestFrameGap() = std::max<long long>(longestFrameGap(), gap);
                   }),
                   nullptr);
}

}  // namespace

namespace {
bool& regionTimes() {
  static bool on = false;
  return on;
}
}  // namespace

bool probeRegionTimes() {
  return regionTimes();
}

long long threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_nsec / 1000;
}

namespace {

// The first label text inside `w` without a digit (a title or a symbol, never a live figure, so
// the probe's names stay a bounded set), depth first.
std::string firstLabelText(GtkWidget* w, int depth = 0) {
  if (const char* shown = shownText(w)) {
    std::string text = oneLine(shown);
    const bool figure =
        std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    return figure ? std::string() : text;
  }
  if (!GTK_IS_CONTAINER(w) || depth > 12) return {};
  std::vector<GtkWidget*> children;
  gtk_container_forall(
      GTK_CONTAINER(w),
      [](GtkWidget* child, gpointer data) {
        static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
      },
      &children);
  for (GtkWidget* child : children) {
    if (std::string text = firstLabelText(child, depth + 1); !text.empty()) return text;
  }
  return {};
}

}  // namespace

std::string regionProbeName(GtkWidget* region, GtkWidget* built) {
  auto custom = [](GtkWidget* w) {
    const char* name = gtk_widget_get_name(w);
    return name != nullptr && std::string(name) != G_OBJECT_TYPE_NAME(w) ? std::string(name)
                                                                         : std::string();
  };
  if (built != nullptr) {
    if (std::string own = custom(built); !own.empty()) return own;
  }
  std::string around = "?";
  for (GtkWidget* w = gtk_widget_get_parent(region); w != nullptr; w = gtk_widget_get_parent(w)) {
    if (std::string name = custom(w); !name.empty()) {
      around = name;
      break;
    }
  }
  if (built == nullptr) return around + "/none";
  return around + "/" + G_OBJECT_TYPE_NAME(built) + " '" + firstLabelText(built).substr(0, 24) +
         "'";
}

void setProbeState(GtkWidget* widget, const char* state) {
  if (!probeCountsEnabled() || widget == nullptr) return;
  g_object_set_qdata(G_OBJECT(widget), probeStateQuark(), const_cast<char*>(state));
}

void markScrollsWithoutBar(GtkWidget* scroller) {
  // Kept whether the probe is installed or not: a mark on a few scrollers costs nothing.
  if (scroller != nullptr)
    g_object_set_qdata(G_OBJECT(scroller), probeStateQuark(), const_cast<char*>("scrolls"));
}

void countKeyRebuilds() {
  static const bool installed = (installKeyHooks(), true);
  (void)installed;
}

std::string describeWindow(GtkWidget* widget) {
  // A key's work whose time is over counts before it is described.
  keyWorkOpen(g_get_monotonic_time());
  std::ostringstream out;
  for (const auto& [name, count] : probeCounts()) out << "count\t" << name << '\t' << count << '\n';
  out << "count\twaiting:posts\t" << mainLoopPostsWaiting() << '\n';
  out << "count\twaiting:discards\t" << discardedPending() << '\n';
#ifdef VELTARO_PROBE_HEAP
  // What the program holds on its heap, apart from what the allocator keeps for reuse: growth
  // here is memory kept, growth of the resident size alone is the allocator's.
  out << "count\theap:allocated\t" << __sanitizer_get_current_allocated_bytes() << '\n';
  out << "count\theap:mapped\t" << __sanitizer_get_heap_size() << '\n';
#else
  // The same from the C library's allocator: in use (small and mapped blocks), and all it has
  // taken from the system (arenas and mapped blocks); the difference is free memory it keeps.
  const struct mallinfo2 heap = mallinfo2();
  out << "count\theap:allocated\t" << heap.uordblks + heap.hblkhd << '\n';
  out << "count\theap:mapped\t" << heap.arena + heap.hblkhd << '\n';
#endif
  out << "count\ttheme:dark\t" << (AppColors::isDark() ? 1 : 0) << '\n';
  // The looks interned so far: their rules stay for the run, so a count that grows with pushes
  // is memory kept.
  out << "count\tstyle:looks\t" << StyleRegistry::instance().sheet().rules().size() << '\n';
  out << "count\tframes:gap-max-us\t" << longestFrameGap() << '\n';
  longestFrameGap() = 0;
  out << "count\tframes:moved-gap-max-us\t" << movedFrames().longest << '\n';
  movedFrames().longest = 0;
  out << "count\tframes:moved-lag-max-us\t" << movedFrames().longestLag << '\n';
  movedFrames().longestLag = 0;
  // A widget that holds the window's input (a menu's grab) while it is not on screen: every key,
  // click and crossing of the window goes to it.
  if (GtkWidget* grab = gtk_grab_get_current(); grab != nullptr && !gtk_widget_get_mapped(grab)) {
    out << "count\tgrab:unseen\t1\n";
  }
  if (routing().describeRoute) {
    out << "route\t" << oneLine(routing().describeRoute().c_str()) << '\n';
  }
  if (widget == nullptr) return out.str();
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  out << "window\t" << gtk_widget_get_allocated_width(top) << '\t'
      << gtk_widget_get_allocated_height(top) << '\t'
      << (gtk_widget_get_mapped(top) ? "mapped" : "unmapped") << '\n';
  std::string widgets;
  widgets.reserve(256 * 1024);
  describe(top, top, 0, widgets, Bounds{});
  return out.str() + widgets;
}

void setUiProbeRouting(std::function<void(const std::string& request)> onRequest,
                       std::function<std::string()> describeRoute) {
  routing() = {std::move(onRequest), std::move(describeRoute)};
}

namespace {

// A short path of `w` for a warning: its type and name, then its parents', innermost first.
std::string allocationPath(GtkWidget* w) {
  std::string out;
  int levels = 0;
  for (; w != nullptr && levels < 12 && out.size() < 260; w = gtk_widget_get_parent(w), ++levels) {
    std::string type = G_OBJECT_TYPE_NAME(w);
    if (type.starts_with("gtkmm__")) type = type.substr(7);
    const char* name = gtk_widget_get_name(w);
    if (!out.empty()) out += " < ";
    out += type;
    if (name != nullptr && std::strcmp(name, G_OBJECT_TYPE_NAME(w)) != 0)
      out += "#" + std::string(name);
  }
  return out;
}

// The widgets of `type` given `size` px across (`width`) or down, under `w`: a box is given its
// allocation before it places what it holds, so the squeezed box the toolkit warns of has it.
void collectSqueezed(GtkWidget* w, const std::string& type, bool width, int size,
                     std::vector<GtkWidget*>& out) {
  if (out.size() >= 3) return;
  if (type == G_OBJECT_TYPE_NAME(w) &&
      (width ? gtk_widget_get_allocated_width(w) : gtk_widget_get_allocated_height(w)) == size)
    out.push_back(w);
  if (GTK_IS_CONTAINER(w)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* c = children; c != nullptr; c = c->next)
      collectSqueezed(GTK_WIDGET(c->data), type, width, size, out);
    g_list_free(children);
  }
}

// The toolkit's warning of a squeezed box ("Negative content width -4 (allocation 6, ...) while
// allocating gadget (node box, owner GtkBox)") names the box's type only. It logs it structured,
// past every handler, so a tap on the writer looks for the widgets of that type given that room
// and says where they are, in a line of its own just before the warning; the crawl reading the
// log joins the two.
void noteSqueezeWarnings() {
  addLogTap([](const LogMessage& m) {
    if (m.domain != "Gtk" || !m.message.starts_with("Negative content ")) return;
    const bool width = m.message.starts_with("Negative content width");
    const auto allocation = m.message.find("(allocation ");
    const auto owner = m.message.find("owner ");
    if (allocation == std::string::npos || owner == std::string::npos) return;
    const int size = std::atoi(m.message.c_str() + allocation + 12);
    std::string type = m.message.substr(owner + 6);
    if (const auto end = type.find(')'); end != std::string::npos) type.resize(end);
    std::vector<GtkWidget*> found;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next)
      collectSqueezed(GTK_WIDGET(w->data), type, width, size, found);
    g_list_free(windows);
    std::string line = kSqueezedBoxMark;
    for (std::size_t i = 0; i < found.size(); ++i)
      line += (i > 0 ? " | " : "") + allocationPath(found[i]);
    if (found.empty()) line += "(none found)";
    line += "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
  });
}

}  // namespace

void installUiProbe(GtkWidget* anyWidgetOfTheWindow) {
  const char* file = g_getenv("VELTARO_UI_PROBE");
  if (file == nullptr || *file == '\0') return;
  enableProbeCounts();
  noteDrawnTexts();
  noteSqueezeWarnings();
  const char* regions = g_getenv("VELTARO_UI_PROBE_REGIONS");
  regionTimes() = regions != nullptr && std::string(regions) == "1";
  auto* probe = new Probe{anyWidgetOfTheWindow, file};
  g_object_add_weak_pointer(G_OBJECT(anyWidgetOfTheWindow),
                            reinterpret_cast<gpointer*>(&probe->widget));
  g_unix_signal_add(SIGWINCH, onSignal, probe);
#ifdef VELTARO_PROBE_HEAP
  // Where the heap in use was allocated, the biggest first, into the program's error output.
  g_unix_signal_add(
      SIGUSR2,
      [](gpointer) -> gboolean {
        __sanitizer_print_memory_profile(90, 40);
        return G_SOURCE_CONTINUE;
      },
      nullptr);
#endif
  // Painted frames, so a test can wait until what the description names is on screen; and a
  // note of each (a file renamed into place beside the probe), so a test waiting for the window
  // to change looks again when it has, not after a fixed pause.
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(anyWidgetOfTheWindow)) {
    g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                       countProbeEvent("frames");
                       notePaint(*static_cast<Probe*>(data));
                     }),
                     probe);
    countFrameGaps(clock);
    timePhase(clock, "update", "ui-us:update");
    timePhase(clock, "layout", "ui-us:layout");
    // Inside the layout phase, the sizing (the window's check-resize) apart from the restyling
    // that comes before it.
    auto* sizing = new PhaseClock{0, "ui-us:layout:sizing", "ui-us:layout:sizing:n"};
    GtkWidget* top = gtk_widget_get_toplevel(anyWidgetOfTheWindow);
    g_signal_connect(top, "check-resize", G_CALLBACK(+[](GtkContainer*, gpointer data) {
                       phaseStarts(static_cast<PhaseClock*>(data));
                     }),
                     sizing);
    g_signal_connect_after(top, "check-resize", G_CALLBACK(+[](GtkContainer*, gpointer data) {
                             phaseEnds(static_cast<PhaseClock*>(data));
                           }),
                           sizing);
  }
  // Painting: the window's own draw, which draws every widget in it.
  timeDraw(gtk_widget_get_toplevel(anyWidgetOfTheWindow), "ui-us:paint");
  countDrawnArea(gtk_widget_get_toplevel(anyWidgetOfTheWindow));
  countLayoutWork();
  countKeyRebuilds();
  // A first description says the probe is there: only then may a test send the signal.
  g_idle_add(
      [](gpointer data) -> gboolean {
        onSignal(data);
        return G_SOURCE_REMOVE;
      },
      probe);
}

}  // namespace veltaro::ui
