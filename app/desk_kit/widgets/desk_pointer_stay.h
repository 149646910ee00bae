#pragma once

// The pointer's stay over a group of widgets that each have a window of their own: a card and
// the close button over its corner, a row and the button it shows while hovered. Moving from
// one onto another leaves the first window, so each alone would see the pointer go (and hide
// the button under it, see the pointer come back, show it...). Over the group, a leave waits for
// the events of the same move, and an enter on any part takes it back.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <vector>

namespace veltaro {

class DeskPointerStay {
 public:
  // Told each time the pointer comes onto the group (true) and when it has left every part.
  explicit DeskPointerStay(std::function<void(bool)> onChange);
  ~DeskPointerStay();
  DeskPointerStay(const DeskPointerStay&) = delete;
  DeskPointerStay& operator=(const DeskPointerStay&) = delete;

 private:
  friend std::shared_ptr<DeskPointerStay> deskPointerStay(const std::vector<Gtk::Widget*>&,
                                                          std::function<void(bool)>);
  void entered();
  void left(std::weak_ptr<DeskPointerStay> self);

  std::function<void(bool)> onChange_;
  sigc::connection leaving_;
  bool inside_ = false;
};

// Watches `parts` (each part holds the group while it lives).
std::shared_ptr<DeskPointerStay> deskPointerStay(const std::vector<Gtk::Widget*>& parts,
                                                 std::function<void(bool)> onChange);

}  // namespace veltaro
