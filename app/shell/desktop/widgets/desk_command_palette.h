#pragma once

#include <gtkmm/eventbox.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/animation.h"
#include "app/shell/desktop/desk_command_palette_rows.h"

namespace Gtk {
class Box;
class Entry;
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro {

// The top of a child `childHeight` high placed at `alignment` (-1 top edge, 0 centre, 1 bottom
// edge) of a space `freeHeight` high.
int deskPlacementTop(int freeHeight, int childHeight, double alignment);

// The desktop's keyboard launcher: a search field over the window that finds stocks, places,
// tools and two actions. It only reports the choice; the shell closes it and carries it out.
class DeskCommandPalette : public Gtk::EventBox {
 public:
  DeskCommandPalette(ProviderContainer& container, std::function<void()> onClose,
                     std::function<void(DeskPaletteChoice)> onChoose);
  ~DeskCommandPalette() override;

  int selected() const { return selected_; }
  const std::vector<DeskPaletteRow>& rows() const { return rows_; }
  Gtk::Entry& field() { return *field_; }
  // Gives the search field the keyboard focus.
  void focusField();
  // Whether the palette is still coming in (it takes keys and clicks all the same).
  bool entering() const { return entrance_.running(); }
  // The panel's scale on its way in (0.97 to 1).
  double panelScale() const;

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  void on_map() override;

 private:
  void rebuildRows();
  void renderRows();
  void move(int delta);
  // Moves the selection's look from row `from` to row `to` in place.
  void reselect(int from, int to);
  void choose();
  void ensureVisible();
  bool onKey(GdkEventKey* event);

  ProviderContainer& container_;
  std::function<void()> onClose_;
  std::function<void(DeskPaletteChoice)> onChoose_;
  Gtk::Widget* panel_ = nullptr;
  class ScaledPanel;
  ScaledPanel* scaled_ = nullptr;
  ui::Tween entrance_;
  bool entered_ = false;
  Gtk::Entry* field_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Box* list_ = nullptr;
  // The parts of a row its selection changes.
  struct RowParts {
    Gtk::Widget* surface = nullptr;  // a DeskHover
    Gtk::Image* icon = nullptr;      // the leading tile's icon; none for a stock
    std::string iconName;
    Gtk::Widget* enter = nullptr;  // the gap and the enter icon, shown while selected
  };
  std::vector<RowParts> rowWidgets_;
  std::vector<DeskPaletteRow> rows_;
  std::string query_;
  int selected_ = 0;
  // Where the pointer was last seen over a row (root coordinates), none before it comes in.
  std::optional<std::pair<double, double>> pointer_;
  ProviderSubscription stocks_;
  ProviderSubscription admin_;
};

}  // namespace veltaro
