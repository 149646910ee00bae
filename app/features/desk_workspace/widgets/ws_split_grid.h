#pragma once

#include <gtkmm/container.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/desk_workspace/kit/workspace_rules.h"

namespace Gtk {
class EventBox;
class DrawingArea;
}  // namespace Gtk

namespace veltaro {

// One split node on screen: its children side by side (or stacked) by their sizes with 6-pixel
// gaps, and a 12-pixel handle over each gap. Dragging a handle moves the two neighbours and hands
// the new sizes over when the drag ends; a double click asks for the default sizes again.
class WsSplitBox : public Gtk::Container {
 public:
  WsSplitBox(WsAxis axis, std::vector<double> ratios, std::vector<Gtk::Widget*> children,
             std::function<void(std::vector<double>)> onChanged, std::function<void()> onReset);
  ~WsSplitBox() override;

  const std::vector<double>& ratios() const { return live_ ? *live_ : ratios_; }
  // Tests: a drag of `delta` pixels on divider `i`, start to end.
  void dragDivider(int i, double delta);
  void resetDivider();

 protected:
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int h, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int w, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  struct BarLook;
  double available() const;
  void showBars();
  void onDrag(int i, double delta);
  void endDrag();

  WsAxis axis_;
  std::vector<double> ratios_;
  std::optional<std::vector<double>> live_;
  std::vector<Gtk::Widget*> children_;
  std::vector<Gtk::EventBox*> handles_;
  std::vector<Gtk::DrawingArea*> bars_;
  std::vector<std::shared_ptr<BarLook>> looks_;
  std::function<void(std::vector<double>)> onChanged_;
  std::function<void()> onReset_;
  std::optional<int> hover_;
  std::optional<int> dragging_;
  // A press on a handle whose drag has not yet shown its direction: it becomes a drag once the
  // pointer moves further along the box's axis than across it.
  std::optional<int> pressed_;
  double pressAlong_ = 0, pressAcross_ = 0;
  double lastPointer_ = 0;
  Gtk::Allocation allocation_;
};

// The tree of a layout: its leaves built by `paneBuilder`, each inner node a WsSplitBox whose
// sizes come from `ratios` under "prefix/path".
Gtk::Widget* wsSplitGrid(const WsSplit& split, const std::string& prefix, const WsRatios& ratios,
                         std::function<void(const std::string&, std::vector<double>)> onChanged,
                         std::function<void(const std::string&)> onReset,
                         const std::function<Gtk::Widget*(int)>& paneBuilder);

}  // namespace veltaro
