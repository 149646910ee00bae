#pragma once

// The small pieces the desktop list pages share: the summary strip, the toolbar search, the
// reload strip and card around a table with the card's states (loading, failed, empty, nothing
// matching) and the results under their heading.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

struct DeskEmpty;

// A 72-high card whose items share the width, hairlines between them.
struct DeskSummaryStrip {
  ui::Children items;
  Gtk::Widget* build() const;
};

// The toolbar's search box: 220 wide from a 1000-wide window, else 170; the key hint while it is
// empty, a "Clear" button once text is typed.
struct DeskToolbarSearch {
  std::shared_ptr<TextController> controller;
  std::function<void(const std::string&)> onChanged;
  std::string hint = "Search";
  std::string keyHint = "Ctrl F";
  int windowWidth = 1280;
  std::string name;
  Gtk::Widget* build() const;
};

// A 2-high strip over a table: a thin brand-green `RunningBar` while loading, else empty space.
struct DeskReloadBar {
  bool loading = false;
  Gtk::Widget* build() const;
};

// The card that frames a table or its state.
struct DeskTableBox {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

// The heading `title` over a card of placeholder rows, while the first list loads.
Gtk::Widget* deskTableLoading(const std::string& title);
// The card with the load error and its retry.
Gtk::Widget* deskTableFailed(std::function<void()> onRetry);
// The card with `empty` (no rows at all, or signed out) in its middle.
Gtk::Widget* deskTableEmpty(const DeskEmpty& empty);
// What a table shows when the filters hide every row: `title` and a "Show all" that clears them.
Gtk::Widget* deskTableNoMatch(const std::string& title, std::function<void()> onShowAll);

// The results: `above` (a strip of totals, say), the heading with "Show all" while the filters
// hide rows, and the card with the reload strip over `table`.
struct DeskTableResults {
  ui::Children above;
  std::string title;
  bool hidden = false;
  std::function<void()> onShowAll;
  bool reloading = false;
  Gtk::Widget* table = nullptr;
  Gtk::Widget* build() const;
};

}  // namespace veltaro
