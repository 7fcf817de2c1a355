/*
 * Feeds the statistics screen from the model and reads the statistics themselves off the main
 * thread. A model change only marks the presenter stale; the next getter calls refresh(), which
 * takes the ledger's cached result or starts a read whose answer comes back through arrived(). The
 * getters then shape `stats_` into lists and maps for QML, with texts from StatisticsTexts and
 * geometry from MonthChart. Getters that depend on the statistics must call refresh() first, or
 * they would show figures from before the change.
 */
#include "Statistics/StatisticsScreenModel.h"

#include "Documents/DocumentsFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Shell/TitleBarControls.h"
#include "Statistics/MonthChart.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/LedgerReads.h"
#include "model/StatisticsRead.h"

#include <algorithm>

namespace rz {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The box of a row's month bars, as the list header's column gives it.
constexpr double rowBarsHeight = 16;
// The height and width must stay equal to `monthsHeight` and `monthsWidth` in look(), since the
// bars computed here are drawn in the column sized there.
constexpr double rowBarsWidth = 60;

// `whole` is the total the row's share is measured against. The same unrounded share feeds the
// share bar, the percentage text and the spoken text, so the three cannot disagree.
QVariantMap statisticsRow(const Statistics::Line& line, const Money& whole) {
    const double lineShare = StatisticsTexts::share(line.total, whole);
    QVariantList months;
    for (const double height : StatisticsTexts::monthBarHeights(line.months, rowBarsHeight)) {
        months << height;
    }
    return {{QStringLiteral("id"), qs(line.id)},
            {QStringLiteral("name"), qs(line.name)},
            {QStringLiteral("detail"), qs(StatisticsTexts::detail(line.documents, line.last))},
            {QStringLiteral("months"), months},
            {QStringLiteral("barWidth"),
             StatisticsTexts::monthBarWidth(line.months.size(), rowBarsWidth)},
            {QStringLiteral("share"), lineShare},
            {QStringLiteral("percentage"), qs(StatisticsTexts::percentage(lineShare))},
            {QStringLiteral("total"), qs(StatisticsTexts::amountDigits(line.total))},
            {QStringLiteral("spoken"), qs(StatisticsTexts::spoken(line, lineShare))}};
}

QVariantMap statisticsList(const std::vector<Statistics::Line>& lines, const Money& whole,
                           const QString& colour, const std::string& empty) {
    QVariantList rows;
    for (const auto& line : lines) {
        rows << statisticsRow(line, whole);
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("colour"), colour},
            {QStringLiteral("empty"), qs(empty)}};
}

} // namespace

// These are the model signals after which the statistics, or the span they cover, may be
// different. A new input to statisticsRequest() needs its signal here too, or the screen keeps the
// old figures until something else changes.
StatisticsScreenModel::StatisticsScreenModel(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::periodsChanged,
                      &LedgerFacet::statisticsSpanChanged, &AppModel::entityChanged,
                      &AppModel::storeChanged},
                     parent) {}

void StatisticsScreenModel::modelUpdated() {
    // Set before the base class is called, so that a getter read during that call already
    // refreshes instead of returning the old values.
    stale_ = true;
    ModelPresenter::modelUpdated();
}

// Runs at most once per change, from whichever getter is read first. It ends in one of four ways:
// nothing to show, a cached result, a read already under way for the same key, or a new read. It
// is const because the getters are, which is why the members it fills are mutable.
void StatisticsScreenModel::refresh() const {
    if (!stale_) {
        return;
    }
    // Cleared before the work, so the other getters read in the same pass return at once.
    stale_ = false;
    // Whether anything was approved is asked first, and only then the
    // statistics, which the model keeps once per reload, span and month.
    const auto request =
        model_ && model_->ledger().hasApprovedEntries() ? statisticsRequest(*model_) : std::nullopt;
    if (!request) {
        // Forgetting the wanted key also makes arrived() drop the answer of a read that is still
        // running.
        wanted_.reset();
        stats_.reset();
        ready_ = false;
        return;
    }
    // The cache sits on the ledger and holds one result with its key, so it only counts when the
    // key is the one asked for now.
    if (model_->ledger().statisticsCache &&
        model_->ledger().statisticsCache->first == request->key) {
        wanted_.reset();
        stats_ = model_->ledger().statisticsCache->second;
        ready_ = true;
        return;
    }
    // Several changes can come in during one read; as long as the key stays the same, no second
    // read is started.
    if (wanted_ == request->key) {
        return;
    }
    // `stats_` and `ready_` are left alone here, which is what keeps the earlier figures on the
    // screen during the read.
    wanted_ = request->key;
    // The answer changes this object later through arrived(), which is not const.
    auto* self = const_cast<StatisticsScreenModel*>(this);
    // The first function runs on the worker and holds its own copy of the request, so it touches
    // neither this presenter nor `model_`. The second hands over the result together with the key
    // it was read for.
    readOffMainThread(
        self,
        [request = *request]() -> std::optional<Statistics> {
            // A failure is turned into an empty result here, which arrived() treats as a failed
            // read.
            try {
                return Statistics::ofBusiness(*request.store, request.entityID, request.from,
                                              request.to);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        },
        [self, key = request->key](std::optional<Statistics> stats) {
            self->arrived(key, std::move(stats));
        });
}

// Takes a result only if it is still wanted. When the span changes from A to B during A's read,
// `wanted_` is already B, so A's answer is dropped and B's is awaited.
void StatisticsScreenModel::arrived(const std::string& key, std::optional<Statistics> stats) {
    if (wanted_ != key) {
        return;
    }
    // Must be cleared before changed() is emitted below, or computing() would stay true and
    // refresh() would take the read for one still running.
    wanted_.reset();
    // The request is built anew because the key can change without a signal, in which case this
    // result belongs to a span already past.
    const auto request = model_ ? statisticsRequest(*model_) : std::nullopt;
    if (!request || request->key != key) {
        // The model moved on without a word (the month turned): ask again.
        stale_ = true;
        Q_EMIT changed();
        return;
    }
    // Stored as a copy, since `stats` itself is moved into this presenter just after.
    if (stats) {
        model_->ledger().statisticsCache = std::make_pair(key, *stats);
    }
    // A failed read shows the no-data message; nothing is kept, so the
    // next change asks the ledger again.
    stats_ = std::move(stats);
    ready_ = stats_.has_value();
    Q_EMIT changed();
}

bool StatisticsScreenModel::ready() const {
    refresh();
    return ready_ && stats_.has_value();
}

// refresh() may start the read itself, so the first call after a change can already return true.
bool StatisticsScreenModel::computing() const {
    refresh();
    return wanted_.has_value();
}

bool StatisticsScreenModel::anything() const {
    refresh();
    // Counts the approved documents of both sides, so a span whose amounts add up to zero still
    // has something to show.
    return stats_ && stats_->expenses.documents + stats_->income.documents > 0;
}

QString StatisticsScreenModel::subline() const {
    refresh();
    return stats_ ? qs(StatisticsTexts::subline(*stats_)) : QString();
}

QString StatisticsScreenModel::currency() const {
    refresh();
    return stats_ ? qs(stats_->baseCurrency.code()) : QString();
}

QString StatisticsScreenModel::monthsHeading() const {
    refresh();
    return stats_ ? qs(StatisticsTexts::monthsHeading(stats_->months.size())) : QString();
}

// Digits and currency code go out as separate fields, so the view can set them apart.
QVariantList StatisticsScreenModel::figures() const {
    refresh();
    QVariantList cells;
    if (!stats_) {
        return cells;
    }
    for (const auto& figure : StatisticsTexts::figures(*stats_)) {
        cells << QVariantMap{{QStringLiteral("title"), qs(figure.title)},
                             {QStringLiteral("digits"),
                              qs(StatisticsTexts::amountDigits(figure.amount))},
                             {QStringLiteral("code"), qs(figure.amount.currency.code())},
                             {QStringLiteral("role"), qs(figure.role)},
                             {QStringLiteral("detail"), qs(figure.detail)}};
    }
    return cells;
}

// Expenses and income share one scale, so their bars can be compared. With a largest month of 2500
// the top is 3000: the axis numbers stand at 1/3 and 2/3, the gridlines at 1/3, 2/3 and 1, and a
// month of 1500 has a bar of 0.5.
QVariantMap StatisticsScreenModel::chart() const {
    refresh();
    if (!stats_) {
        return {};
    }
    // Starting from zero keeps negative months out of the scale; without a positive amount the
    // scale falls back to a top of 1, so the divisions below never meet a zero.
    double largest = 0;
    std::vector<LocalDate> monthStarts;
    for (const auto& month : stats_->months) {
        largest = std::max({largest, MonthChart::amount(month.expenses),
                            MonthChart::amount(month.income)});
        monthStarts.push_back(month.month);
    }
    const auto scale = MonthChart::scale(largest);
    QVariantList axis;
    for (const double value : MonthChart::axisValues(scale)) {
        axis << QVariantMap{
            {QStringLiteral("text"), qs(MonthChart::axisNumber(value))},
            {QStringLiteral("fraction"), value / scale.top}};
    }
    QVariantList grid;
    for (const double value : MonthChart::gridValues(scale)) {
        grid << value / scale.top;
    }
    QVariantList months;
    for (const auto& month : stats_->months) {
        // A plot height of 1 makes barHeight() return fractions of the top, which the view
        // multiplies by its own height.
        months << QVariantMap{
            {QStringLiteral("expenses"),
             MonthChart::barHeight(MonthChart::amount(month.expenses), scale.top, 1)},
            {QStringLiteral("income"),
             MonthChart::barHeight(MonthChart::amount(month.income), scale.top, 1)}};
    }
    QVariantList labels;
    // Only the language part is kept, because MonthChart::labels() compares it with exactly "en".
    const auto language = Interface::locale().substr(0, 2);
    for (const auto& label : MonthChart::labels(monthStarts, language)) {
        labels << qs(label);
    }
    return {{QStringLiteral("axis"), axis},
            {QStringLiteral("grid"), grid},
            {QStringLiteral("months"), months},
            {QStringLiteral("labels"), labels}};
}

QVariantList StatisticsScreenModel::spans() const {
    return statisticsSpanOptions();
}

int StatisticsScreenModel::span() const {
    return model_ ? static_cast<int>(model_->ledger().statisticsSpan()) : 0;
}

// The number comes from QML, so it is checked before the cast, and one out of range is ignored.
// The check takes `all` for the last span; a span added after it would be refused. `span` is not
// stored here but on the ledger.
void StatisticsScreenModel::setSpan(int span) {
    if (model_ && span >= 0 && span <= static_cast<int>(StatisticsSpan::all)) {
        model_->ledger().setStatisticsSpan(static_cast<StatisticsSpan>(span));
    }
}

// These values are the tab numbers linesOf() and lists() switch on and open() casts to
// StatisticsTexts::Tab, so all four have to change together.
QVariantList StatisticsScreenModel::tabs() const {
    return {QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), qs(L("Vendors"))}},
            QVariantMap{{QStringLiteral("value"), 1}, {QStringLiteral("label"), qs(L("Clients"))}},
            QVariantMap{{QStringLiteral("value"), 2},
                        {QStringLiteral("label"), qs(L("Categories"))}}};
}

// Finds the lines behind a list drawn by lists(), so both must keep the same order of lists. The
// pointer leads into `stats_` and holds only until the statistics are replaced; null means there
// is no such list or nothing has been read.
const std::vector<Statistics::Line>* StatisticsScreenModel::linesOf(int tab, int list) const {
    refresh();
    if (!stats_) {
        return nullptr;
    }
    switch (tab) {
    case 0:
        return list == 0 ? &stats_->vendors : nullptr;
    case 1:
        return list == 0 ? &stats_->clients : nullptr;
    case 2:
        return list == 0 ? &stats_->expenseCategories
                         : list == 1 ? &stats_->incomeCategories : nullptr;
    default:
        return nullptr;
    }
}

// Each list is measured against its own side's total: vendors and expense categories against
// expenses, clients and income categories against income.
QVariantList StatisticsScreenModel::lists(int tab) const {
    refresh();
    QVariantList result;
    if (!stats_) {
        return result;
    }
    const std::string noSpending = L("No spending in these months.");
    switch (tab) {
    case 0:
        result << statisticsList(stats_->vendors, stats_->expenses.total,
                                 QStringLiteral("expenses"), noSpending);
        break;
    case 1:
        result << statisticsList(
            stats_->clients, stats_->income.total, QStringLiteral("good"),
            L("No income in these months. Issued invoices count once approved."));
        break;
    case 2:
        result << statisticsList(stats_->expenseCategories, stats_->expenses.total,
                                 QStringLiteral("expenses"), noSpending);
        // Left out when empty, so the categories tab then has a single list and this one needs no
        // text for the empty case.
        if (!stats_->incomeCategories.empty()) {
            result << statisticsList(stats_->incomeCategories, stats_->income.total,
                                     QStringLiteral("good"), {});
        }
        break;
    default:
        break;
    }
    return result;
}

void StatisticsScreenModel::open(int tab, int list, int row) {
    const auto* lines = linesOf(tab, list);
    // The statistics may have been replaced since the row was drawn, so the row number is checked
    // against the lines of this moment.
    if (!model_ || !lines || row < 0 || static_cast<std::size_t>(row) >= lines->size()) {
        return;
    }
    // linesOf() returned a list, so `tab` is 0, 1 or 2 here; the cast relies on Tab numbering
    // vendors, clients and categories in that order.
    const auto kind = static_cast<StatisticsTexts::Tab>(tab);
    const auto text = StatisticsTexts::openSearch(kind, (*lines)[static_cast<std::size_t>(row)].name);
    // The search reloads the model, which tells this presenter again; the
    // text is taken before that.
    model_->documents().setSearch(qs(text));
    model_->documents().runSearch();
}

QString StatisticsScreenModel::showAllText(int count, bool showingAll) const {
    return showingAll ? qs(L("Show fewer"))
                      : qs(L("Show all %lld", {count}, "Statistics: a list's last button"));
}

// Passes the chart's rule on to QML, because the slot width is known only once the view is laid
// out.
qreal StatisticsScreenModel::barWidth(qreal slot) const {
    return MonthChart::barWidth(slot);
}

QVariantMap StatisticsScreenModel::look(const QString& skin) const {
    // Any name other than "glass" gets the paper values.
    const bool glass = skin == QStringLiteral("glass");
    // Takes the paper value first and the glass value second; swapping them would exchange the two
    // skins without an error.
    auto by = [glass](qreal paper, qreal glassValue) { return glass ? glassValue : paper; };
    // Entries with a plain number are the same in both skins. Those ending in `Role` hold the name
    // of a palette role, not a colour.
    return {
        // The screen.
        {QStringLiteral("margin"), by(26, 16)},
        {QStringLiteral("figuresSpacing"), by(18, 14)},
        {QStringLiteral("figureSpacing"), by(2, 1)},
        {QStringLiteral("chartTop"), by(14, 4)},
        {QStringLiteral("headerTop"), by(12, 10)},
        {QStringLiteral("headerBottom"), by(8, 4)},
        {QStringLiteral("shareWidth"), by(130, 120)},
        {QStringLiteral("percentWidth"), 40},
        {QStringLiteral("totalWidth"), 104},
        {QStringLiteral("endWidth"), 10},
        {QStringLiteral("columnSpacing"), 14},
        {QStringLiteral("monthsWidth"), 60},
        {QStringLiteral("monthsHeight"), 16},
        // The month chart.
        {QStringLiteral("plotHeight"), 118},
        {QStringLiteral("headingBottom"), by(8, 6)},
        {QStringLiteral("legendSpacing"), by(16, 14)},
        {QStringLiteral("swatchSpacing"), by(6, 5)},
        {QStringLiteral("swatchSize"), 8},
        {QStringLiteral("swatchRadius"), by(0, 2)},
        {QStringLiteral("axisGap"), by(10, 8)},
        {QStringLiteral("axisWidth"), by(26, 24)},
        {QStringLiteral("axisLift"), 7},
        {QStringLiteral("gridThickness"), by(1, 0.5)},
        {QStringLiteral("baselineThickness"), by(1, 0.5)},
        {QStringLiteral("baselineRole"), glass ? QStringLiteral("textTertiary")
                                               : QStringLiteral("text")},
        {QStringLiteral("baselineOpacity"), by(1, 0.6)},
        {QStringLiteral("barRadius"), by(0, 3)},
        {QStringLiteral("barGap"), 3},
        {QStringLiteral("labelsGap"), by(5, 4)},
        {QStringLiteral("expensesRole"), glass ? QStringLiteral("primary")
                                               : QStringLiteral("accent")},
        // The rows.
        {QStringLiteral("listInset"), by(0, 8)},
        {QStringLiteral("emptyInset"), by(26, 16)},
        {QStringLiteral("showAllTop"), by(10, 8)},
        {QStringLiteral("rowInset"), by(26, 8)},
        {QStringLiteral("rowPadding"), 5},
        {QStringLiteral("nameSpacing"), by(0, 1)},
        {QStringLiteral("shareHeight"), by(3, 4)},
        {QStringLiteral("shareTrackRole"), glass ? QStringLiteral("hairline")
                                                 : QStringLiteral("rule")},
        {QStringLiteral("shareFillOpacity"), by(1, 0.55)},
        {QStringLiteral("shareRadius"), by(0, 2)},
        {QStringLiteral("monthBaselineOpacity"), by(1, 0.4)},
        {QStringLiteral("hoverRole"), glass ? QStringLiteral("plate")
                                            : QStringLiteral("hairline")},
        {QStringLiteral("hoverOpacity"), by(1, 0.75)},
        {QStringLiteral("hoverRadius"), by(0, 8)},
        {QStringLiteral("rowDivider"), !glass},
    };
}

} // namespace rz
