/*
 * Turns the model's state into the rows of the sidebar's filter groups and carries a click on a
 * row back to the model. The free functions do the work on a model passed in, and the
 * SidebarFilters methods call them once a model is set. Rows are not kept here: each read of a
 * property builds them again, so they show the model as it is at that moment. QML learns that it
 * should read again from `changed`, which covers every group at once.
 */
#include "theme/SidebarFilters.h"

#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/RailKinds.h"
#include "store/Business.h"
#include "theme/LanguageStore.h"

#include <utility>

namespace rz {

namespace {

QString sidebarFilterText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Every map carries all five entries, so QML reads an empty string rather than undefined for a
// count or query the row lacks.
QVariantList sidebarFilterMaps(const std::vector<SidebarFilterRow>& rows) {
    QVariantList maps;
    for (const SidebarFilterRow& row : rows) {
        maps.push_back(QVariantMap{
            {QStringLiteral("key"), row.key},
            {QStringLiteral("title"), row.title},
            {QStringLiteral("count"), row.count},
            {QStringLiteral("selected"), row.selected},
            {QStringLiteral("query"), row.query},
        });
    }
    return maps;
}

// An empty optional is unequal to every section, so having no section chosen gives true without a
// check of its own. For example, nothing chosen gives true and Section::ledger gives false.
bool sidebarFiltersLive(const std::optional<Section>& section) {
    return section != Section::sources && section != Section::sign && section != Section::ledger;
}

bool sidebarIncomeMayOpen(const std::optional<Section>& section) {
    return sidebarFiltersLive(section) || section == Section::invoices ||
           section == Section::payouts;
}

std::vector<SidebarFilterRow> sidebarKindRows(const AppModel& model) {
    std::vector<SidebarFilterRow> rows;
    for (const auto& [kind, title] : railKinds()) {
        // The rail's list decides which rows exist and the counts only fill them in: a kind
        // missing from the map still gets its row, with a count of 0.
        const auto found = model.kindCounts().find(kind);
        const std::int64_t count = found == model.kindCounts().end() ? 0 : found->second;
        SidebarFilterRow row;
        row.key = QString::fromUtf8(toRaw(kind));
        row.title = sidebarFilterText(title);
        row.count = QString::fromStdString(Format::count(count));
        // Both conditions are needed: the library kind can still be held while another section is
        // shown, and no kind may look selected then.
        row.selected =
            model.section() == Section::library && model.documents().libraryKind() == kind;
        rows.push_back(row);
    }
    return rows;
}

// Both rows are returned even when the lists are empty, so the group keeps its shape. The counts
// are the lengths of the lists the income facet holds now.
std::vector<SidebarFilterRow> sidebarIncomeRows(const AppModel& model) {
    SidebarFilterRow invoices;
    invoices.key = QStringLiteral("invoices");
    invoices.title = sidebarFilterText(L("Issued invoices"));
    invoices.count = QString::fromStdString(
        Format::count(static_cast<std::int64_t>(model.income().invoices().size())));
    invoices.selected = model.section() == Section::invoices;
    SidebarFilterRow payouts;
    payouts.key = QStringLiteral("payouts");
    payouts.title = sidebarFilterText(L("Payouts"));
    payouts.count = QString::fromStdString(
        Format::count(static_cast<std::int64_t>(model.income().payouts().size())));
    payouts.selected = model.section() == Section::payouts;
    return {invoices, payouts};
}

namespace {

// A saved search the business started with, still under its starting name
// in one of the shipped languages, is named in the interface language; one
// the user named or changed keeps its name.
std::string sidebarSearchTitle(const Search::Saved& saved) {
    // Only the first two characters matter: "fr-CA" is looked up as "fr".
    const std::string language = Interface::locale().substr(0, 2);
    for (const Business::StartingSearch& starting : Business::startingSearches()) {
        // The query and the name must both still match. A search saved under its French name shows
        // its Arabic one in an Arabic interface, but once its query is edited it keeps the French
        // name, since it is then the user's own.
        if (saved.query == starting.query &&
            (saved.name == starting.en || saved.name == starting.fr || saved.name == starting.ar)) {
            return std::string(starting.name(language));
        }
    }
    return saved.name;
}

} // namespace

std::vector<SidebarFilterRow> sidebarSearchRows(const AppModel& model) {
    std::vector<SidebarFilterRow> rows;
    for (const Search::Saved& saved : model.documents().savedSearches()) {
        SidebarFilterRow row;
        row.key = QString::fromStdString(saved.id);
        row.title = QString::fromStdString(sidebarSearchTitle(saved));
        row.query = QString::fromStdString(saved.query);
        // Selection goes by the search text, not the id: two saved searches with the same query
        // are marked together, and typing that exact query marks them as well. The count is left
        // empty.
        row.selected =
            model.section() == Section::library && model.documents().search() == row.query;
        rows.push_back(row);
    }
    return rows;
}

void chooseSidebarKind(AppModel& model, const QString& kind) {
    for (const auto& [entry, title] : railKinds()) {
        if (QString::fromUtf8(toRaw(entry)) == kind) {
            // Cleared only after the kind has matched, so an unknown one leaves the current search
            // text alone.
            model.documents().setSearch(QString());
            model.documents().showLibrary(entry);
            return;
        }
    }
}

void chooseSidebarIncome(AppModel& model, const QString& key) {
    // Without this check the choice below would take any unknown key to the payouts.
    if (key != QStringLiteral("invoices") && key != QStringLiteral("payouts")) {
        return;
    }
    model.documents().setSearch(QString());
    model.setSection(key == QStringLiteral("invoices") ? Section::invoices : Section::payouts);
}

void chooseSidebarSearch(AppModel& model, const QString& query) {
    // The text has to be set first, because runSearch is given no query.
    model.documents().setSearch(query);
    model.documents().runSearch();
}

// These signals stand for what the getters read: the section, the kinds and their counts, the
// income lists, the search text and the periods. A getter that begins to read something else needs
// a signal here that covers it, or QML keeps showing the old value.
SidebarFilters::SidebarFilters(QObject* parent)
    : ModelPresenter({&AppModel::sectionChanged, &DocumentsFacet::libraryKindChanged,
                      &AppModel::kindCountsChanged, &IncomeFacet::invoicesChanged,
                      &IncomeFacet::payoutsChanged, &DocumentsFacet::searchChanged,
                      &AppModel::periodsChanged, &AppModel::revisionChanged},
                     parent) {
    // The rows' titles are worded when the rows are made: a change of language makes them again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &SidebarFilters::modelUpdated);
}

// Without a model the groups may open, though their lists are empty; showsPeriods and onLedger
// answer false in that case.
bool SidebarFilters::live() const {
    return !model_ || sidebarFiltersLive(model_->section());
}

bool SidebarFilters::incomeMayOpen() const {
    return !model_ || sidebarIncomeMayOpen(model_->section());
}

bool SidebarFilters::showsPeriods() const {
    return model_ && !model_->periods().empty();
}

bool SidebarFilters::onLedger() const {
    return model_ && model_->section() == Section::ledger;
}

QVariantList SidebarFilters::kinds() const {
    return model_ ? sidebarFilterMaps(sidebarKindRows(*model_)) : QVariantList{};
}

QVariantList SidebarFilters::income() const {
    return model_ ? sidebarFilterMaps(sidebarIncomeRows(*model_)) : QVariantList{};
}

QVariantList SidebarFilters::searches() const {
    return model_ ? sidebarFilterMaps(sidebarSearchRows(*model_)) : QVariantList{};
}

void SidebarFilters::chooseKind(const QString& kind) {
    if (model_) {
        chooseSidebarKind(*model_, kind);
    }
}

void SidebarFilters::chooseIncome(const QString& key) {
    if (model_) {
        chooseSidebarIncome(*model_, key);
    }
}

void SidebarFilters::chooseSearch(const QString& query) {
    if (model_) {
        chooseSidebarSearch(*model_, query);
    }
}

void SidebarFilters::deleteSearch(const QString& id) {
    if (model_) {
        model_->documents().deleteSaved(id);
        // Told here because the constructor's list has no signal for the saved searches
        // themselves. It follows the deletion, since QML reads the searches again in answer.
        Q_EMIT changed();
    }
}

} // namespace rz
