/*
 * Builds the rail's rows, counts and totals from the application model, and carries out what
 * pressing a row asks for. The free functions compute one part each, and RailRows keeps their
 * results together in a snapshot that its property getters read. A model signal, a change of
 * language or the minute timer leads to modelUpdated, which reads the snapshot again and tells QML
 * which parts differ. Presses run the other way: a choose method changes the model, and the
 * signals observed here bring the rail up to date.
 */
#include "Documents/RailRows.h"

#include "Documents/DocumentsFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Shell/AppMonths.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "store/Business.h"
#include "theme/LanguageStore.h"
#include "theme/Sidebar.h"
#include "theme/SidebarFilters.h"
#include "theme/SidebarSummary.h"

#include <chrono>

namespace rz {

namespace {

QString railText(const std::string& text) {
    return QString::fromStdString(text);
}

QString plainCount(std::size_t count) {
    return QString::fromStdString(Format::count(static_cast<std::int64_t>(count)));
}

} // namespace

QStringList railMonthAbbreviations() {
    QStringList months;
    for (const std::string& name : PeriodMonth::names()) {
        // The cut counts characters, not bytes, so a name with accented letters is not split
        // inside one: "January" gives "Jan", and a name of three characters stays whole.
        months.append(leadingCharacters(QString::fromStdString(name), 3));
    }
    return months;
}

std::vector<RailPlace> railPlaces(AppModel& model) {
    const auto section = model.section();
    // The last value of each row says only whether it may carry a rule; the loop below settles it.
    // "All documents" counts as selected only while neither a kind nor a search narrows the
    // library.
    std::vector<RailPlace> places{
        {QStringLiteral("review"), railText(L("Needs review")), plainCount(model.review().size()),
         section == Section::review, false},
        {QStringLiteral("library"), railText(L("All documents")),
         QString::fromStdString(Format::count(model.documentCount())),
         section == Section::library && !model.documents().libraryKind() &&
             model.documents().search().isEmpty(),
         true},
        // The rail leaves the ledger and statistics screens for their own
        // panes: it never shows them as the current place.
        {QStringLiteral("ledger"), railText(L("Ledger")), railLedgerCount(model), false, true},
        {QStringLiteral("statistics"), railText(L("Statistics")), QString(), false, true},
    };
    for (RailPlace& place : places) {
        // With the whole library shown, its row goes from selected and underlined to selected
        // alone, while Ledger and Statistics keep their rule.
        place.underline = place.underline && !place.selected;
    }
    return places;
}

QString railLedgerCount(AppModel& model) {
    return ledgerPlaceCount(model, railMonthAbbreviations());
}

QString railInvoiceCount(const AppModel& model) {
    const auto& invoices = model.income().invoices();
    const LocalDate today = model.today();
    // All invoices are judged against the one day read above, so a midnight passing during the
    // count cannot split it. Twelve invoices with two overdue read "12 · 2 late"; with none
    // overdue, just "12".
    const auto late =
        std::count_if(invoices.begin(), invoices.end(),
                      [today](const InvoiceItem& item) { return item.isOverdue(today); });
    if (late > 0) {
        return railText(L("%lld · %lld late",
                          {static_cast<long long>(invoices.size()), static_cast<long long>(late)}));
    }
    return plainCount(invoices.size());
}

QString railSourcesLine(const AppModel& model, Instant now) {
    // The age comes as a kind and a number, and the number is used only for minutes, hours and
    // days: hours with a count of 3 reads "synced 3h ago".
    const SourcesAge age = sourcesAge(model, now);
    switch (age.kind) {
    case SourcesAge::Kind::noSource:
        return railText(L("none yet"));
    case SourcesAge::Kind::watching:
        return railText(L("watching"));
    case SourcesAge::Kind::justNow:
        return railText(L("synced just now"));
    case SourcesAge::Kind::minutes:
        return railText(L("synced %lldm ago", {age.count}));
    case SourcesAge::Kind::hours:
        return railText(L("synced %lldh ago", {age.count}));
    // Days leave the switch for the return below it, so the function ends in a return. With no
    // default case, a compiler can warn when a new kind is added and not handled here.
    case SourcesAge::Kind::days:
        break;
    }
    return railText(L("synced %lldd ago", {age.count}));
}

std::vector<SidebarFilterRow> railIncomeRows(const AppModel& model) {
    SidebarFilterRow invoices;
    // This key and "payouts" below come back through chooseIncome when a row is pressed, and
    // chooseRailIncome ignores any other, so both places must change together.
    invoices.key = QStringLiteral("invoices");
    invoices.title = railText(L("Issued invoices"));
    invoices.count = railInvoiceCount(model);
    invoices.selected = model.section() == Section::invoices;
    SidebarFilterRow payouts;
    payouts.key = QStringLiteral("payouts");
    payouts.title = railText(L("Payouts"));
    payouts.count = plainCount(model.income().payouts().size());
    payouts.selected = model.section() == Section::payouts;
    return {invoices, payouts};
}

std::vector<RailPeriodRow> railPeriodRows(AppModel& model) {
    std::vector<RailPeriodRow> rows;
    for (const PeriodRecord& period : model.periods()) {
        // Stops after the first four in the model's own order, without sorting; the rows are the
        // newest periods only as long as the model lists those first.
        if (rows.size() == 4) {
            break;
        }
        const QString id = QString::fromStdString(period.id);
        RailPeriodRow row;
        row.id = id;
        row.label = model.label(period);
        // Nothing waiting leaves the text empty. Two waiting entries give " +2", whose leading
        // space sets it apart from the period's label.
        if (const auto waiting = model.handOver().pendingSupplements(id); waiting >= 1) {
            row.supplements = railText(
                L(" +%lld", {static_cast<long long>(waiting)},
                  "After a period's name in the sidebar: entries booked into it since it closed"));
        }
        // The ledger is asked for entries only when the period is not closed; a closed one shows
        // the word in place of a number.
        row.count = period.status == PeriodRecord::Status::closed
                        ? railText(L("closed"))
                        : railText(Interface::count(
                              static_cast<long long>(model.ledger().entries(id).size())));
        rows.push_back(row);
    }
    return rows;
}

RailTotals railTotals(AppModel& model) {
    const auto open = sidebarOpenPeriod(model.periods());
    // An empty result has `shown` false, which is how the foot is hidden, both here and when the
    // summary card offers no totals.
    if (!open) {
        return {};
    }
    const SidebarSummaryCard card = sidebarSummary(model);
    if (!card.showsTotals) {
        return {};
    }
    return {true, railText(L("%@ · approved", {model.label(*open).toStdString()})), card.expenses,
            card.income};
}

bool railShowsSwitcher(const AppModel& model) {
    if (!model.store()) {
        return false;
    }
    // QML reaches this through the property getters and read(), and Qt does not support exceptions
    // passing through its event handling, so a failed read must end here as a plain answer.
    try {
        return Business::all(*model.store()).size() >= 2;
    } catch (const std::exception&) {
        // Unreadable businesses leave the rail without a switcher; the
        // store's other reads report the failure.
        return false;
    }
}

void chooseRailPlace(AppModel& model, const QString& key) {
    if (key == QStringLiteral("review")) {
        model.documents().setSearch(QString());
        model.setSection(Section::review);
    } else if (key == QStringLiteral("library")) {
        // Both the search and the kind are cleared because railPlaces marks this row selected only
        // when neither is set.
        model.documents().setSearch(QString());
        model.documents().showLibrary(std::nullopt);
    } else if (key == QStringLiteral("ledger")) {
        const auto& periods = model.periods();
        const auto open = sidebarOpenPeriod(periods);
        // The open period is preferred, then the first in the list, then an empty id when there
        // are no periods. It is set before the section, so whatever reacts to the section change
        // finds the period already chosen.
        model.setSelectedPeriodID(open              ? QString::fromStdString(open->id)
                                  : periods.empty() ? QString()
                                                    : QString::fromStdString(periods.front().id));
        model.setSection(Section::ledger);
    } else if (key == QStringLiteral("statistics")) {
        model.setSection(Section::statistics);
    }
}

void chooseRailIncome(AppModel& model, const QString& key) {
    // Checked before anything is touched, so that an unknown key does not clear the search; it
    // would otherwise also fall through to Payouts below.
    if (key != QStringLiteral("invoices") && key != QStringLiteral("payouts")) {
        return;
    }
    model.documents().setSearch(QString());
    model.setSection(key == QStringLiteral("invoices") ? Section::invoices : Section::payouts);
}

void chooseRailPeriod(AppModel& model, const QString& periodID) {
    // The period goes first for the same reason as in chooseRailPlace: the ledger should not open
    // on the period chosen earlier.
    model.setSelectedPeriodID(periodID);
    model.setSection(Section::ledger);
}

void chooseRailSources(AppModel& model) {
    model.setSection(Section::sources);
}

RailRows::RailRows(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::sectionChanged,
                      &DocumentsFacet::searchChanged, &DocumentsFacet::libraryKindChanged,
                      &AppModel::reviewChanged, &AppModel::documentCountChanged,
                      &AppModel::kindCountsChanged, &IncomeFacet::invoicesChanged,
                      &IncomeFacet::payoutsChanged, &AppModel::periodsChanged,
                      &IntakeFacet::intakeLogChanged, &IntakeFacet::sourcesChanged,
                      &IntakeFacet::mailboxesChanged, &AppModel::storeChanged},
                     parent) {
    // The snapshot holds finished, translated strings, so a new language needs a full read even
    // though the model has not changed.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RailRows::modelUpdated);
    // The sources line depends on the clock as well as on the model; without the timer "synced 4m
    // ago" would stand until something else changed.
    minute_.setInterval(std::chrono::minutes(1));
    connect(&minute_, &QTimer::timeout, this, &RailRows::modelUpdated);
    minute_.start();
}

// All the work sits in the step handed to afterBurst, the stale mark included, so a getter called
// before that step runs still returns the earlier snapshot.
void RailRows::modelUpdated() {
    afterBurst([this] {
        // Never read yet: whatever QML reads first is new to it.
        const bool unread = stale_;
        // This must be a copy: read() overwrites snapshot_ and returns a reference to it, so a
        // reference here would compare the new rows with themselves.
        const Snapshot before = snapshot_;
        // Without this mark read() would hand back the kept snapshot and no difference would ever
        // be found.
        stale_ = true;
        const Snapshot& now = read();
        if (unread || now.places != before.places)
            Q_EMIT placesChanged();
        if (unread || now.kinds != before.kinds)
            Q_EMIT kindsChanged();
        if (unread || now.income != before.income)
            Q_EMIT incomeChanged();
        if (unread || now.searches != before.searches)
            Q_EMIT searchesChanged();
        if (unread || now.periods != before.periods)
            Q_EMIT periodsChanged();
        // These values share one signal. When a minute passes and only the sources line changes,
        // this signal goes out and the lists are left alone.
        if (unread || now.totals != before.totals || now.sourcesLine != before.sourcesLine ||
            now.showsSwitcher != before.showsSwitcher)
            Q_EMIT changed();
    });
}

// Fills the snapshot on first use and returns the kept one until modelUpdated marks it stale. It
// is const because the getters are, which is why the snapshot and its mark are mutable.
const RailRows::Snapshot& RailRows::read() const {
    if (!stale_) {
        return snapshot_;
    }
    stale_ = false;
    // Clearing first means that without a model the rail is empty: no rows, no totals and no
    // switcher, rather than those of a model that has gone.
    snapshot_ = {};
    if (!model_) {
        return snapshot_;
    }
    AppModel& model = *model_;
    snapshot_.places = railPlaces(model);
    snapshot_.kinds = sidebarKindRows(model);
    snapshot_.income = railIncomeRows(model);
    snapshot_.searches = sidebarSearchRows(model);
    snapshot_.periods = railPeriodRows(model);
    snapshot_.totals = railTotals(model);
    snapshot_.sourcesLine = railSourcesLine(model, model.services().clock->now());
    snapshot_.showsSwitcher = railShowsSwitcher(model);
    return snapshot_;
}

// Turns the rows into maps for QML, in the order railPlaces gives them; the key is what
// choosePlace expects back.
QVariantList RailRows::places() const {
    QVariantList maps;
    for (const RailPlace& place : read().places) {
        maps.push_back(QVariantMap{
            {QStringLiteral("key"), place.key},
            {QStringLiteral("title"), place.title},
            {QStringLiteral("count"), place.count},
            {QStringLiteral("selected"), place.selected},
            {QStringLiteral("underline"), place.underline},
        });
    }
    return maps;
}

QVariantList RailRows::kinds() const {
    return sidebarFilterMaps(read().kinds);
}

QVariantList RailRows::income() const {
    return sidebarFilterMaps(read().income);
}

QVariantList RailRows::searches() const {
    return sidebarFilterMaps(read().searches);
}

// The id in each map is what choosePeriod takes. The names of the entries are what the QML rows
// read, so renaming one here breaks them.
QVariantList RailRows::periods() const {
    QVariantList maps;
    for (const RailPeriodRow& row : read().periods) {
        maps.push_back(QVariantMap{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("label"), row.label},
            {QStringLiteral("supplements"), row.supplements},
            {QStringLiteral("count"), row.count},
        });
    }
    return maps;
}

// Like the other row actions below, it does nothing until a model is set.
void RailRows::choosePlace(const QString& key) {
    if (model_) {
        chooseRailPlace(*model_, key);
    }
}

void RailRows::chooseKind(const QString& kind) {
    if (model_) {
        chooseSidebarKind(*model_, kind);
    }
}

void RailRows::chooseIncome(const QString& key) {
    if (model_) {
        chooseRailIncome(*model_, key);
    }
}

void RailRows::chooseSearch(const QString& query) {
    if (model_) {
        chooseSidebarSearch(*model_, query);
    }
}

void RailRows::deleteSearch(const QString& id) {
    if (model_) {
        model_->documents().deleteSaved(id);
        // The saved searches are read from the store, which no observed
        // property reports.
        modelUpdated();
    }
}

void RailRows::choosePeriod(const QString& periodID) {
    if (model_) {
        chooseRailPeriod(*model_, periodID);
    }
}

void RailRows::chooseSources() {
    if (model_) {
        chooseRailSources(*model_);
    }
}

} // namespace rz
