/*
 * Draws the fundamental scanner's screen in two layouts, a phone page of cards and bottom sheets
 * and a desktop frame with a filter pane and a results table, both fed by the single state behind
 * fundamentalScannerProvider. Control runs the other way: a tap calls a setter on the notifier,
 * which changes the query, and scanAction then runs the scan and reports a failure. Regions watch
 * the state and rebuild themselves, while the search fields stand outside them and are kept in
 * step by listeners held in subscriptions_. Each layout's build must set container_ and clear
 * those listeners first, because scanAction and applyPreset do nothing without a container. Text
 * controllers, the chosen range metric and the rank map are shared objects that outlive a rebuild,
 * so closures made earlier go on reading the current ones.
 */
#include "app/features/fundamental_scanner/pages/fundamental_scanner_page.h"

#include <glibmm/main.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/running_bar.h"
#include "app/core/widgets/state_views.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/brokers/widgets/bi_kit.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/fundamental_scanner/models/fundamental_views.h"
#include "app/features/fundamental_scanner/notifiers/fundamental_scanner_notifier.h"
#include "app/features/scanner_views/widgets/results_scroll.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/scanner_learn_sheet.h"
#include "app/features/scanner_views/widgets/scanner_result_section.h"

namespace veltaro {

using namespace fundamental;

namespace {

Border fundBorder(Color color, double width = 1) {
  return Border{.width = width, .color = color};
}

// These two stay the same in both themes, unlike the AppColors values, which are asked for again
// at each build.
constexpr Color kFundBrand = Color::hex(0x009E72);
constexpr Color kFundAmber = Color::hex(0xC98F0A);
// Shown when there are choices to draw and a load error beside them; with an error and no choices
// the page shows an error card with a retry instead.
constexpr const char* kOfflineBanner =
    "Using saved scanner options. Pull to refresh when the API is reachable.";

// The switch has no default: the brand tone leaves it by break, and so would a tone added without
// a case, both ending at the brand colour below. The desktop passes the result through
// DeskPalette::fromApp before using it.
Color toneColor(FundTone tone) {
  switch (tone) {
    case FundTone::info:
      return AppColors::info();
    case FundTone::accent:
      return AppColors::accent();
    case FundTone::amber:
      return kFundAmber;
    case FundTone::brand:
      break;
  }
  return kFundBrand;
}

// For the phone's cards; deskValueColor is its counterpart for the desktop, which takes its loss
// and text colours from DeskPalette. A tone added to one needs its case in the other.
Color valueColor(FundValueTone tone) {
  switch (tone) {
    case FundValueTone::brand:
      return kFundBrand;
    case FundValueTone::loss:
      return AppColors::loss();
    case FundValueTone::primary:
      break;
  }
  return AppColors::textPrimary();
}

// The desktop's accent green: lighter on the dark palette, deeper on the light one.
Color deskAccent(const DeskPalette& p) {
  return p.isDark ? kFundBrand : Color::hex(0x007A58);
}

// Takes the palette from the caller, so one build draws with one palette throughout. The primary
// tone falls through to the plain text colour, though explanation leaves the colour of such facts
// unset and never asks for it here.
Color deskValueColor(const DeskPalette& p, FundValueTone tone) {
  switch (tone) {
    case FundValueTone::brand:
      return deskAccent(p);
    case FundValueTone::loss:
      return p.loss;
    case FundValueTone::primary:
      break;
  }
  return p.text;
}

// Built on the first call and kept for the program's life, so the returned reference stays valid
// for every learn sheet opened from the app bar, the hero or a card's info button.
const ScannerEducation& education() {
  static const ScannerEducation e{
      .title = "Fundamental Scanner",
      .subtitle = "Sort companies by the real numbers behind the stock.",
      .icon = "landmark",
      .whatItIs =
          "Fundamentals are the real business numbers behind a share price. How much a company "
          "earns, what it is worth on paper, and how big it is. This tool sorts NEPSE companies "
          "by these numbers. So you can find, for example, the most profitable companies or the "
          "cheapest banks.",
      .howToRead =
          "Start with a quick scan like \"Cheap banks\" or \"Most profitable\". Or choose what to "
          "sort by, like EPS or P/E, and which way. Each company shows its latest price and the "
          "numbers you picked. A lower P/E can mean cheaper. A higher EPS means the company "
          "earns more per share.",
      .beginnerNote =
          "These numbers describe the business. They do not tell you what the price will do "
          "next. A cheap stock can stay cheap, and a good company can be too expensive. Use this "
          "tool to build a shortlist, then study each company before you invest.",
      .traderNote =
          "Use \"Fine-tune\" to add range filters, like a P/E between 10 and 20, and to pick "
          "which numbers show on the cards. Each number shows the year and quarter it came "
          "from. Companies with no recent report are left out of the ranked list.",
      .glossary = {
          {"EPS",
           "Earnings per share. The company's profit split across its shares. Higher is usually "
           "better."},
          {"P/E",
           "Price divided by EPS. Roughly how much you pay for each rupee of profit. Lower can "
           "mean cheaper."},
          {"BVPS",
           "Book value per share. What the company is worth on paper, split across its shares."},
          {"P/B", "Price divided by book value. Below 1 means the price is under the paper worth."},
          {"Market cap",
           "The total value of all the company's shares. It shows the company's size."}}};
  return e;
}

// Both the card and its cardContent key take the price from here, so a price change too small to
// alter the text leaves the key alike and the card is kept.
std::string ltpText(std::optional<double> ltp) {
  return ltp ? plainFixed(*ltp, 2) : "-";
}

// --- Phone pieces ------------------------------------------------------------------------

Gtk::Widget* resultCard(const FundamentalScannerState& s, const FundamentalStock& stock,
                        std::function<void()> onTap, std::function<void()> onInfo) {
  // The rank is looked up in the whole response, not in the searched list: a company ranked 7
  // still shows 7 when the search leaves it alone on the page. With no response, or no rank found,
  // the tile shows "-". Whatever this function draws from the state must also go into cardContent,
  // or a kept card would go on showing old figures.
  const auto rank = s.response ? rankOf(*s.response, stock.symbol) : std::nullopt;
  ui::Children title{
      ui::text(stock.symbol, AppTextStyle::text15SemiBold().textPrimary(), {.maxLines = 1})};
  if (!stock.sector.empty()) {
    title.push_back(ui::gap(6));
    title.push_back(ui::pill(
        shortSectorBadge(stock.sector),
        AppTextStyle::text10Medium().semiBold().color(AppColors::info()),
        {.color = AppColors::info().withOpacityFactor(0.13), .padding = Insets::symmetric(6, 2)}));
  }
  // The second line shows the company name, or the sector when the name is empty, so a company
  // sent without a name still has something under its symbol.
  ui::Children top{ScannerIconTile{.color = kFundBrand,
                                   .size = 44,
                                   .radius = 12,
                                   .child = ui::text(rank ? std::to_string(*rank) : "-",
                                                     AppTextStyle::text15Bold().color(kFundBrand))}
                       .build(),
                   ui::gap(12),
                   ui::expanded(ui::column(
                       {ui::row(title),
                        ui::text(stock.companyName.empty() ? stock.sector : stock.companyName,
                                 AppTextStyle::text11Regular().textSecondary(), {.maxLines = 1})})),
                   ScannerCardInfoButton{.onTap = std::move(onInfo)}.build()};
  ui::Children stats{
      ui::expanded(ScannerMiniStat{.label = "LTP", .value = ltpText(stock.ltp)}.build())};
  // The metrics share one row with the LTP, so three is the limit and a full card has four equal
  // columns. Metrics past the third are left out here, in the order visibleMetrics holds them.
  // cardContent counts to the same limit, so the two loops must change together.
  for (std::size_t i = 0; i < s.visibleMetrics.size() && i < 3; ++i) {
    const std::string& m = s.visibleMetrics[i];
    const auto v = stock.valueFor(m);
    stats.push_back(ScannerStatDivider{.height = 22}.build());
    stats.push_back(ui::expanded(ScannerMiniStat{.label = metricLabel(m),
                                                 .value = formatMetricValue(m, v),
                                                 .valueColor = valueColor(cardValueTone(m, v))}
                                     .build()));
  }
  // The symbol makes the tap's name unique within the list, as in "fundamental-card-ABC" for a
  // company with the symbol ABC.
  return ui::tap(
      ScannerPanel{.child = ui::column({ui::row(top), ui::gap(12), ui::row(stats, {.spacing = 8})})}
          .build(),
      std::move(onTap), {.name = "fundamental-card-" + stock.symbol});
}

// What the phone layout's top part (above the results) shows.
struct PhoneTopView {
  std::optional<FundamentalDiscovery> discovery;
  std::optional<std::string> discoveryError;
  bool isLoadingDiscovery = false;
  FundamentalScanQuery query;
  // The theme is not part of the scanner's state, yet colours are read while the widgets are
  // built. Holding it here makes two views that differ in nothing else unequal, so the top part is
  // drawn again in the new colours.
  bool dark = false;
  // Compares the fields above and nothing more. Anything new that the top part draws from the
  // state needs a field here, otherwise a change to it goes unnoticed and the old widgets stay.
  bool operator==(const PhoneTopView&) const = default;
};

// Everything a result card shows, as one text: a card kept for its company is built again only
// when this changes.
std::string cardContent(const FundamentalScannerState& s, const FundamentalStock& stock) {
  // The parts are joined by bars: a company ranked 2 with symbol ABC, sector Banks, name "Abc Ltd"
  // and no price starts as "2|ABC|Banks|Abc Ltd|-", and each shown metric then adds its key, text
  // and tone.
  const auto rank = s.response ? rankOf(*s.response, stock.symbol) : std::nullopt;
  std::string out = (rank ? std::to_string(*rank) : "-") + "|" + stock.symbol + "|" + stock.sector +
                    "|" + stock.companyName + "|" + ltpText(stock.ltp);
  for (std::size_t i = 0; i < s.visibleMetrics.size() && i < 3; ++i) {
    const std::string& m = s.visibleMetrics[i];
    const auto v = stock.valueFor(m);
    // The key is there because another metric brings another label even if the value reads the
    // same. The tone goes in as its number because a value can keep its text and still need
    // another colour.
    out += "|" + m + "=" + formatMetricValue(m, v) + "/" +
           std::to_string(static_cast<int>(cardValueTone(m, v)));
  }
  // Colours are fixed when a card is built, so the theme has to change the text too; without it,
  // cards kept over a theme switch would stay in the old colours.
  return out + (AppColors::isDark() ? "|dark" : "");
}

Gtk::Widget* snapshotRow(const std::string& label, const std::string& value) {
  return ui::padding(
      ui::row({ui::expanded(ui::text(label, AppTextStyle::text12Regular().textSecondary())),
               ui::text(value, AppTextStyle::text12SemiBold().textPrimary().family("monospace"))}),
      Insets::symmetric(0, 5));
}

// Keeps nothing between calls: openPreview's region calls it again whenever the state changes,
// first with the row from the list and later with the loaded figures. The sheet ends in one of two
// ways, with no result from the close button or with the text "open" from the button at the
// bottom.
Gtk::Widget* previewSheet(const FundamentalStock& s, bool loading, ui::ModalRef modal) {
  ui::Children parts{
      ui::row({ui::expanded(ui::column(
                   {ui::text(s.symbol, AppTextStyle::text22Bold().textPrimary()),
                    ui::text(s.companyName, AppTextStyle::text13Regular().textSecondary(),
                             {.maxLines = 1})})),
               ui::tap(ui::icon("x", 20, AppColors::textSecondary()), [modal] { modal.close(); },
                       {.tooltip = "Close", .name = "fundamental-preview-close"})})};
  parts.push_back(ui::gap(10));
  // The bar is added above figures that are already there, so the sheet is readable from the start
  // and loading never blanks it.
  if (loading) {
    parts.push_back(
        RunningBar{.color = kFundBrand, .track = kFundBrand.withOpacityFactor(0.24)}.build());
    parts.push_back(ui::gap(10));
  }
  parts.push_back(ui::box(
      ui::row({ui::icon("lightbulb", 16, kFundBrand), ui::gap(10),
               ui::expanded(ui::text(readingText(s),
                                     AppTextStyle::text12Medium().textSecondary().height(1.5),
                                     {.wrap = true}))}),
      BoxStyle{.color = kFundBrand.withOpacityFactor(0.07),
               .radius = Corners(14),
               .padding = Insets::all(12),
               .border = fundBorder(kFundBrand.withOpacityFactor(0.2), 1)}));
  parts.push_back(ui::gap(12));
  ui::Children rows{snapshotRow("LTP", s.ltp ? "Rs " + plainFixed(*s.ltp, 2) : "-")};
  // A fixed list, whatever metrics the cards are set to show. A company without one of these
  // values still gets the row, since formatMetricValue is handed the empty optional and supplies
  // the text.
  for (const char* m :
       {"eps", "pe", "pb", "bvps", "mcap", "netProfitAnnual", "listedShares", "floatedShares"}) {
    rows.push_back(snapshotRow(metricLongLabel(m), formatMetricValue(m, s.valueFor(m))));
  }
  parts.push_back(ScannerPanel{.child = ui::column(rows)}.build());
  parts.push_back(ui::gap(8));
  parts.push_back(ui::text(filingLabel(s), AppTextStyle::text11Regular().textTertiary()));
  parts.push_back(ui::gap(14));
  // The result is wrapped in std::string on purpose: openPreview asks the std::any for a
  // std::string, and a bare literal would be stored as a const char pointer, which that cast does
  // not match, so the details would not open.
  parts.push_back(ScannerPrimaryButton{.label = "Open " + s.symbol + " details",
                                       .onTap = [modal] { modal.close(std::string("open")); },
                                       .icon = "arrow-right"}
                      .build());
  return ui::padding(ui::column(parts), Insets::all(20));
}

// The range sheet: one metric at a time, preset ranges and two number fields.
struct RangeSheetModel {
  // The metric being edited. The chips, the unit note and both buttons read it from here at the
  // moment they need it, so it changes through fill, which sets the two fields at the same time.
  std::string metric;
  // The query's ranges as they were when the sheet opened. This copy is not updated while the
  // sheet is up, and fill reads from it.
  FundamentalRanges opened;
  std::shared_ptr<TextController> min = std::make_shared<TextController>();
  std::shared_ptr<TextController> max = std::make_shared<TextController>();
  // Switches the sheet to a metric and loads its opening range, with blanks where there was none.
  // Numbers typed but not saved are dropped: type 10 for P/E, tap EPS, go back to P/E, and the
  // fields show what the query held when the sheet opened.
  void fill(const std::string& m) {
    metric = m;
    const FundamentalRange* r = rangeOf(opened, m);
    min->setText(r ? textFor(r->min) : "");
    max->setText(r ? textFor(r->max) : "");
  }
};

// Lets the user edit one metric's range on a private model; the query is touched in onClosed
// alone, and only if the sheet closes with a result. No scan starts here: this sheet is opened
// from the fine-tune sheet, whose "Show results" does that for all changes together.
void openRangeSheet(ui::BuildContext& ctx, const FundamentalDiscovery& d,
                    FundamentalScannerNotifier* n) {
  ui::Haptics::selectionClick();
  auto model = std::make_shared<RangeSheetModel>();
  // A copy and not a reference, since the state can change while the sheet is open.
  model->opened = ctx.read(fundamentalScannerProvider).query.ranges;
  model->fill(rangeSheetOpeningMetric(model->opened, d));
  // The number inside is never changed. The observable serves as a bell: notify() makes the
  // regions that watch it build again and read model->metric afresh.
  auto shown = std::make_shared<ui::Observable<int>>(0);
  // The sheet's builder can run after this function has returned, so it holds its own copy of the
  // context and not the reference passed in.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, d, model, shown](ui::ModalRef modal) mutable -> Gtk::Widget* {
        // What is typed stays as typed; a text the rule refuses is named under its field and
        // keeps "Save range" disabled until mended.
        auto typed = std::make_shared<ui::Observable<int>>(0);
        // Makes one of the two fields. Each edit rings typed, which rebuilds the "Save range"
        // button and nothing else, so the field keeps its caret. The label also forms the name:
        // "Min" gives "fundamental-range-min".
        auto numberField = [typed](const std::string& label, std::shared_ptr<TextController> c) {
          return ui::expanded(
              appTextField({.hint = label,
                            .controller = c,
                            .numeric = true,
                            .onChanged = [typed](const std::string&) { typed->notify(); },
                            .name = "fundamental-range-" + asciiLower(label),
                            .check = rangeFieldLine}));
        };
        // The chips and presets follow the chosen metric; the fields stay outside that region.
        Gtk::Widget* choices = ui::consumer(bc, [d, model, shown](ui::BuildContext& c) {
          c.watch(*shown);
          ui::Children chips;
          for (const FundamentalRangeParam& p : d.rangeParams) {
            const std::string m = p.metric;
            chips.push_back(ScannerQuickChip{
                .label = metricLabel(m),
                .selected = m == model->metric,
                .onTap = [model, shown, m] {
                  // The model must change before the bell rings, because the watching regions read
                  // the new metric from it. The two fields are outside those regions and get their
                  // new text from fill, through their controllers.
                  model->fill(m);
                  shown->notify();
                }}.build());
          }
          ui::Children parts{ui::wrap(chips, {.spacing = 6, .runSpacing = 6}), ui::gap(12),
                             ui::text(metricLongLabel(model->metric),
                                      AppTextStyle::text14SemiBold().textPrimary())};
          const auto& presets = presetsFor(model->metric);
          // A metric without presets gets neither the row nor the gap above it.
          if (!presets.empty()) {
            ui::Children row;
            for (const RangePreset& p : presets) {
              const FundamentalRange r = p.range;
              row.push_back(ui::pill(p.label,
                                     AppTextStyle::text11Medium().textPrimary().family("monospace"),
                                     {.onTap = [model, r] {
                                       // A preset fills the fields and leaves the sheet open, so
                                       // its numbers can still be adjusted before saving. Both
                                       // fields are written even when the preset has one bound, so
                                       // a number left from before cannot join it.
                                       model->min->setText(textFor(r.min));
                                       model->max->setText(textFor(r.max));
                                     }}));
            }
            parts.push_back(ui::gap(8));
            parts.push_back(ui::scroll(ui::row(row, {.spacing = 6}), {.horizontal = true}));
          }
          return ui::column(parts);
        });
        // A region of its own because it stands below the fields, while the chips stand above
        // them. One region around all of it would rebuild the fields too and lose the caret.
        Gtk::Widget* unit = ui::consumer(bc, [model, shown](ui::BuildContext& c) {
          c.watch(*shown);
          return ui::text(rangeUnitNote(model->metric),
                          AppTextStyle::text11Regular().textTertiary().italic());
        });
        ui::Children parts{
            ui::row(
                {ui::expanded(ui::text("Range filters", AppTextStyle::text18Bold().textPrimary())),
                 ui::tap(ui::icon("x", 20, AppColors::textSecondary()), [modal] { modal.close(); },
                         {.tooltip = "Close"})}),
            ui::gap(4),
            ui::text("Set min, max, or both. Leave one side blank for open-ended.",
                     AppTextStyle::text12Regular().textSecondary(), {.wrap = true}),
            ui::gap(12), choices, ui::gap(12),
            ui::row({numberField("Min", model->min), numberField("Max", model->max)},
                    {.spacing = 10}),
            ui::gap(6), unit, ui::gap(14),
            // "Clear" takes one third of the width and "Save range" two.
            [&] {
              // Managed, so the container that takes the grid also deletes it; nothing here may
              // delete it by hand.
              auto* buttons = Gtk::make_managed<Gtk::Grid>();
              buttons->set_column_homogeneous(true);
              buttons->set_column_spacing(10);
              buttons->attach(
                  *ui::tap(ui::box(ui::center(ui::text(
                                       "Clear", AppTextStyle::text14SemiBold().textSecondary())),
                                   BoxStyle{.color = AppColors::card(),
                                            .radius = Corners(12),
                                            .padding = Insets::symmetric(0, 14),
                                            .border = fundBorder(AppColors::border(), 1)}),
                           [modal, model] {
                             // Only the clear mark and the metric matter in this result; onClosed
                             // does not look at the range when clear is set.
                             modal.close(RangeSheetResult{.clear = true, .metric = model->metric});
                           },
                           {.name = "fundamental-range-clear"}),
                  0, 0, 1, 1);
              buttons->attach(
                  *ui::consumer(
                      bc,
                      [modal, model, typed](ui::BuildContext& c) {
                        c.watch(*typed);
                        // The same function decides whether saving is allowed and makes the value
                        // that is saved, so the button cannot be enabled for input that the save
                        // would then refuse.
                        const bool ready =
                            rangeSheetSave(model->metric, model->min->text(), model->max->text())
                                .has_value();
                        return ui::tap(
                            ui::box(ui::center(ui::text("Save range",
                                                        AppTextStyle::text14SemiBold().white())),
                                    BoxStyle{.color = ready ? kFundBrand
                                                            : kFundBrand.withOpacityFactor(0.4),
                                             .radius = Corners(12),
                                             .padding = Insets::symmetric(0, 14)}),
                            [modal, model] {
                              // Worked out again from the fields at the tap, not kept from the
                              // last drawing of the button, so what is saved is the text standing
                              // there now. If that text gives no range, the sheet stays open.
                              if (auto r = rangeSheetSave(model->metric, model->min->text(),
                                                          model->max->text())) {
                                modal.close(*r);
                              }
                            },
                            {.enabled = ready, .name = "fundamental-range-save"});
                      }),
                  1, 0, 2, 1);
              // GTK 3 widgets start out hidden, and this grid is made by hand and not by one of
              // the ui builders, so it has to be shown together with its children.
              buttons->show_all();
              return static_cast<Gtk::Widget*>(buttons);
            }()};
        return ui::padding(ui::column(parts), Insets::all(20));
      },
      ui::SheetOptions{
          .scrollControlled = true, .color = AppColors::card(), .onClosed = [n](std::any result) {
            // The pointer form of any_cast gives null instead of throwing when the sheet closed
            // without a result, as it does from the close button. Then the query stays as it was.
            const auto* r = std::any_cast<RangeSheetResult>(&result);
            if (r == nullptr) return;
            if (r->clear) {
              n->removeRange(r->metric);
            } else {
              n->setRange(r->metric, r->range);
            }
          }});
}

}  // namespace

// The shared objects are made once per page and handed to closures in both layouts, so a rebuild
// or a switch of layout finds the same search text, pill row memory and range fields. rangeMetric_
// starts as an empty text, which rangeEditor takes to mean that no metric has been chosen yet.
FundamentalScannerPage::FundamentalScannerPage()
    : sectorPills_(std::make_shared<BIPillRowMemory>()),
      phoneSearch_(std::make_shared<TextController>()),
      cardsFade_(std::make_shared<ui::CarriedTween>(180, Curve::easeInOut)),
      deskSearch_(std::make_shared<TextController>()),
      rangeFields_(std::make_shared<DeskScanNumberRowState>()),
      rangeMetric_(std::make_shared<std::string>()),
      rangeTick_(std::make_shared<ui::Observable<int>>(0)),
      ranks_(std::make_shared<std::map<std::string, std::int64_t>>()) {}

FundamentalScannerPage::~FundamentalScannerPage() = default;

// The listeners go first because they hold plain pointers to widgets of the current build, such as
// the search box and its clear button, and must not be called once those are gone.
void FundamentalScannerPage::dispose() {
  subscriptions_.clear();
  frame_.dispose();
}

// The way both layouts start a scan from a control. It scans the query as it stands, so callers
// make their change through the notifier first. It does nothing before the first build has set
// container_.
void FundamentalScannerPage::scanAction() {
  if (container_ == nullptr) return;
  ui::Haptics::mediumImpact();
  ProviderContainer* pc = container_;
  // The first scan brings the results section in: once with its loading card, once filled.
  const bool applied = pc->read(fundamentalScannerProvider).hasApplied;
  // The reply can land after the page is gone, so the callback tests lifetime() before it touches
  // this. It works with the container captured at the tap, and with applied as it was before the
  // scan began, since by now the state may say otherwise.
  pc->notifier(fundamentalScannerProvider).scan([this, pc, applied, alive = lifetime()] {
    if (!alive.alive()) return;
    if (!applied) scrollToResultsIfHidden();
    const FundamentalScannerState& s = pc->read(fundamentalScannerProvider);
    // The callback is told nothing about how the scan ended, so the outcome is read from the
    // state. The message needs a widget to attach to, and without a host it is skipped.
    if (s.scanError && host() != nullptr) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), *s.scanError);
    }
    ui::Haptics::lightImpact();
  });
  if (!applied) scrollToResultsIfHidden();
}

void FundamentalScannerPage::scrollToResultsIfHidden() {
  // Waits for the main loop to be idle, since widgets brought in by the last state change have no
  // place on the page until GTK has laid them out. In the meantime the page or its results may
  // have gone, so both are tested again inside; resultsAlive_ guards the plain pointers results_
  // and scroller_.
  Glib::signal_idle().connect_once([this, alive = lifetime()] {
    if (!alive.alive() || !resultsAlive_.alive()) return;
    scrollResultsIntoViewIfHidden(results_, scroller_, resultsScroll_);
  });
}

void FundamentalScannerPage::applyPreset(const std::string& key) {
  // An unknown key does nothing at all, not even a scan. A known one replaces the query and the
  // metrics shown on the cards together, and only then scans, because the scan takes the query as
  // it finds it.
  const ScannerPreset* p = presetByKey(key);
  if (p == nullptr || container_ == nullptr) return;
  ui::Haptics::selectionClick();
  container_->notifier(fundamentalScannerProvider).applyPreset(p->query, p->visibleMetrics);
  scanAction();
}

// Starts the load and opens the sheet at once, without waiting for the reply. The sheet shows the
// tapped row until the company's own figures arrive in symbolSnapshots, and its region then
// redraws by itself.
void FundamentalScannerPage::openPreview(ui::BuildContext& ctx, const FundamentalStock& stock) {
  ui::Haptics::selectionClick();
  ctx.notifier(fundamentalScannerProvider).loadSymbol(stock.symbol);
  ui::BuildContext bc = ctx;
  const std::string symbol = stock.symbol;
  ctx.overlay().showSheet(
      [bc, stock](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return ui::consumer(bc, [stock, modal](ui::BuildContext& c) -> Gtk::Widget* {
          const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
          // The loaded figures win over the row from the list; if none ever arrive, the row stays
          // on show. loadingSymbol is an optional, and an empty one equals no symbol, so the bar
          // shows for this company's load and not for another's.
          auto it = s.symbolSnapshots.find(stock.symbol);
          return previewSheet(it != s.symbolSnapshots.end() ? it->second : stock,
                              s.loadingSymbol == stock.symbol, modal);
        });
      },
      ui::SheetOptions{.scrollControlled = true,
                       .color = AppColors::card(),
                       .onClosed = [symbol, alive = lifetime()](std::any result) {
                         // Only the "open" result leads on to the details page; any other way of
                         // closing leaves the user where they were. The lifetime test stops a page
                         // that is already gone from navigating.
                         const auto* r = std::any_cast<std::string>(&result);
                         if (alive.alive() && r != nullptr && *r == "open") {
                           StockDetailRoute{.symbol = symbol}.push();
                         }
                       }});
}

// Opens the phone's settings sheet. Its controls change the query at once through the notifier,
// but the scan waits for "Show results"; closing the sheet in another way keeps the changed query
// and leaves the old results on the page.
void FundamentalScannerPage::openFineTune(ui::BuildContext& ctx) {
  ui::Haptics::selectionClick();
  // A copy taken at opening, so the offered sorts, metrics and ranges hold still while the sheet
  // is up, even if new choices arrive. choices() falls back to the built-in ones, so the lists are
  // there without a successful load. What is selected comes from the watched state instead.
  const FundamentalDiscovery d = ctx.read(fundamentalScannerProvider).choices();
  FundamentalScannerNotifier* n = &ctx.notifier(fundamentalScannerProvider);
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, d, n](ui::ModalRef modal) mutable -> Gtk::Widget* {
        Gtk::Widget* body = ui::consumer(bc, [d, n](ui::BuildContext& c) -> Gtk::Widget* {
          const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
          const FundamentalScanQuery& q = s.query;
          ui::Children parts{ScannerBlockLabel{.text = "SORT BY"}.build(), ui::gap(8)};
          for (const std::string& key : d.sortKeys) {
            const bool selected = q.sort == key;
            parts.push_back(ScannerChoiceTile{
                .selected = selected,
                .onTap = [n, key] { n->setSort(key); },
                .child = ui::row({ui::expanded(ui::column(
                                      {ui::text(metricLongLabel(key),
                                                AppTextStyle::text13SemiBold().textPrimary()),
                                       ui::text(metricDescription(key),
                                                AppTextStyle::text11Regular().textSecondary())})),
                                  selected ? ui::icon("check-circle", 18, kFundBrand) : nullptr})}
                                .build());
            parts.push_back(ui::gap(6));
          }
          parts.push_back(ui::gap(10));
          parts.push_back(ScannerBlockLabel{.text = "ORDER"}.build());
          parts.push_back(ui::gap(8));
          // Anything but "asc" counts as highest first, here as in the desktop's control, so one
          // of the two segments is always marked.
          parts.push_back(ScannerSegmentBar{
              .labels = {"Highest first", "Lowest first"},
              .selectedIndex = q.direction == "asc" ? 1 : 0,
              .onChanged = [n](int i) {
                n->setDirection(i == 1 ? "asc" : "desc");
              }}.build());
          parts.push_back(ui::gap(14));
          parts.push_back(ScannerBlockLabel{.text = "SHOW ON CARDS"}.build());
          parts.push_back(ui::text("Which numbers appear on each result.",
                                   AppTextStyle::text11Regular().textSecondary()));
          parts.push_back(ui::gap(8));
          ui::Children metricChips;
          // The marks follow the whole of visibleMetrics, of which resultCard draws the first
          // three.
          for (const std::string& m : d.metrics) {
            metricChips.push_back(ScannerQuickChip{
                .label = metricLabel(m),
                .selected = std::find(s.visibleMetrics.begin(), s.visibleMetrics.end(), m) !=
                            s.visibleMetrics.end(),
                .onTap = [n, m] {
                  n->toggleVisibleMetric(m);
                }}.build());
          }
          parts.push_back(ui::wrap(metricChips, {.spacing = 6, .runSpacing = 6}));
          parts.push_back(ui::gap(14));
          parts.push_back(ScannerBlockLabel{
              .text = "RANGE FILTERS",
              .trailing =
                  ui::text("Optional", AppTextStyle::text11Regular().textTertiary().italic())}
                              .build());
          parts.push_back(ui::gap(8));
          ui::Children rangeChips;
          for (const auto& [metric, range] : q.ranges) {
            // A copy of the key for the remove button: taking the range out of the query removes
            // the very entry the loop's name refers to, while the closure is still using it.
            const std::string m = metric;
            rangeChips.push_back(
                ui::pill(ui::row({ui::text(metricLabel(m) + " " + range.labelFor(m),
                                           AppTextStyle::text12SemiBold().color(kFundAmber)),
                                  ui::gap(6),
                                  ui::tap(ui::icon("x", 13, kFundAmber),
                                          [n, m] {
                                            ui::Haptics::selectionClick();
                                            n->removeRange(m);
                                          },
                                          {.tooltip = "Remove"})}),
                         {.color = kFundAmber.withOpacityFactor(0.13),
                          .border = fundBorder(kFundAmber.withOpacityFactor(0.45), 1)}));
          }
          // openRangeSheet needs a context it may change, long after this builder has ended. The
          // closure therefore owns a copy and is marked mutable.
          ui::BuildContext cc = c;
          rangeChips.push_back(ui::pill(
              ui::row({ui::icon("plus", 14, AppColors::textSecondary()), ui::gap(4),
                       ui::text("Add range filter", AppTextStyle::text12Medium().textSecondary())}),
              {.color = AppColors::card(),
               .border = fundBorder(AppColors::border(), 1),
               .onTap = [cc, d, n]() mutable { openRangeSheet(cc, d, n); }}));
          parts.push_back(ui::wrap(rangeChips, {.spacing = 6, .runSpacing = 6}));
          return ui::column(parts);
        });
        Gtk::Widget* header = ui::row(
            {ui::icon("sliders-horizontal", 18, kFundBrand), ui::gap(8),
             ui::expanded(ui::text("More options", AppTextStyle::text16SemiBold().textPrimary())),
             ui::tap(ui::row({ui::icon("rotate-ccw", 14, kFundBrand), ui::gap(4),
                              ui::text("Reset", AppTextStyle::text13SemiBold().color(kFundBrand))}),
                     [n] {
                       // Resets the query and leaves the sheet open, so the controls show the
                       // reset state; the results change only after "Show results".
                       ui::Haptics::selectionClick();
                       n->resetFilters();
                     },
                     {.name = "fundamental-fine-tune-reset"})});
        return ui::column({ui::padding(header, Insets::symmetric(20, 12)), ui::divider(),
                           ui::expanded(ui::scroll(ui::padding(body, Insets::all(20)))),
                           ui::divider(),
                           ui::padding(ScannerSolidButton{.label = "Show results",
                                                          .onTap =
                                                              [modal] {
                                                                ui::Haptics::mediumImpact();
                                                                modal.close(true);
                                                              },
                                                          .icon = "check"}
                                           .build(),
                                       Insets::all(16))});
      },
      ui::SheetOptions{.color = AppColors::background(),
                       .outline = true,
                       .onClosed =
                           [this, alive = lifetime()](std::any result) {
                             // "Show results" closes with true, and that alone starts the scan. A
                             // sheet dismissed without a result gives a null pointer here.
                             const auto* apply = std::any_cast<bool>(&result);
                             if (alive.alive() && apply != nullptr && *apply) scanAction();
                           },
                       // The header and "Show results" stay put; the settings between scroll.
                       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
                       .followTheme = true});
}

Gtk::Widget* FundamentalScannerPage::buildPhone(ui::BuildContext& ctx) {
  // Set before anything else, since each scan started from this layout goes through container_.
  // What follows is four stacked pieces: the top part, the results header, the search field and
  // the cards. Three are regions with their own watch, and the search field is a plain widget
  // between them.
  container_ = &ctx.container();
  // The other layout's search field is gone: so is what kept it in step.
  subscriptions_.clear();
  ui::BuildContext root = ctx;
  Gtk::Widget* bar = customAppBar(
      {.title = "Fundamental Scanner",
       .subtitle = "NEPSE, ranked by the numbers",
       .actions = {ui::tap(ui::icon("info", 20, AppColors::textPrimary()),
                           [root]() mutable { showScannerLearnSheet(root, education()); },
                           {.tooltip = "About this scanner"})}});
  // The hero, sectors, quick scans and options follow the choices and the query alone: a key in
  // the search or a push of prices leaves them as they are.
  FundamentalScannerNotifier* notifier = &ctx.notifier(fundamentalScannerProvider);
  auto selectTop = [](ui::BuildContext& c) {
    const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
    return PhoneTopView{.discovery = s.discovery,
                        .discoveryError = s.discoveryError,
                        .isLoadingDiscovery = s.isLoadingDiscovery,
                        .query = s.query,
                        .dark = AppColors::isDark()};
  };
  Gtk::Widget* top = ui::viewRegion(ctx, selectTop, [this, root, notifier](const PhoneTopView& s) {
    FundamentalScannerNotifier* n = notifier;
    ui::BuildContext bc = root;
    ui::Children parts{
        ScannerHero{.icon = "landmark",
                    .title = "Rank companies by the numbers",
                    .subtitle = "Sort NEPSE companies by earnings, value and size. Then open any "
                                "one to dig in.",
                    .onLearn = [bc]() mutable { showScannerLearnSheet(bc, education()); }}
            .build(),
        ui::gap(14)};
    // Without choices there is nothing to pick from, so the page ends here. Loading is tested
    // before the error so that a retry shows the loading card even if the last error is still in
    // the state. With neither, the hero stands alone.
    if (!s.discovery) {
      if (s.isLoadingDiscovery) {
        parts.push_back(ScannerLoadingCard{.message = "Loading fundamental scanner..."}.build());
      } else if (s.discoveryError) {
        parts.push_back(ScannerErrorCard{
            .title = "Fundamental scanner could not load",
            .message = *s.discoveryError,
            .onRetry = [n] {
              n->loadDiscovery();
            }}.build());
      }
      return ui::column(parts);
    }
    const FundamentalDiscovery& d = *s.discovery;
    if (s.discoveryError) {
      parts.push_back(biInfoBanner(kOfflineBanner, "cloud-off"));
      parts.push_back(ui::gap(12));
    }
    if (!d.sectors.empty()) {
      // The pill row works on plain texts while the query's sector is optional, so an empty text
      // stands for "All sectors". It comes first in the list, and a query without a sector marks
      // it.
      std::vector<std::string> items{""};
      for (const FundamentalSector& sec : d.sectors) items.push_back(sec.slug);
      parts.push_back(BIAnimatedPillRow<std::string>{.options = items,
                                                     .selected = s.query.sector.value_or(""),
                                                     .label =
                                                         [d](const std::string& v) {
                                                           if (v.empty())
                                                             return std::string("All sectors");
                                                           // A slug that the choices do not list is shown as it
                                                           // is, so the pill never ends up without a label.
                                                           const FundamentalSector* sec =
                                                               d.sectorBySlug(v);
                                                           return sec ? sec->displayName : v;
                                                         },
                                                     .onSelected =
                                                         [this, n](const std::string& v) {
                                                           ui::Haptics::selectionClick();
                                                           n->setSector(v);
                                                           scanAction();
                                                         },
                                                     .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(14));
    }
    parts.push_back(ScannerBlockLabel{.text = "QUICK SCANS"}.build());
    parts.push_back(ui::gap(8));
    // The mark is worked out from the query at each build and not remembered from the last tap, so
    // a change made elsewhere, such as another sort in the sheet, moves or removes it. An empty
    // result equals no key and marks nothing.
    const auto selected = selectedPresetKey(s.query);
    ui::Children chips;
    for (const ScannerPreset& p : scannerPresets()) {
      const std::string key = p.key;
      chips.push_back(ScannerQuickChip{.label = p.label,
                                       .selected = selected == key,
                                       .onTap = [this, key] { applyPreset(key); },
                                       .icon = p.icon,
                                       .color = toneColor(p.tone)}
                          .build());
    }
    parts.push_back(ScannerQuickChipRow{.chips = chips}.build());
    parts.push_back(ui::gap(12));
    ui::Children trigger{
        ui::icon("sliders-horizontal", 18, kFundBrand), ui::gap(10),
        ui::expanded(ui::column(
            {ui::row({ui::text("More options", AppTextStyle::text14SemiBold().textPrimary()),
                      s.query.ranges.empty()
                          ? nullptr
                          : ui::padding(
                                ui::pill("FILTERED", AppTextStyle::text10Bold().color(kFundAmber),
                                         {.color = kFundAmber.withOpacityFactor(0.16),
                                          .padding = Insets::symmetric(6, 2)}),
                                Insets::only(0, 0, 0, 8))}),
             ui::text(fineTuneSummary(s.query), AppTextStyle::text12Regular().textSecondary(),
                      {.maxLines = 1})})),
        ui::icon("chevron-right", 18, AppColors::textTertiary())};
    // Opens the settings sheet with the page's own context, held by copy in the closure, and not
    // with one belonging to this region, which is rebuilt whenever the query changes.
    parts.push_back(ui::tap(ScannerPanel{.child = ui::row(trigger)}.build(),
                            [this, bc]() mutable { openFineTune(bc); },
                            {.name = "fundamental-more-options"}));
    return ui::column(parts);
  });
  // The results: header and notice, then the search field (outside every region, so typing
  // keeps its caret), then the cards.
  Gtk::Widget* head = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
    FundamentalScannerNotifier* n = &c.notifier(fundamentalScannerProvider);
    // Nothing stands here until the choices have loaded and a scan has been applied. An empty gap
    // takes the place, because the region must return some widget.
    if (!s.discovery || !s.hasApplied) return ui::gap(0);
    auto results = ScannerResultSection::of(s, true, [this] { scanAction(); });
    if (results.shows == ScanResultsCase::idle) return ui::gap(0);
    // A failed rescan: the rows stay, marked with when they arrived.
    results.noticeFirst = true;
    // Captures by reference, so it may run only while this builder does, which is why
    // results.build() is called below in the same function. The tap closure inside lives longer
    // and therefore copies this and n. It also reads s.response without a test and may be called
    // only when there is one.
    results.header = [&](ui::Children& parts) {
      Gtk::Widget* right = nullptr;
      // One of three things stands at the right, in this order of weight: the running scan, the
      // way out of filters, the current sort. While a scan runs, "Clear filters" is therefore not
      // offered.
      if (s.isScanning) {
        right = ui::row({ui::spinner(12, kFundBrand), ui::gap(6),
                         ui::text("Updating…", AppTextStyle::text12Medium().textSecondary())});
      } else if (s.query.hasFilters()) {
        right = ui::tap(ui::text("Clear filters", AppTextStyle::text13SemiBold().color(kFundBrand)),
                        [this, n] {
                          ui::Haptics::selectionClick();
                          n->resetFilters();
                          scanAction();
                        },
                        {.name = "fundamental-clear-filters"});
      } else {
        right =
            ui::pill(sortPillText(s.query), AppTextStyle::text12SemiBold().textSecondary(),
                     {.color = AppColors::card(), .border = fundBorder(AppColors::border(), 1)});
      }
      parts.push_back(ui::row({ui::expanded(ui::text(resultsHeaderText(s),
                                                     AppTextStyle::text16SemiBold().textPrimary())),
                               right}));
      // The notice text is made elsewhere from the count of hidden companies; an empty optional
      // means there is nothing to say, and then the gap is left out too.
      if (auto notice = hiddenNoFilingNotice(s.response->meta.hiddenNoFiling)) {
        parts.push_back(ui::gap(8));
        parts.push_back(ui::card(
            ui::row({ui::icon("triangle-alert", 14, kFundAmber), ui::gap(8),
                     ui::expanded(ui::text(*notice, AppTextStyle::text11Regular().textSecondary(),
                                           {.wrap = true}))}),
            {.padding = Insets::all(10), .border = fundBorder(AppColors::border(), 1)}));
      }
    };
    ui::Children parts{ui::gap(16)};
    for (Gtk::Widget* w : results.build()) parts.push_back(w);
    return ui::column(parts);
  });
  auto search = phoneSearch_;
  ProviderContainer* pc = container_;
  Gtk::Widget* clear = ui::tap(ui::icon("x", 16, AppColors::textTertiary()),
                               [pc, search] {
                                 ui::Haptics::selectionClick();
                                 // The field and the state are both emptied here, so the list is
                                 // whole again without relying on the field to report a change
                                 // made by code.
                                 search->setText("");
                                 pc->notifier(fundamentalScannerProvider).setSearchQuery("");
                               },
                               {.tooltip = "Clear", .name = "fundamental-search-clear"});
  // The search icon and the clear button stand inside the field's outline.
  Gtk::Widget* field =
      appTextField({.hint = "Search symbol or company",
                    .controller = search,
                    .onChanged =
                        [pc](const std::string& t) {
                          pc->notifier(fundamentalScannerProvider).setSearchQuery(t);
                        },
                    .name = "fundamental-search",
                    .leading = ui::icon("search", 16, AppColors::textTertiary()),
                    .trailing = clear});
  Gtk::Widget* searchBox = ui::padding(field, Insets::only(0, 0, 0, 10));
  // Makes the field follow the state. The box is shown by the reply's own rows and not by the rows
  // found, so a search that finds nothing keeps its field and can be cleared. The text is written
  // only when it differs: while the user types, the state already equals the field, and writing it
  // again could move the caret.
  const auto syncSearch = [searchBox, clear, search](const FundamentalScannerState& s) {
    const bool show = s.discovery && s.hasApplied && s.response && !s.response->results.empty();
    searchBox->set_visible(show);
    clear->set_visible(!s.searchQuery.empty());
    if (search->text() != s.searchQuery) search->setText(s.searchQuery);
  };
  // Run once by hand to give the new widgets their first state; the listener below then takes care
  // of the changes. The subscription must be dropped before these widgets go, which the next build
  // and dispose() do.
  syncSearch(pc->read(fundamentalScannerProvider));
  subscriptions_.push_back(pc->listen(fundamentalScannerProvider, syncSearch));
  ui::Region* cards = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
    if (!s.discovery || !s.hasApplied || !s.response) return ui::gap(0);
    // A reply without rows is told apart from a search without matches, since the advice differs:
    // widen the scan in the first case, clear the search in the second. The test on the whole
    // reply must come first, because both leave the visible list empty.
    if (s.response->results.empty()) {
      return ScannerEmptyCard{.title = "No companies match",
                              .message = "No companies match. Try a wider range or another sector.",
                              .icon = "search-x"}
          .build();
    }
    const auto visible = s.visibleResults();
    if (visible.empty()) {
      return ScannerEmptyCard{.title = noMatchTitle(s.searchQuery),
                              .message =
                                  "That symbol or company is not in the current results. "
                                  "Clear the search or widen the scan.",
                              .icon = "search-x"}
          .build();
    }
    ui::BuildContext bc = c;
    // A key in the search keeps the cards of the companies it still finds; a push shows its
    // figures in the cards shown. A card's tap looks its company up when pressed, so a card kept
    // for its symbol opens what the list holds now.
    ui::KeyedRows* column = cards_.in(
        c, [] { return ui::keyedRows({.spacing = 10, .scope = ui::PatchScope::shaped}); });
    ProviderContainer* pc = container_;
    // The symbol says which card it is, and the content text says whether it has to be built
    // again. The build closure borrows s and stock from this call, so it must not be kept beyond
    // it. The tap closures inside stay with the card, so they hold copies of the symbol and the
    // context.
    column->setRows(visible.size(), [&](std::size_t i) {
      const FundamentalStock& stock = visible[i];
      return ui::KeyedRow{.key = stock.symbol,
                          .content = cardContent(s, stock),
                          .build = [this, &s, &stock, bc, pc] {
                            return resultCard(
                                s, stock,
                                [this, bc, pc, symbol = stock.symbol]() mutable {
                                  // Searches the rows visible at the moment of the tap. If the
                                  // company has left the list since the card was drawn, nothing is
                                  // found and the tap does nothing.
                                  for (const FundamentalStock& now :
                                       pc->read(fundamentalScannerProvider).visibleResults()) {
                                    if (now.symbol == symbol) {
                                      openPreview(bc, now);
                                      return;
                                    }
                                  }
                                },
                                [bc]() mutable { showScannerLearnSheet(bc, education()); });
                          }};
    });
    // A rescan dims the cards it is about to replace to 0.45 and leaves them in place, so the page
    // does not jump; they return to full strength when the scan ends.
    ui::fadeOpacity(*column, *cardsFade_, s.isScanning ? 0.45 : 1.0);
    return column;
  });
  Gtk::Widget* results = ui::column({head, searchBox, cards});
  Gtk::Widget* body = ui::column({top, results});
  Gtk::Widget* scroller = ui::scroll(ui::padding(body, Insets::symmetric(16, 12)));
  // These plain pointers serve scrollToResultsIfHidden and own nothing. The cards region lies
  // inside both widgets, so its lifetime, stored below, is what tells whether they may still be
  // used. The cast gives null if ui::scroll hands back some other kind of widget.
  scroller_ = dynamic_cast<Gtk::ScrolledWindow*>(scroller);
  results_ = results;
  resultsAlive_ = cards->lifetime();
  // A pull reloads the choices first and scans after them, so the query has met the new choices
  // before it is sent. The rescan is left out when no scan has been applied yet. Every path has to
  // call done, which tells the refresher that the pull is over. The closures hold pc and not this,
  // so they touch nothing of the page.
  auto* list = ui::refreshable(scroller, [pc](std::function<void()> done) {
    ui::Haptics::mediumImpact();
    auto& n = pc->notifier(fundamentalScannerProvider);
    n.loadDiscovery([pc, done] {
      auto& again = pc->notifier(fundamentalScannerProvider);
      if (pc->read(fundamentalScannerProvider).hasApplied) {
        again.scan([done] {
          ui::Haptics::lightImpact();
          done();
        });
      } else {
        ui::Haptics::lightImpact();
        done();
      }
    });
  });
  return ui::column({bar, ui::expanded(list)});
}

// --- Desktop -----------------------------------------------------------------------------

namespace {

// The range editor of the filter pane; every change goes out through `onChange`.
Gtk::Widget* rangeEditor(const FundamentalDiscovery& d, const FundamentalRanges& ranges,
                         std::shared_ptr<std::string> chosen,
                         std::shared_ptr<DeskScanNumberRowState> fields,
                         std::function<void(const std::string&, FundamentalRange)> onChange,
                         std::function<void()> rebuild) {
  const DeskPalette& p = DeskPalette::of();
  // An empty text means that no metric has been chosen yet. The first choice is the first active
  // range, then the first metric on offer, then "eps". It is written back through the shared
  // pointer, so later builds keep it: with P/E as the only range the editor opens on P/E, and
  // stays there after that range is removed.
  if (chosen->empty()) {
    *chosen = !ranges.empty()          ? ranges.front().first
              : !d.rangeParams.empty() ? d.rangeParams.front().metric
                                       : std::string("eps");
  }
  // A copy for the closures below: they belong to the metric they were drawn for, even when
  // *chosen has moved on and the pane is not yet rebuilt.
  const std::string metric = *chosen;
  ui::Children parts;
  // The active ranges stand under the editor: the first typed minimum adds their row, and above
  // the fields it would push them down under the pointer while they are being typed in.
  ui::Children active;
  if (!ranges.empty()) {
    ui::Children pills;
    for (const auto& [m, r] : ranges) {
      const std::string key = m;
      // The range being edited has the stronger fill, 0.20 against 0.12, so its pill can be told
      // from the others.
      const Color fill = p.warning.withOpacityFactor(key == metric ? 0.20 : 0.12);
      pills.push_back(deskHover(
          ui::row({ui::text(fundShort(key) + " " + fundRangeLabel(r),
                            DeskText::label(p).color(p.warning).weight(600)),
                   ui::gap(6),
                   ui::tap(ui::icon("x", 13, p.warning), [onChange, key] { onChange(key, {}); },
                           {.tooltip = "Remove"})}),
          DeskHoverOptions{.onTap =
                               [chosen, key, rebuild] {
                                 *chosen = key;
                                 // The new metric is stored before rebuild() because the pane
                                 // reads it again while it is being built. The choice is not part
                                 // of the scanner's state, so nothing else would cause a redraw.
                                 rebuild();
                               },
                           .borderRadius = Corners(999),
                           .padding = Insets::symmetric(10, 4),
                           .color = fill,
                           .hoverColor = p.warning.withOpacityFactor(0.22)}));
    }
    active.push_back(ui::gap(10));
    active.push_back(ui::wrap(pills, {.spacing = 6, .runSpacing = 6}));
  }
  std::vector<DeskOption<std::string>> metricChips;
  for (const FundamentalRangeParam& rp : d.rangeParams) {
    metricChips.push_back(
        {.value = rp.metric, .label = fundShort(rp.metric), .subtitle = fundLabel(rp.metric)});
  }
  parts.push_back(DeskScanSubLabel{.text = "Metric"}.build());
  // Used here as a choice of one: the handler simply stores the tapped metric, so tapping the
  // marked chip again leaves it chosen, and the editor is never without a metric.
  parts.push_back(DeskChipWrap<std::string>{
      .options = metricChips,
      .selected = {metric},
      .onToggle = [chosen, rebuild](const std::string& v) {
        *chosen = v;
        rebuild();
      }}.build());
  parts.push_back(ui::gap(10));
  // rangeOf gives null for a metric without a range, and now is then a range with neither bound.
  // It is a value and not a pointer into the query, since the handlers below keep it after the
  // query has changed.
  const FundamentalRange* current = rangeOf(ranges, metric);
  const FundamentalRange now = current ? *current : FundamentalRange{};
  // "Clear" keeps its place unseen while the metric has no range, so the rows under it stay put.
  Gtk::Widget* clear = ui::text("Clear", DeskText::label(p).weight(600).color(deskAccent(p)));
  if (current) {
    // An empty range is the way to say "remove it": the editor has a single onChange, and
    // deskFilters turns an empty range into removeRange. The small cross on each pill does the
    // same.
    clear =
        ui::tap(clear, [onChange, metric] { onChange(metric, {}); }, {.name = "fund-range-clear"});
  } else {
    clear->set_opacity(0);
  }
  ui::Children inner{
      ui::row({ui::expanded(ui::text(fundLabel(metric), DeskText::body(p).weight(600))), clear})};
  const auto& presets = presetsFor(metric);
  if (!presets.empty()) {
    std::vector<DeskOption<int>> chips;
    std::set<int> selected;
    for (std::size_t i = 0; i < presets.size(); ++i) {
      chips.push_back({.value = static_cast<int>(i), .label = fundRangeLabel(presets[i].range)});
      // Marked only when both bounds are equal: with a range of 10 to 20, a preset of 10 to 20 is
      // marked and one of 0 to 20 is not. Editing one bound by hand therefore takes the mark away.
      if (presets[i].range == now) selected.insert(static_cast<int>(i));
    }
    inner.push_back(ui::gap(8));
    inner.push_back(DeskChipWrap<int>{
        .options = chips,
        .selected = selected,
        .onToggle = [onChange, metric, presets](const int& i) {
          onChange(metric, presets[static_cast<std::size_t>(i)].range);
        }}.build());
  }
  const std::optional<std::string> suffix =
      metricRangeUnit(metric).empty() ? std::nullopt : std::optional<std::string>("Rs");
  // Always sends the whole range, since onChange replaces both bounds. With 10 to 20 set, a new
  // minimum of 12 goes out as 12 to 20, and an emptied minimum as up to 20. Emptying the only
  // bound gives an empty range, which the pane treats as removal.
  const auto send = [onChange, metric](std::optional<double> min, std::optional<double> max) {
    onChange(metric, FundamentalRange{min, max});
  };
  inner.push_back(ui::gap(8));
  // Each bound holds the other: a minimum above the maximum is refused under its field (not
  // swapped, which would rewrite both), and neither is sent until it is mended.
  inner.push_back(DeskScanNumberRow{
      .fields = {{.label = "Min",
                  .value = now.min,
                  .hint = "Any",
                  .suffix = suffix,
                  .decimal = true,
                  .onChanged = [send, now](std::optional<double> v) { send(v, now.max); },
                  .max = now.max},
                 {.label = "Max",
                  .value = now.max,
                  .hint = "Any",
                  .suffix = suffix,
                  .decimal = true,
                  .onChanged = [send, now](std::optional<double> v) { send(now.min, v); },
                  .min = now.min}},
      .state = fields,
      .name = "fund-range-" + metric}
                      .build());
  parts.push_back(ui::box(ui::column(inner), BoxStyle{.radius = Corners(8),
                                                      .padding = Insets::all(10),
                                                      .border = fundBorder(p.border, 1)}));
  // Added last, after the editor's box, which is what keeps the fields in place when the first
  // range appears.
  for (Gtk::Widget* w : active) parts.push_back(w);
  return ui::column(parts);
}

Gtk::Widget* deskBanner(const FundamentalScannerState& s) {
  const auto notices = deskBannerNotices(s);
  // Null tells the results frame that there is no banner, instead of leaving an empty column above
  // the table.
  if (notices.empty()) return nullptr;
  const DeskPalette& p = DeskPalette::of();
  ui::Children rows;
  for (const std::string& n : notices) {
    // Searching backwards from position 0 is a test for the start of the text: a notice beginning
    // with "Offline" gets the cloud, one with the word further in gets the triangle. The wording
    // made in deskBannerNotices is thus tied to this line.
    const bool offline = n.rfind("Offline", 0) == 0;
    rows.push_back(ui::box(
        ui::row({ui::icon(offline ? "cloud-off" : "triangle-alert", 15, p.warning), ui::gap(8),
                 ui::expanded(ui::text(n, DeskText::label(p), {.maxLines = 2}))}),
        BoxStyle{.color = p.warning.withOpacityFactor(p.isDark ? 0.10 : 0.08),
                 .radius = Corners(8),
                 .padding = Insets::symmetric(10, 8)}));
  }
  return ui::column(rows, {.spacing = 8});
}

using RankMap = std::map<std::string, std::int64_t>;

// Each company's place in the whole reply (a search keeps it). The table keeps its columns while
// new rows arrive, so its cells read the ranks from here, filled anew for every reply.
void fillRanks(RankMap& ranks, const FundamentalScannerState& s) {
  // Emptied first, so companies that dropped out of the new reply lose their rank, and with no
  // reply every cell shows "-".
  ranks.clear();
  if (!s.response) return;
  for (std::size_t i = 0; i < s.response->results.size(); ++i) {
    // Places count from 1 over the whole scan, so the reply's offset is added: with an offset of
    // 20, the third row has i = 2 and gets 20 + 2 + 1 = 23. Should a symbol appear twice, the
    // later row's place stands.
    ranks[s.response->results[i].symbol] =
        s.response->params.offset + static_cast<std::int64_t>(i) + 1;
  }
}

std::string rankCellText(const RankMap& ranks, const std::string& symbol) {
  auto it = ranks.find(symbol);
  return it == ranks.end() ? "-" : std::to_string(it->second);
}

std::vector<DeskColumn<FundamentalStock>> deskColumns(const FundamentalScannerState& s,
                                                      double width,
                                                      std::shared_ptr<const RankMap> ranks) {
  using Cols = DeskScanCols<FundamentalStock>;
  using Kind = FundColumnPlan::Kind;
  const DeskPalette& p = DeskPalette::of();
  std::vector<DeskColumn<FundamentalStock>> out;
  // fundFittedColumns decides which columns there are for this width and in what order; the loop
  // only turns each planned column into one that can be drawn. The closures stay with the table,
  // so they may hold copies and shared pointers but nothing that belongs to this call.
  for (const FundColumnPlan& plan : fundFittedColumns(s, width)) {
    switch (plan.kind) {
      case Kind::rank:
        out.push_back(
            {.label = "#",
             .width = 44,
             .numeric = true,
             .sortKey = [ranks](const FundamentalStock& r) -> std::optional<DeskSortKey> {
               // The key is the number and not the cell's text, since as texts "10" would come
               // before "9". A company without a rank has no key.
               auto it = ranks->find(r.symbol);
               if (it == ranks->end()) return std::nullopt;
               return static_cast<double>(it->second);
             },
             .cell = [ranks, p](const FundamentalStock& r) -> Gtk::Widget* {
               return ui::text(rankCellText(*ranks, r.symbol),
                               DeskText::numberSmall(p).color(p.textMuted),
                               {.align = ui::TextAlign::end});
             },
             .shows =
                 [ranks](const FundamentalStock& r) { return rankCellText(*ranks, r.symbol); }});
        break;
      case Kind::stock:
        out.push_back(Cols::stock([](const FundamentalStock& r) { return r.companyName; },
                                  [](const FundamentalStock& r) { return r.symbol; }));
        break;
      case Kind::sector:
        out.push_back(Cols::text(
            "Sector",
            [](const FundamentalStock& r) {
              return r.sector.empty() ? std::string("-") : deskSectorName(r.sector);
            },
            170.0));
        break;
      case Kind::ltp:
        out.push_back(Cols::ltp([](const FundamentalStock& r) { return r.ltp; }, "LTP", 88));
        break;
      case Kind::metric: {
        // Copied out of the plan, because the closures read the key long after the list of plans
        // is gone.
        const std::string key = plan.metric;
        out.push_back(Cols::number([key](double v) { return fundValue(key, v); }, fundLabel(key),
                                   [key](const FundamentalStock& r) { return r.valueFor(key); },
                                   fundMetricWidth(key),
                                   [key](const FundamentalStock& r) -> std::optional<Color> {
                                     const auto v = r.valueFor(key);
                                     // Only these two are coloured, and only below zero: an EPS of
                                     // -3.2 is drawn as a loss, an EPS of 0 or a missing one is
                                     // not, and a negative P/E keeps the plain colour.
                                     if ((key == "eps" || key == "netProfitAnnual") && v && *v < 0)
                                       return AppColors::loss();
                                     return std::nullopt;
                                   },
                                   !plan.sortMetric));
        break;
      }
    }
  }
  return out;
}

Gtk::Widget* explanation(ui::BuildContext& ctx, const FundamentalStock& row) {
  const FundamentalScannerState& s = ctx.watch(fundamentalScannerProvider);
  const DeskPalette& p = DeskPalette::of();
  // The same rule as in the phone's preview: the company's loaded figures if there are any,
  // otherwise the table row. Since this region watches the state, the figures change in place when
  // the load started by onSelected lands. The reference points into the state or the row and is
  // used within this call only.
  auto it = s.symbolSnapshots.find(row.symbol);
  const FundamentalStock& shown = it != s.symbolSnapshots.end() ? it->second : row;
  ui::Children parts{DeskScanCallout{
      .title = deskCalloutTitle(s, row.symbol), .icon = "trophy", .color = kFundBrand}
                         .build()};
  // The bar under the callout while the stock's own figures load: hidden, not left out, so the
  // detail shown for another stock takes this one's in place.
  Gtk::Widget* loading =
      RunningBar{.color = kFundBrand, .track = p.border, .height = 2, .radius = 2}.build();
  loading->set_visible(s.loadingSymbol == row.symbol);
  parts.push_back(loading);
  std::vector<DeskScanFact> facts;
  for (const FundFact& f : deskFacts(s, shown)) {
    // The plain tone passes no colour at all; only a tone that means something overrides it.
    facts.push_back({.label = f.label,
                     .value = f.value,
                     .color = f.tone == FundValueTone::primary
                                  ? std::nullopt
                                  : std::optional<Color>(deskValueColor(p, f.tone))});
  }
  parts.push_back(DeskScanFacts{.facts = facts}.build());
  parts.push_back(ui::text(filingLabel(shown, ", "), DeskText::caption(p), {.wrap = true}));
  return DeskScanWhy{.children = parts}.build();
}

}  // namespace

ui::Children FundamentalScannerPage::deskFilters(ui::BuildContext& c) {
  // Watches the reduced view and not the whole state, so the pane does not depend on the rows, the
  // search or the scanning flag, and its number fields are left alone while results come in.
  // buildDesktop keeps that view up to date.
  const FilterView& s = c.watch(*filterView_);
  // The chosen range metric lives in rangeMetric_, outside the state and the view, so this bell is
  // the only thing that tells the pane about a new one.
  c.watch(*rangeTick_);
  FundamentalScannerNotifier* n = &c.notifier(fundamentalScannerProvider);
  const DeskPalette& p = DeskPalette::of();
  // While the choices load, a skeleton holds the place. After a failed load the pane stays empty,
  // and the results side shows the failure with its retry.
  if (!s.discovery) {
    if (s.isLoadingDiscovery) return {deskScanFilterSkeleton()};
    return {};
  }
  const FundamentalDiscovery& d = *s.discovery;
  const FundamentalScanQuery& q = s.query;
  ui::Children out;
  std::vector<DeskOption<std::string>> sorts;
  for (const std::string& k : d.sortKeys) sorts.push_back({.value = k, .label = fundLabel(k)});
  out.push_back(DeskPaneSection{
      .title = "Rank by",
      .child =
          ui::column({DeskDropdown<std::string>{.options = sorts,
                                                .selected = q.sort,
                                                .onChanged =
                                                    [this, n](const std::string& k) {
                                                      // The setter comes before the scan, which reads the
                                                      // query as it stands. Unlike the phone's sheet, the
                                                      // desktop pane scans after each change and has no
                                                      // button to apply them.
                                                      n->setSort(k);
                                                      scanAction();
                                                    },
                                                .icon = "arrow-up-down",
                                                .expand = true}
                          .build(),
                      ui::gap(8),
                      DeskSegmented<std::string>{.values = {"desc", "asc"},
                                                 .selected = q.direction == "asc" ? "asc" : "desc",
                                                 .labelOf =
                                                     [](const std::string& v) {
                                                       return v == "asc"
                                                                  ? std::string("Lowest first")
                                                                  : std::string("Highest first");
                                                     },
                                                 .onChanged =
                                                     [this, n](const std::string& v) {
                                                       n->setDirection(v);
                                                       scanAction();
                                                     },
                                                 .dense = true,
                                                 .fullWidth = true}
                          .build()})}
                    .build());
  std::vector<DeskOption<std::string>> presets;
  for (const ScannerPreset& pr : scannerPresets()) {
    // Preset colours come from the app's palette, so they are converted to suit the desktop's. The
    // mark is again worked out from the query, and an empty text marks no preset.
    presets.push_back({.value = pr.key,
                       .label = deskSentenceCase(pr.label),
                       .icon = pr.icon,
                       .color = p.fromApp(toneColor(pr.tone))});
  }
  out.push_back(DeskPaneSection{
      .title = "Quick scans",
      .child = DeskOptionList<std::string>{.options = presets,
                                           .selected = selectedPresetKey(q).value_or(""),
                                           .onSelect =
                                               [this](const std::string& key) { applyPreset(key); }}
                   .build()}
                    .build());
  if (!d.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const FundamentalSector& sec : d.sectors) sectors.push_back({sec.slug, sec.displayName});
    out.push_back(DeskScanSectorChips{
        .sectors = sectors,
        .selected = q.sector,
        .onPick = [this, n](std::optional<std::string> v) {
          n->setSector(std::move(v));
          scanAction();
        }}.section());
  }
  if (!d.rangeParams.empty()) {
    auto chosen = rangeMetric_;
    auto tick = rangeTick_;
    out.push_back(DeskPaneSection{
        .title = "Ranges",
        .child = rangeEditor(
            d, q.ranges, chosen, rangeFields_,
            [this, n](const std::string& metric, FundamentalRange range) {
              // The one place where the editor's empty range becomes a removal, so the query never
              // gets a range without bounds from this pane. Each change the editor sends starts a
              // scan, also while an earlier one is running, which works because the notifier lets
              // only the newest one land.
              if (range.empty()) {
                n->removeRange(metric);
              } else {
                n->setRange(metric, range);
              }
              scanAction();
            },
            // A new chosen metric: the pane is built again around it.
            [tick] { tick->notify(); }),
        // There unseen at no range, so the first one moves nothing under the heading.
        .trailing =
            [&q] {
              // This function is called on the spot, so borrowing q is fine. The opacity is used
              // and not the visibility because a hidden widget would give up its space and let the
              // heading move.
              Gtk::Widget* count =
                  DeskCount{.count = static_cast<long long>(q.ranges.size()), .emphasized = true}
                      .build();
              if (q.ranges.empty()) count->set_opacity(0);
              return count;
            }()}
                      .build());
  }
  return out;
}

Gtk::Widget* FundamentalScannerPage::buildDesktop(ui::BuildContext& ctx) {
  // Needed by scanAction, as in the phone layout. Dropping the listeners next matters when the
  // layout changes: those of the phone build point to widgets that are being replaced.
  container_ = &ctx.container();
  subscriptions_.clear();
  // No phone results section here: the scan action's scroll finds nothing to do.
  scroller_ = nullptr;
  results_ = nullptr;
  resultsAlive_ = {};
  ProviderContainer* pc = container_;
  const DeskPalette& p = DeskPalette::of();
  auto search = deskSearch_;
  // The search box stands in the header, outside every region, so typing keeps its caret.
  Gtk::Widget* clear = ui::tap(ui::icon("x", 13, p.textMuted),
                               [pc, search] {
                                 search->setText("");
                                 pc->notifier(fundamentalScannerProvider).setSearchQuery("");
                               },
                               {.tooltip = "Clear"});
  Gtk::Widget* box =
      ui::sized(DeskSearchField{.controller = search,
                                .hint = "Search",
                                .onChanged =
                                    [pc](const std::string& t) {
                                      pc->notifier(fundamentalScannerProvider).setSearchQuery(t);
                                    },
                                .trailing = clear,
                                .height = 32,
                                .name = "fund-search"}
                    .build(),
                176, 32);
  // The desktop's version of the phone's rule: the box stays as long as the reply has rows, even
  // when the search matches none, and the text is written back only when it differs, so typing is
  // not disturbed.
  const auto syncSearch = [box, clear, search](const FundamentalScannerState& s) {
    box->set_visible(s.response && !s.response->results.empty());
    clear->set_visible(!s.searchQuery.empty());
    if (search->text() != s.searchQuery) search->setText(s.searchQuery);
  };
  syncSearch(pc->read(fundamentalScannerProvider));
  subscriptions_.push_back(pc->listen(fundamentalScannerProvider, syncSearch));
  // The listener holds the shared view itself and not this, so it does not reach through the page.
  auto filterView = filterView_;
  const auto syncFilters = [filterView](const FundamentalScannerState& s) {
    filterView->set(FilterView{
        .discovery = s.discovery, .isLoadingDiscovery = s.isLoadingDiscovery, .query = s.query});
  };
  // The view is filled before the frame is built below, so the pane's first drawing already has
  // the current choices and query and does not start from an empty view.
  syncFilters(pc->read(fundamentalScannerProvider));
  subscriptions_.push_back(pc->listen(fundamentalScannerProvider, syncFilters));

  // The functions set on live are called by the frame for its separate regions, each with a
  // context of its own. What one of them watches therefore decides what makes that part redraw.
  DeskScannerFrame<FundamentalStock>::LiveFields live;
  live.fixed.title = "Fundamental Scanner";
  live.fixed.icon = "landmark";
  live.fixed.accent = kFundBrand;
  // Held at its own width at the header's end.
  live.fixed.actions = {ui::align(box, ui::Alignment::centerRight)};
  // The same order as the phone's pull: the choices first, then a rescan if one has been applied.
  // It calls the notifier's scan directly and not scanAction, so a refresh neither scrolls nor
  // raises a snack bar.
  live.fixed.onRefresh = [pc] {
    pc->notifier(fundamentalScannerProvider).loadDiscovery([pc] {
      if (pc->read(fundamentalScannerProvider).hasApplied) {
        pc->notifier(fundamentalScannerProvider).scan();
      }
    });
  };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  live.onReset = [this](ui::BuildContext& c) -> std::function<void()> {
    // An empty function means there is no reset to offer, as the pane has no filters before the
    // choices arrive.
    if (!c.watch(*filterView_).discovery) return {};
    FundamentalScannerNotifier* n = &c.notifier(fundamentalScannerProvider);
    return [this, n] {
      n->resetFilters();
      scanAction();
    };
  };
  live.results = [this](ui::BuildContext& c) {
    const FundamentalScannerState& s = c.watch(fundamentalScannerProvider);
    FundamentalScannerNotifier* n = &c.notifier(fundamentalScannerProvider);
    DeskScanResults<FundamentalStock> r;
    // Rows need both the choices and a reply. They are the searched rows, while the ranks further
    // down are taken from the whole reply.
    if (s.discovery && s.response) r.rows = s.visibleResults();
    // Loading means there is nothing to show yet, in two cases: the choices are still on their
    // way, or they are here and the first scan has brought neither a reply nor an error. The test
    // on scanError ends the wait when that first scan fails, so the failure can be shown.
    r.loading =
        (s.isLoadingDiscovery && !s.discovery) || (s.discovery && !s.response && !s.scanError);
    // A scan counts as a refresh only when an earlier reply's rows can stay on screen; the first
    // scan falls under loading instead.
    r.refreshing = s.isScanning && s.response;
    // Two ways to try again, because the scan and the loading of the choices fail separately: the
    // first function repeats the scan, the second reloads the choices.
    r.showFailureOf(
        s, [this] { scanAction(); }, [n] { n->loadDiscovery(); });
    // An empty table has two causes with different ways out. If the reply has rows and a search is
    // set, the search hid them and can be cleared without a scan. Otherwise the scan itself found
    // nothing, and "Clear filters" is offered only when there are filters; it has to scan again.
    if (s.response && !s.response->results.empty() && s.hasSearch()) {
      r.emptyAfter = DeskEmpty{.icon = "search-x",
                               .title = "0 matches",
                               .actionLabel = std::string("Clear search"),
                               .onAction = [n] { n->setSearchQuery(""); }};
    } else {
      DeskEmpty e{.icon = "search-x", .title = "0 companies"};
      if (s.query.hasFilters()) {
        e.actionLabel = "Clear filters";
        e.onAction = [this, n] {
          n->resetFilters();
          scanAction();
        };
      }
      r.emptyAfter = e;
    }
    // countLabel and columnsFor are called later, for instance with another width, when the state
    // behind s may have changed. They share this copy, so the label and the columns belong to the
    // same reply.
    const FundamentalScannerState snapshot = s;
    r.countLabel = [snapshot](std::size_t shown) { return deskCountLabel(snapshot, shown); };
    r.banner = deskBanner(s);
    // The banner's notices name it: a search or a push that keeps them keeps the banner.
    for (const std::string& notice : deskBannerNotices(s)) r.headerKey += notice + "\n";
    r.footnote = deskFooterNote(s);
    // Refilled in place and never replaced, because columns built for an earlier reply hold this
    // same map. A new map would leave their cells reading old ranks.
    fillRanks(*ranks_, s);
    r.columnsFor = [snapshot, ranks = ranks_](double width) {
      return deskColumns(snapshot, width, ranks);
    };
    r.symbolOf = [](const FundamentalStock& row) { return row.symbol; };
    // The theme is part of the key: cells drawn in the other palette are built again.
    r.tableKey = "fund-" + s.query.sort + "-" + s.query.direction +
                 (DeskPalette::of().isDark ? "-dark" : "");
    r.detailTitle = "Fundamentals";
    // Runs with the detail's own context, so a company's loaded figures can redraw the detail
    // without this results function having to pass them on.
    r.detail = [](ui::BuildContext& dc, const FundamentalStock& row) {
      return explanation(dc, row);
    };
    // Only starts the load. Its result reaches the detail through the state: loadingSymbol shows
    // the bar, and symbolSnapshots brings the figures.
    r.onSelected = [n](const FundamentalStock& row) { n->loadSymbol(row.symbol); };
    r.rowHeight = 44;
    return r;
  };
  // The frame is a member and not a local because it keeps using these functions after the build,
  // and several of them capture this; dispose() therefore ends the frame together with the page.
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
