/*
 * Runs the share sheet: the user picks a card kind and a privacy level, sees the card and sends it
 * as an image. The choices live in one ShareState for the whole sheet; handlers change it and then
 * raise a revision, which makes the view region compare a new SheetView with the last and rebuild
 * the panel if they differ. Inside the panel a separate region watches the card's data, so new
 * figures reach the preview alone. Each panel gets its own BrandedShareScope, which makes the
 * image and whose busy flag drives the Share button and the closing of the sheet.
 */
#include "app/features/desk_portfolio/widgets/share/pv3_share_sheet.h"

#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <functional>
#include <map>
#include <memory>

#include "app/core/state/main_loop.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/branded_share_scope.h"
#include "app/features/desk_portfolio/widgets/share/pv3_share_card.h"
#include "app/features/portfolio_v3/notifiers/pv3_share_providers.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"
#include "app/features/portfolio_views/widgets/sheets/pv3_sheet.h"

namespace veltaro {

namespace {

// The first widget under `root` (itself included) that `match` accepts.
Gtk::Widget* findUnder(Gtk::Widget* root, const std::function<bool(Gtk::Widget*)>& match) {
  // Depth first, a parent before its children. A null root is returned before `match` is called,
  // so followBusy can pass the result of a failed search straight into the next one.
  if (root == nullptr || match(root)) return root;
  auto* container = dynamic_cast<Gtk::Container*>(root);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = findUnder(child, match)) return found;
  }
  return nullptr;
}

// The share button follows the scope's busy flag on the widgets it shows: while the image is
// being made it reads "Preparing…" without its icon and takes no press.
void followBusy(Gtk::Widget* button, BrandedShareScope* scope) {
  // This is the name given to the Share button where it is built. If the two differ, nothing is
  // found and the button silently stops following the flag.
  Gtk::Widget* target =
      findUnder(button, [](Gtk::Widget* w) { return w->get_name() == "share-portfolio"; });
  auto* label = dynamic_cast<Gtk::Label*>(
      findUnder(target, [](Gtk::Widget* w) { return dynamic_cast<Gtk::Label*>(w) != nullptr; }));
  if (target == nullptr || label == nullptr) return;
  auto* row = label->get_parent();
  auto shown = std::make_shared<ui::detail::ShownWidget<Gtk::Widget>>();
  shown->set(target);
  // The listener may run when the button is gone, so it first asks `shown` for the widget. `label`
  // and `row` are plain pointers to parts of that button and may be touched only after this check.
  auto show = [shown, label, row, scope] {
    Gtk::Widget* t = shown->get();
    if (t == nullptr) return;
    const bool busy = scope->busy().value();
    ui::setText(label, busy ? "Preparing\u2026" : "Share");
    t->set_sensitive(!busy);
    t->set_opacity(busy ? 0.6 : 1.0);
    // The icon and its gap stand before the label in the button's row.
    if (auto* box = dynamic_cast<Gtk::Container*>(row)) {
      for (Gtk::Widget* part : box->get_children()) {
        if (part != label) part->set_visible(!busy);
      }
    }
  };
  const std::uint64_t id = scope->busy().addListener(show);
  // The listener goes with the button (the scope may outlive it by a moment).
  auto alive = scope->busy().token();
  // Covers the opposite order too: if the scope's flag is gone before the button, `alive` says so
  // and the listener is not removed through a dangling pointer.
  struct Unlisten {
    BrandedShareScope* scope;
    std::uint64_t id;
    LifetimeToken alive;
  };
  // GObject calls the destroy function when the button is finalized, or when data is set again
  // under the same key, so the listener and this record go exactly once.
  g_object_set_data_full(G_OBJECT(target->gobj()), "vx-share-busy",
                         new Unlisten{scope, id, std::move(alive)}, [](gpointer data) {
                           auto* u = static_cast<Unlisten*>(data);
                           if (u->alive.alive()) u->scope->busy().removeListener(u->id);
                           delete u;
                         });
  // Brings the button in line with the flag's present value without waiting for a change.
  show();
}

// The sheet's choices, shared by its handlers and copied into SheetView. The copy matters: the
// comparison needs the old values after the handlers have changed the shared ones.
struct ShareState {
  ShareWidget kind = ShareWidget::overview;
  SharePrivacy privacy = SharePrivacy::percentOnly;
  bool confirming = false;
  bool acknowledged = false;
  // While the sheet asks for confirmation the preview already shows amounts, but `privacy` keeps
  // the earlier choice. From percentOnly, confirming gives full, and "Keep hidden" returns to
  // percentOnly just by clearing the flag.
  SharePrivacy effective() const { return confirming ? SharePrivacy::full : privacy; }
  bool operator==(const ShareState&) const = default;
};

// What fixes the sheet's panel: the user's choices, whether the chosen card has data and the
// kinds offered. A new price changes none of them, so it never builds the panel (and its share
// scope) again; it reaches the preview alone.
struct SheetView {
  ShareState state;
  bool hasCard = false;
  // Filled only when there is a card; otherwise it stays empty, as the sheet then shows no kind
  // chips.
  std::vector<ShareWidget> kinds;
  bool operator==(const SheetView&) const = default;
};

// The title doubles as part of the option's widget name ("privacy-" plus the title), so rewording
// it also changes that name.
struct Option {
  SharePrivacy level;
  const char* title;
  const char* description;
};
// The sheet lists the options in this order.
constexpr Option kOptions[] = {
    {SharePrivacy::percentOnly, "Percentages only", "Returns and weights. No rupee amounts."},
    {SharePrivacy::sectorsOnly, "Hide stock names", "Sectors only, like \"Banking 34%\"."},
    {SharePrivacy::full, "Show amounts", "Includes what your portfolio is worth."},
};

Gtk::Widget* option(const Option& o, bool selected, std::function<void()> onTap) {
  ui::Children title = {ui::text(o.title, pv3Text(13, 600).textPrimary())};
  // The pill belongs to the level, not to the current selection, so this test has to agree with
  // the initial value of ShareState::privacy.
  if (o.level == SharePrivacy::percentOnly) {
    title.push_back(ui::gap(6));
    title.push_back(pv3Pill("Default", kBrandGreen));
  }
  // Selected or not, the ring holds an 8 by 8 content, so choosing an option does not shift the
  // text beside it.
  Gtk::Widget* radio = ui::box(
      selected ? ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = kBrandGreen, .radius = 4})
               : ui::sized(ui::gap(0), 8, 8),
      BoxStyle{.radius = 9,
               .padding = Insets::all(3),
               .border = Border{1.5, selected ? kBrandGreen : AppColors::border()}});
  return pv3Pressable(
      ui::row({radio, ui::gap(12),
               ui::expanded(ui::column({ui::row(std::move(title)), ui::gap(2),
                                        ui::text(o.description, pv3Text(11).textTertiary())}))}),
      std::move(onTap), std::string("privacy-") + o.title,
      BoxStyle{.color = selected ? kBrandGreen.withOpacityFactor(0.08) : AppColors::card(),
               .radius = 14,
               .padding = Insets::all(12),
               .border = Border{1, selected ? kBrandGreen : AppColors::border()}});
}

}  // namespace

void showPv3ShareSheet(ui::BuildContext& ctx, ShareWidget kind, std::function<void()> closed) {
  auto state = std::make_shared<ShareState>();
  state->kind = kind;
  // A user who has acknowledged the warning before goes straight to "Show amounts" without the
  // question.
  state->acknowledged = SharePrivacyPrefs::hasAcknowledged();
  // ShareState is a plain struct that nothing can watch, so this counter stands for it. A handler
  // must finish its writes before calling bump, since that is what gets the state read again.
  auto revision = std::make_shared<ui::Observable<int>>(0);
  auto bump = [revision] { revision->set(revision->value() + 1); };
  // The preview and chip memories are made in the lambda's captures, once per sheet. Made inside
  // the view builder they would start empty with each new panel, and there would be no old look to
  // fade from.
  showPv3Sheet(
      ctx,
      [ctx, state, revision, bump, preview = std::make_shared<Pv3SwitchMemory>(),
       chipLooks = std::make_shared<std::map<ShareWidget, std::shared_ptr<Pv3SwitchMemory>>>()](
          ui::ModalRef modal, SheetBody& body) -> Gtk::Widget* {
        // Lets the late answer of the acknowledgement write find out whether the sheet's body
        // still exists.
        LifetimeToken alive = body.token();
        auto select = [state, revision](ui::BuildContext& c) {
          c.watch(*revision);
          SheetView v{.state = *state};
          // Looked up with the effective level, so during confirmation this asks about the card
          // with amounts.
          v.hasCard =
              c.watch(shareablePortfolioProvider({v.state.kind, v.state.effective()})).has_value();
          if (v.hasCard) v.kinds = c.watch(availableShareWidgetsProvider);
          return v;
        };
        return ui::viewRegion(ctx, select, [=](const SheetView& view) -> Gtk::Widget* {
          // The Share button is built before the scope, because the scope wraps the panel that
          // contains the button. The handler therefore holds this slot, which is filled once the
          // scope exists.
          auto scopeHolder = std::make_shared<BrandedShareScope*>(nullptr);
          Gtk::Widget* shareButton = nullptr;
          const ShareState s = view.state;
          // One request serves both the preview and the shared image, so the two cannot differ in
          // kind or privacy level.
          const ShareableRequest request{s.kind, s.effective()};
          ui::Children col;
          if (!view.hasCard) {
            col.push_back(ui::gap(12));
            col.push_back(
                ui::center(ui::icon("chart-no-axes-column", 28, AppColors::textTertiary())));
            col.push_back(ui::gap(8));
            col.push_back(ui::text("Not enough data for this card yet",
                                   pv3Text(13, 500).textSecondary(),
                                   {.align = ui::TextAlign::center}));
          } else {
            const std::vector<ShareWidget>& kinds = view.kinds;
            // The chips are hidden during confirmation, so the kind cannot change under the
            // question, and with a single kind there is nothing to choose.
            if (!s.confirming && kinds.size() >= 2) {
              ui::Children chips;
              for (ShareWidget k : kinds) {
                const bool on = k == s.kind;
                // A chip's fill and text colour change over 200 ms.
                std::shared_ptr<Pv3SwitchMemory>& look = (*chipLooks)[k];
                // The map creates a null entry the first time a kind is seen. Later panels find
                // the same memory again, which lets the chip fade between its two looks across
                // rebuilds.
                if (!look) look = std::make_shared<Pv3SwitchMemory>();
                chips.push_back(pv3KeyedSwitch(
                    on ? "on" : "off",
                    pv3Pressable(
                        ui::text(shareWidgetLabel(k),
                                 pv3Text(12, 600).color(on ? Color::hex(0xFFFFFF)
                                                           : AppColors::textSecondary())),
                        [state, bump, k] {
                          state->kind = k;
                          bump();
                        },
                        "kind-" + shareWidgetLabel(k),
                        BoxStyle{.color = on ? kBrandGreen : AppColors::card(),
                                 .radius = 16,
                                 .padding = Insets::symmetric(12, 6),
                                 .border = on ? std::optional<Border>()
                                              : Border{1, AppColors::border()}}),
                    look, 200, Curve::easeOut, Curve::easeOut));
              }
              col.push_back(ui::scroll(ui::row(std::move(chips), {.spacing = 8}),
                                       {.vertical = false, .horizontal = true}));
              col.push_back(ui::gap(12));
            }
            // A change of kind or privacy cross-fades the old card into the new one.
            // Prices reach the card shown in place.
            Gtk::Widget* shown = ui::patchRegion(
                ctx,
                [request](ui::BuildContext& c) {
                  return c.watch(shareablePortfolioProvider(request));
                },
                [](const std::optional<ShareablePortfolio>& card) -> Gtk::Widget* {
                  // The data can become empty while this region lives; an empty gap then takes the
                  // card's place.
                  return card ? pv3ShareCard(*card) : ui::gap(0);
                });
            // The key joins kind and effective level, so the fade runs only when one of them
            // changes. Entering the confirmation from percentages changes the key; accepting it
            // does not, because the effective level is full before and after.
            col.push_back(
                ui::named(pv3KeyedSwitch(std::to_string(static_cast<int>(s.kind)) + "/" +
                                             std::to_string(static_cast<int>(s.effective())),
                                         shown, preview, 220, Curve::easeOut, Curve::easeIn, 260),
                          "share-preview"));
            col.push_back(ui::gap(16));
            // This branch leaves shareButton null: nothing can be sent until the user has answered
            // the question.
            if (s.confirming) {
              col.push_back(ui::box(
                  ui::row({ui::icon("triangle-alert", 18, kPv3Amber), ui::gap(10),
                           ui::expanded(ui::text(
                               "Anyone who sees this image will know what your portfolio is "
                               "worth. It can't be taken back once sent.",
                               pv3Text(12).textPrimary().height(1.4)))},
                          {.cross = ui::CrossAxis::start}),
                  BoxStyle{.color = kPv3Amber.withOpacityFactor(0.12),
                           .radius = 12,
                           .padding = Insets::all(12),
                           .border = Border{1, kPv3Amber.withOpacityFactor(0.4)}}));
              col.push_back(ui::gap(12));
              col.push_back(ui::row(
                  {ui::expanded(pv3SecondaryButton({.label = "Keep hidden",
                                                    .onPressed =
                                                        [state, bump] {
                                                          state->confirming = false;
                                                          bump();
                                                        }})),
                   ui::expanded(pv3PrimaryButton({.label = "Show amounts",
                                                  .onPressed =
                                                      [state, bump, alive] {
                                                        // The answer is stored first, and the sheet moves on
                                                        // only in the callback, which may come after the
                                                        // sheet has closed.
                                                        SharePrivacyPrefs::setAcknowledged(
                                                            [state, bump,
                                                             alive](Outcome<void> written) {
                                                              // If the write failed, the state stays untouched and
                                                              // the question remains on screen, so the user can
                                                              // press again.
                                                              if (!alive.alive() || !written.ok())
                                                                return;
                                                              // The three fields change together before the single
                                                              // bump, so the panel is rebuilt once, with "Show
                                                              // amounts" selected and the options back.
                                                              state->acknowledged = true;
                                                              state->privacy = SharePrivacy::full;
                                                              state->confirming = false;
                                                              bump();
                                                            });
                                                      },
                                                  .color = kPv3Amber,
                                                  .name = "confirm-amounts"}))},
                  {.spacing = 10}));
            } else {
              for (const Option& o : kOptions) {
                col.push_back(option(o, s.privacy == o.level, [state, bump, level = o.level] {
                  // Choosing amounts without an earlier acknowledgement leaves `privacy` as it is
                  // and only opens the question. The other two levels apply at once.
                  if (level != SharePrivacy::full || state->acknowledged) {
                    state->privacy = level;
                  } else {
                    state->confirming = true;
                  }
                  bump();
                }));
                col.push_back(ui::gap(8));
              }
              col.push_back(ui::gap(6));
              shareButton =
                  pv3PrimaryButton({.label = "Share",
                                    .icon = "share-2",
                                    .onPressed =
                                        [modal, scopeHolder] {
                                          BrandedShareScope* scope = *scopeHolder;
                                          // Ignores a press while an image is already being made,
                                          // so one share cannot start on top of another.
                                          if (scope == nullptr || scope->busy().value()) return;
                                          scope->share();
                                          // If the flag is already down when share() returns, no
                                          // further change would come to wait for, so the sheet
                                          // closes right here.
                                          if (!scope->busy().value()) {
                                            modal.close();
                                            return;
                                          }
                                          // Closes once the image has been handed over (or failed).
                                          auto id = std::make_shared<std::uint64_t>(0);
                                          *id = scope->busy().addListener([modal, scope, id] {
                                            // The listener also hears the flag go up, and acts
                                            // only once it is down. Its id is known only after
                                            // addListener has returned, so it is kept in a shared
                                            // slot that the lambda reads later.
                                            if (scope->busy().value()) return;
                                            scope->busy().removeListener(*id);
                                            // Closing is posted to the main loop, so the sheet and
                                            // its scope are not torn down from within the flag's
                                            // own notification.
                                            postToMainLoop([modal] { modal.close(); });
                                          });
                                        },
                                    .name = "share-portfolio"});
              col.push_back(shareButton);
            }
          }
          Gtk::Widget* panel = pv3SheetFrame(
              {.title = s.confirming ? "Show amounts?" : "Share portfolio",
               .subtitle = s.confirming ? "Only this once" : "This is exactly what they'll see",
               .body = ui::column(std::move(col)),
               .closeButton = !s.confirming},
              modal);
          // The image is the card as it stands when the user shares, as the preview shows it.
          *scopeHolder = BrandedShareScope::create(
              {.withFrame = false,
               .child = panel,
               .prewarmEnabled = false,
               .shareChild = [ctx, request]() -> Gtk::Widget* {
                 // Reads the data once at the moment of sharing, without watching it, and builds a
                 // fresh card from it instead of taking the preview's widget, which may be in the
                 // middle of a fade.
                 const std::optional<ShareablePortfolio>& card =
                     ctx.container().read(shareablePortfolioProvider(request));
                 return card ? pv3ShareCard(*card) : ui::gap(0);
               },
               .brandName = "Veltaro",
               .shareText = "My portfolio on Veltaro"});
          // Has to follow the creation of the scope, whose flag it listens to. There is no button
          // when the card has no data or the sheet is asking for confirmation.
          if (shareButton != nullptr) followBusy(shareButton, *scopeHolder);
          return (*scopeHolder)->widget();
        });
      },
      [closed](std::any) {
        // The callback is optional, and calling an empty std::function would throw.
        if (closed) closed();
      });
}

}  // namespace veltaro
