#pragma once

#include <gtkmm/bin.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/models/user_model.h"
#include "app/core/ui/animation.h"

namespace veltaro {

class ProviderContainer;

struct DeskSidebarProps {
  bool collapsed = false;
  std::optional<std::string> activeId;
  std::function<void()> onToggleCollapsed;
  std::function<void()> onOpenSettings;
  std::function<void()> onOpenProfile;
  // The signed-in user, shown in the footer: avatar, name ("Your account" when blank), e-mail.
  std::optional<UserModel> user;
};

// The desktop side rail: brand row, the groups "Market", "Trading Desk" and "Tools", and the
// settings and account footer. 236 px wide, 72 px collapsed (icons with tooltips). Its fill and
// right-hand hairline are drawn by the `DeskSidebarFrame` around it.
Gtk::Widget* buildDeskSidebar(ProviderContainer& container, const DeskSidebarProps& props);

// The rail's width: 72 px collapsed, 236 px expanded.
int deskSidebarWidth(bool collapsed);

// The frame of the side rail: the rail's fill and right-hand hairline at a width that moves
// between the collapsed and the expanded width (220 ms, ease-out cubic). The rail inside is laid
// out at the width the frame moves to from the start (at the top left) and cut off at the
// frame's edge, so nothing in it reflows on the way; pointer input is cut off there too.
class DeskSidebarFrame : public Gtk::Bin {
 public:
  explicit DeskSidebarFrame(Gtk::Widget& rail);

  // Moves to the width of a collapsed or an expanded rail; at once when `animate` is false,
  // when animations are off or while the frame is not shown. A change on the way turns back
  // from the width the frame has reached.
  void setCollapsed(bool collapsed, bool animate);
  double width() const { return width_; }
  int targetWidth() const { return target_; }
  bool animating() const { return tween_.running(); }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_realize() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  int shownWidth() const;

  ui::Tween tween_;
  double width_;
  int target_;
};

}  // namespace veltaro
