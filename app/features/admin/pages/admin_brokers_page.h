#pragma once

// The operator's broker directory ("/admin/brokers"): the `my_brokers` documents in their
// display order as cards (website, edit, delete), an add/edit sheet, and a reorder mode whose
// rows are dragged into a new order and saved together. One layout on every window.
//
// An edit that writes nothing fails and says so; a website must open as an http or https
// address; a delete or an order save that runs ignores a second press and reports a failure.

#include <memory>

#include "app/core/theme/box_style.h"
#include "app/core/ui/page.h"

namespace veltaro {

std::unique_ptr<ui::Page> makeAdminBrokersPage();

// A reorder row's look, `lift` from 0 (at rest) to 1 (held by a drag: raised with a shadow of
// elevation 4). A drag raises its row over kReorderLiftMs and a drop lowers it again, in
// eighths of a lift.
BoxStyle adminReorderRowLook(double lift);
inline constexpr int kReorderLiftMs = 200;

}  // namespace veltaro
