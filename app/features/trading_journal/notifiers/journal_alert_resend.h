#pragma once

// Sending again what an earlier run left unsent. A plan is stored marked `alertsPending` before
// its levels go to the backend, and the mark is cleared only once the backend has answered; a
// plan still marked was never confirmed (the app stopped, crashed or was offline in between).

#include <functional>
#include <memory>

#include "app/core/state/provider.h"

namespace veltaro {

class TradingJournalRepository;

// Syncs the levels of every plan of the signed-in user that is marked pending, one plan after
// another. Each plan is read again just before its levels go and skipped when it is no longer
// marked (another write got there first). `done` gets the number of plans synced; a failed read
// or sync is logged and the plan stays marked.
void resendPendingJournalAlerts(std::shared_ptr<TradingJournalRepository> repo,
                                std::function<void(int synced)> done = {});

// Follows the signed-in user for the life of the app's scope: when a user is there at start, and
// each time someone signs in, that user's pending plans are sent again (once per user until
// the next sign-out). The journal list, when it is loaded, is reloaded after any were synced.
extern const Provider<bool> journalAlertResendProvider;

// The name of the resend among the app's start listeners.
inline constexpr const char* kJournalAlertResend = "journal_alert_resend";

// Registers the resend to begin once the app has started.
void installJournalAlertResend();

}  // namespace veltaro
