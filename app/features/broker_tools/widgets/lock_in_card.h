#pragma once

// A lock-in's card in the tracker's list and its detail sheet.

#include <functional>

#include <gtkmm/widget.h>

#include "app/features/brokers/models/promoter_unlock_model.h"

namespace veltaro {

// The symbol over the company name with the urgency pill, the end-date line, and the share
// hints; a tap runs `onTap`. `remainingDays` is the record's count for today.
Gtk::Widget* lockInCard(const PromoterUnlockModel& record, int remainingDays,
                        std::function<void()> onTap);

// The sheet of one lock-in over the window of `context` (opened at 68 % of the height, draggable
// between 45 and 90 %): the sentence, shares and dates, and a button that closes it and runs
// `onOpen`. Closing it any other way runs nothing.
void showLockInSheet(Gtk::Widget* context, const PromoterUnlockModel& record, int remainingDays,
                     std::function<void()> onOpen);

}  // namespace veltaro
