/*
 * Brings the holdings of a saved MeroShare login into a portfolio in two steps: fetch and preview
 * first, write only after the user agrees. One SyncState carries the flow. Choosing a login
 * fetches its holdings, DepositorySync turns them into planned transactions, and the commit sends
 * the same holdings again. Each step changes the state and rebuilds the sheet, whose list picks
 * its view from the providers and the state. The caller receives the number written, or none when
 * the sheet closes without a result.
 */
#include "app/features/desk_portfolio/widgets/sheets/pv3_sync_sheet.h"

#include <memory>
#include <vector>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/toolkit.h"
#include "app/features/auth/models/stored_credential.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/portfolio_import/notifiers/mero_share_providers.h"
#include "app/features/portfolio_import/services/depository_sync.h"
#include "app/features/portfolio_import/services/mero_share_client.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// Lives as long as the sheet's callbacks hold it, and outlasts the rebuilds. `planned` has three
// meanings: unset shows the logins, an empty list says there is nothing new, and a filled one is
// the preview.
struct SyncState {
  MeroShareLogins logins;              // as last shown
  // An index into `logins`, used both to block a second sync and to put the spinner on the right
  // row.
  std::optional<std::size_t> syncing;  // the login being synced
  std::optional<std::string> error;
  std::shared_ptr<MeroShareClient> client;
  // What the chosen account would add, shown before anything is written.
  std::optional<std::vector<StockTransaction>> planned;
  // Kept from the fetch because the commit works from these holdings and not from the previewed
  // transactions.
  std::vector<MeroShareHolding> held;
  bool committing = false;
};

constexpr const char* kNothingNew =
    "Nothing new: your portfolio already has every stock of this account at its balance.";

}  // namespace

// Opens the sheet for one portfolio. `done` may be empty. It gets a count after a commit or after
// "Done", and none otherwise.
void Pv3SyncSheet::show(ui::BuildContext& ctx, const std::string& portfolioId,
                        std::function<void(std::optional<int>)> done) {
  auto state = std::make_shared<SyncState>();
  // One client for each opening, shared by the syncs started from this sheet and made from the
  // settings as they are now.
  state->client = std::make_shared<MeroShareClient>(ctx.read(meroShareClientSettingsProvider));
  auto store = ctx.read(portfolioV3RepositoryProvider);
  // The saved logins are read afresh each time the sheet opens (one may have been saved since).
  ctx.container().invalidate(meroShareCredentialsProvider);
  showPv3Sheet(
      ctx,
      [ctx, state, store, portfolioId](ui::ModalRef modal,
                                       SheetBody& sheet) mutable -> Gtk::Widget* {
        SheetBody* body = &sheet;
        // Taken while the sheet is open and copied into the callbacks, which use it to tell
        // whether `body` may still be touched.
        const LifetimeToken alive = sheet.token();
        // The first step: fetch the holdings of login `i`, then work out what they would add.
        // `syncing` stays set over both requests, so the row spins until the preview is ready.
        auto sync = [state, body, alive, store, portfolioId](std::size_t i) {
          if (state->syncing || state->committing) return;
          state->syncing = i;
          // The last error and preview are dropped at the start, so the result shown belongs to
          // this login.
          state->error.reset();
          state->planned.reset();
          body->rebuild();
          state->client->fetchHoldings(
              alive, *state->logins[i],
              [state, body, alive, store,
               portfolioId](Outcome<std::vector<MeroShareHolding>> held) {
                if (!held.ok()) {
                  state->syncing.reset();
                  state->error = describeError(held.error());
                  body->rebuild();
                  return;
                }
                // Moved into the state first, since the preview reads it from there and the commit
                // will need it later.
                state->held = std::move(held).value();
                DepositorySync::preview(
                    store, portfolioId, state->held,
                    [state, body, alive](Outcome<std::vector<StockTransaction>> planned) {
                      // The sheet may have been closed while the portfolio was being read, and
                      // then there is nothing left to rebuild.
                      if (!alive.alive()) return;
                      // Cleared on success and failure alike, or the login rows would stay
                      // blocked.
                      state->syncing.reset();
                      if (!planned.ok()) {
                        state->error = "Could not read your portfolio. Nothing was added.";
                      } else {
                        state->planned = std::move(planned).value();
                      }
                      body->rebuild();
                    });
              });
        };
        // The second step: write what the preview announced. On failure `planned` is kept, so the
        // preview stays on screen with the error under it and can be tried again.
        auto commit = [state, body, alive, store, portfolioId, modal] {
          // There must be a preview with at least one transaction, and no commit already running.
          if (state->committing || !state->planned || state->planned->empty()) return;
          state->committing = true;
          state->error.reset();
          body->rebuild();
          // The holdings are passed and not the planned list, so the number written can differ
          // from the preview if the portfolio has changed since.
          DepositorySync::commit(
              store, portfolioId, state->held, [state, body, alive, modal](Outcome<int> written) {
                if (!alive.alive()) return;
                state->committing = false;
                if (!written.ok()) {
                  state->error = "Could not save the synced stocks. Nothing was added.";
                  body->rebuild();
                  return;
                }
                if (written.value() == 0) {
                  // Brought in elsewhere since the preview.
                  state->planned = std::vector<StockTransaction>{};
                  body->rebuild();
                  return;
                }
                ui::Haptics::mediumImpact();
                // The result is an int, the type that the close handler looks for.
                modal.close(written.value());
              });
        };

        // The saved logins and the DP list their sign-in needs, as the providers give them.
        Gtk::Widget* list = ui::consumer(ctx, [=](ui::BuildContext& c) -> Gtk::Widget* {
          const AsyncValue<MeroShareLogins>& logins = c.watch(meroShareCredentialsProvider);
          const AsyncValue<std::vector<MeroShareDp>>& dps = c.watch(meroShareDpsProvider);
          // Copied only when there is a value, so the last known logins stay in the state. The row
          // numbers given to `sync` refer to this copy.
          if (logins.value()) state->logins = *logins.value();
          ui::Children col;
          // The DP list counts as loading only while there is no earlier one. A refresh with a
          // list already at hand does not hide the view behind a spinner.
          if (logins.isLoading() || (dps.isLoading() && !dps.value())) {
            col.push_back(ui::center(ui::spinner(20, Color::hex(0x009E72))));
          } else if (logins.hasError()) {
            col.push_back(ui::text("Could not read your saved logins.",
                                   pv3Text(12).color(AppColors::loss())));
          } else if (dps.hasError() && !dps.value()) {
            col.push_back(ui::named(
                ui::text(describeError(dps.error()), pv3Text(12).color(AppColors::loss())),
                "sync-dp-error"));
            col.push_back(ui::gap(10));
            col.push_back(pv3SecondaryButton(
                {.label = "Try again", .icon = "refresh-cw", .onPressed = [c]() mutable {
                   // Only the DP list is asked for again, as the logins were read without an error
                   // if this branch is reached.
                   c.notifier(meroShareDpsProvider).refresh();
                 }}));
          } else if (state->planned) {
            // The preview: what the sync would write, before it writes anything.
            const std::vector<StockTransaction>& planned = *state->planned;
            if (planned.empty()) {
              col.push_back(
                  ui::named(ui::text(kNothingNew, pv3Text(13, 500).textPrimary(), {.wrap = true}),
                            "sync-nothing-new"));
              col.push_back(ui::gap(12));
              // Closes with 0, so the caller hears of a finished sync that added nothing, which
              // differs from a dismissed sheet.
              col.push_back(pv3SecondaryButton({.label = "Done",
                                                .onPressed = [modal] { modal.close(0); },
                                                .name = "sync-done"}));
            } else {
              const std::size_t n = planned.size();
              col.push_back(ui::text(
                  std::to_string(n) + (n == 1 ? " transaction" : " transactions") + " to add:",
                  pv3Text(12).textSecondary()));
              col.push_back(ui::gap(8));
              for (const StockTransaction& t : planned) {
                col.push_back(ui::named(
                    ui::text(DepositorySync::previewLine(t), pv3Text(13, 500).textPrimary()),
                    "sync-plan-" + t.symbol));
                col.push_back(ui::gap(4));
              }
              col.push_back(ui::gap(12));
              col.push_back(pv3PrimaryButton(
                  {.label =
                       n == 1 ? "Add 1 transaction" : "Add " + std::to_string(n) + " transactions",
                   .onPressed = state->committing ? std::function<void()>() : commit,
                   .loading = state->committing,
                   .name = "sync-commit"}));
              col.push_back(ui::gap(8));
              col.push_back(pv3SecondaryButton(
                  {.label = "Back",
                   .onPressed = state->committing ? std::function<void()>()
                                                  : std::function<void()>([state, body] {
                                                      // Unsetting the preview brings the list of logins
                                                      // back. The fetched holdings remain until the next
                                                      // sync replaces them.
                                                      state->planned.reset();
                                                      body->rebuild();
                                                    }),
                   .name = "sync-back"}));
            }
          } else if (state->logins.empty()) {
            col.push_back(pv3Message({.icon = "key-round",
                                      .title = "No MeroShare login saved",
                                      .body = "Save your MeroShare login once and we bring in "
                                              "your shares from it.",
                                      .actionLabel = "Add a login",
                                      .onAction = [modal] {
                                        // The sheet closes without a value before the credentials
                                        // page opens, so the caller gets none.
                                        modal.close();
                                        router().push("/credentials");
                                      }}));
          } else {
            col.push_back(ui::text("Choose the account to bring in", pv3Text(12).textSecondary()));
            col.push_back(ui::gap(10));
            // The rows are numbered by position, and the handler copies `i` because the loop
            // variable is gone by the time of the tap.
            for (std::size_t i = 0; i < state->logins.size(); ++i) {
              const bool busy = state->syncing && *state->syncing == i;
              const std::string label =
                  state->logins[i]->label.empty() ? "MeroShare login" : state->logins[i]->label;
              col.push_back(pv3Pressable(
                  ui::row({ui::icon("landmark", 18, AppColors::textPrimary()), ui::gap(12),
                           ui::expanded(ui::text(label, pv3Text(13, 600).textPrimary())),
                           busy ? ui::spinner(16, Color::hex(0x009E72))
                                : ui::icon("refresh-cw", 16, AppColors::textTertiary())}),
                  [sync, i] { sync(i); }, "sync-login-" + std::to_string(i),
                  BoxStyle{.color = AppColors::surface(),
                           .radius = 14,
                           .padding = Insets::all(14),
                           .border = Border{1, AppColors::border()}},
                  !state->syncing.has_value()));
              col.push_back(ui::gap(8));
            }
          }
          // Stands after the branches, so an error appears below whichever view is showing.
          if (state->error) {
            col.push_back(ui::gap(8));
            col.push_back(ui::named(
                ui::text(*state->error, pv3Text(12, 500).color(AppColors::loss())), "sync-error"));
          }
          return ui::column(std::move(col));
        });
        return pv3SheetFrame(
            {.title = "Sync from MeroShare",
             .subtitle = "Your holdings come in as buys at MeroShare's last price.",
             .body = list},
            modal);
      },
      [done](std::any result) {
        // The pointer form of any_cast gives null for an empty result or another type and does not
        // throw, so a dismissed sheet becomes nullopt while a 0 stays a real count.
        const int* n = std::any_cast<int>(&result);
        if (done) done(n ? std::optional<int>(*n) : std::nullopt);
      });
}

}  // namespace veltaro
