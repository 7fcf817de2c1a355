#include "Documents/SearchChips.h"

#include "Detail/DetailFieldsTexts.h"
#include "Documents/DocumentsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "records/VATTreatment.h"
#include "rules/RuleText.h"

#include <algorithm>

namespace rz {

namespace {

QString chipText(const std::string& text) {
    return QString::fromStdString(text);
}

bool holdsValue(const std::vector<std::string>& values, const std::string& value) {
    return std::any_of(values.begin(), values.end(), [&](const std::string& held) {
        return RuleText::sameIgnoringCase(held, value);
    });
}

} // namespace

QString filterValueTitle(const std::string& key, const std::string& value) {
    // The line keeps the query language's word; the menu shows what it means.
    if (key == "kind") {
        if (const auto kind = fromRaw<DocumentRecord::Kind>(value)) {
            return chipText(Format::kind(*kind));
        }
    } else if (key == "vat") {
        if (const auto treatment = fromRaw<VATTreatment>(value)) {
            return chipText(detail_fields::treatmentTitle(*treatment));
        }
    }
    return chipText(value);
}

SearchFilterChipsModel::SearchFilterChipsModel(QObject* parent)
    : ModelPresenter({&DocumentsFacet::searchFiltersChanged,
                      &DocumentsFacet::addFilterRequestChanged, &AppModel::categoriesChanged,
                      &AppModel::entityChanged},
                     parent) {}

QVariantList SearchFilterChipsModel::chips() const {
    QVariantList result;
    if (!model_) {
        return result;
    }
    const auto& filters = model_->documents().searchFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        result << QVariantMap{{QStringLiteral("index"), static_cast<int>(i)},
                              {QStringLiteral("words"), chipText(filters[i].words)},
                              {QStringLiteral("negated"), filters[i].negated}};
    }
    return result;
}

qint64 SearchFilterChipsModel::request() const {
    return model_ ? model_->documents().addFilterRequest() : 0;
}

QVariantMap SearchFilterChipsModel::chipMenu(int index) const {
    if (!model_ || index < 0 ||
        static_cast<std::size_t>(index) >= model_->documents().searchFilters().size()) {
        return {};
    }
    const auto& filter = model_->documents().searchFilters()[static_cast<std::size_t>(index)];
    QVariantList values;
    const auto& choices = SearchQuery::catalog();
    const auto choice = std::find_if(choices.begin(), choices.end(),
                                     [&](const SearchQuery::Choice& c) { return c.key == filter.key; });
    if (choice != choices.end()) {
        for (const auto& value : model_->documents().filterValues(*choice)) {
            values << QVariantMap{{QStringLiteral("value"), chipText(value)},
                                  {QStringLiteral("title"), filterValueTitle(filter.key, value)},
                                  {QStringLiteral("checked"), holdsValue(filter.values, value)}};
        }
    }
    return {{QStringLiteral("values"), values},
            {QStringLiteral("negate"),
             chipText(filter.negated ? L("Keep only these") : L("Leave these out"))}};
}

void SearchFilterChipsModel::choose(int index, const QString& value) {
    if (model_ && index >= 0 &&
        static_cast<std::size_t>(index) < model_->documents().searchFilters().size()) {
        // A copy: the search that follows replaces the model's filters.
        const auto filter = model_->documents().searchFilters()[static_cast<std::size_t>(index)];
        model_->documents().chooseFilterValue(filter, value.toStdString());
    }
}

void SearchFilterChipsModel::toggle(int index) {
    if (model_ && index >= 0 &&
        static_cast<std::size_t>(index) < model_->documents().searchFilters().size()) {
        const auto filter = model_->documents().searchFilters()[static_cast<std::size_t>(index)];
        model_->documents().toggleFilterNegation(filter);
    }
}

void SearchFilterChipsModel::remove(int index) {
    if (model_ && index >= 0 &&
        static_cast<std::size_t>(index) < model_->documents().searchFilters().size()) {
        const auto filter = model_->documents().searchFilters()[static_cast<std::size_t>(index)];
        model_->documents().removeFilter(filter);
    }
}

QVariantList SearchFilterChipsModel::addMenu() const {
    QVariantList fields;
    if (!model_) {
        return fields;
    }
    const int fiscalStart =
        model_->entity() ? static_cast<int>(model_->entity()->fiscalYearStartMonth) : 1;
    // The line as typed, searched or not: its plain filters tick their values.
    const auto typed = SearchQuery::parse(model_->documents().search().toStdString(),
                                          model_->today(), fiscalStart);
    for (const auto& choice : SearchQuery::catalog()) {
        std::vector<std::string> held;
        for (const auto& filter : typed.filters) {
            if (filter.key == choice.key && !filter.negated) {
                held.insert(held.end(), filter.values.begin(), filter.values.end());
            }
        }
        QVariantList values;
        for (const auto& value : model_->documents().filterValues(choice)) {
            values << QVariantMap{{QStringLiteral("value"), chipText(value)},
                                  {QStringLiteral("title"), filterValueTitle(choice.key, value)},
                                  {QStringLiteral("checked"), holdsValue(held, value)}};
        }
        const bool custom = !values.isEmpty() && (choice.key == "currency" ||
                                                  choice.key == "category" || choice.key == "date");
        fields << QVariantMap{{QStringLiteral("key"), chipText(choice.key)},
                              {QStringLiteral("title"), chipText(choice.key + ":")},
                              {QStringLiteral("custom"), custom},
                              {QStringLiteral("customTitle"), chipText(choice.key + ": …")},
                              {QStringLiteral("values"), values}};
    }
    return fields;
}

void SearchFilterChipsModel::add(const QString& key, const QString& value) {
    if (model_) {
        model_->documents().addFilter(key.toStdString(), value.toStdString());
    }
}

void SearchFilterChipsModel::addBare(const QString& key) {
    if (model_) {
        model_->documents().addFilter(key.toStdString(), std::nullopt);
    }
}

} // namespace rz
