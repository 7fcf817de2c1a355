/*
 * Edits the search through its filters. The search text is the one place the filters are kept:
 * each change has SearchQuery build a new text, which is set as the search and run at once. The
 * exception is a filter added without a value, which moves the focus to the field so that the
 * value can be typed. filterValues supplies the values on offer for a filter.
 */
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"
#include "rules/RuleText.h"

#include <algorithm>

namespace rz {

namespace {

int fiscalStartOf(const std::optional<EntityRecord>& entity) {
    return entity ? static_cast<int>(entity->fiscalYearStartMonth) : 1;
}

// Null for a key the catalog does not list; chooseFilterValue then treats the filter as one that
// holds a single value.
const SearchQuery::Choice* catalogChoice(std::string_view key) {
    const auto& choices = SearchQuery::catalog();
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const SearchQuery::Choice& c) { return c.key == key; });
    return found == choices.end() ? nullptr : &*found;
}

} // namespace

// Currencies are those found on the current entity's documents, categories are the model's without
// the archived ones, and any other key uses the values the choice itself carries.
std::vector<std::string> DocumentsFacet::filterValues(const SearchQuery::Choice& choice) {
    if (choice.key == "currency") {
        if (!model().store() || !model().entity()) {
            return {};
        }
        try {
            return model().store()->writer().read([&](Connection& db) {
                std::vector<std::string> codes;
                for (const auto& row :
                     db.fetchAll("SELECT DISTINCT currency FROM document WHERE entity_id = ? AND "
                                 "currency IS NOT NULL ORDER BY currency",
                                 {model().entity()->id})) {
                    codes.push_back(row.get<std::string>(0));
                }
                return codes;
            });
        } catch (const std::exception&) {
            // The field then offers no values; the user can still type one.
            return {};
        }
    }
    if (choice.key == "category") {
        std::vector<std::string> names;
        for (const auto& category : model().categories()) {
            if (!category.archived) {
                names.push_back(category.name);
            }
        }
        return names;
    }
    return choice.values;
}

void DocumentsFacet::addFilter(const std::string& key, const std::optional<std::string>& value) {
    const auto text = SearchQuery::adding(key, value, search_.toStdString(), model().today(),
                                          fiscalStartOf(model().entity()));
    setSearch(QString::fromStdString(text));
    if (value) {
        runSearch();
    } else {
        // Raised by one rather than set to a fixed value, so that two requests in a row still
        // differ from each other.
        setFocusSearchRequest(focusSearchRequest_ + 1);
    }
}

// Toggles a value in a list filter and replaces the value in any other. With a list holding Travel
// and Meals, choosing "travel" leaves Meals, as case is ignored, and choosing Rent gives all
// three.
void DocumentsFacet::chooseFilterValue(const SearchQuery::Filter& filter,
                                       const std::string& value) {
    const auto* choice = catalogChoice(filter.key);
    std::vector<std::string> values;
    if (choice && choice->list) {
        const bool held =
            std::any_of(filter.values.begin(), filter.values.end(),
                        [&](const std::string& v) { return RuleText::sameIgnoringCase(v, value); });
        if (held) {
            std::copy_if(
                filter.values.begin(), filter.values.end(), std::back_inserter(values),
                [&](const std::string& v) { return !RuleText::sameIgnoringCase(v, value); });
        } else {
            values = filter.values;
            values.push_back(value);
        }
    } else {
        values = {value};
    }
    // Taking the last value out of a list leaves no token, which removes the filter from the text
    // just as removeFilter does. The negation is carried over, so a negated filter stays negated
    // when its values change.
    const std::optional<std::string> token =
        values.empty() ? std::nullopt
                       : std::optional(SearchQuery::token(filter.key, values, filter.negated));
    setSearch(QString::fromStdString(SearchQuery::replacing(filter, token, search_.toStdString())));
    runSearch();
}

void DocumentsFacet::toggleFilterNegation(const SearchQuery::Filter& filter) {
    setSearch(QString::fromStdString(SearchQuery::togglingNegation(filter, search_.toStdString())));
    runSearch();
}

void DocumentsFacet::removeFilter(const SearchQuery::Filter& filter) {
    setSearch(QString::fromStdString(
        SearchQuery::replacing(filter, std::nullopt, search_.toStdString())));
    runSearch();
}

} // namespace rz
