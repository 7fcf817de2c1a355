/*
 * Keeps each business's category list in the `category` table and logs changes to it as events.
 * The public operations open a write through the store, read their rows through the shared helpers
 * and throw a `Failure` when a name or category is refused. `add` and `move` both work on the list
 * as `categoriesOf` orders it, so a position there and the stored `sort_order` have to agree once
 * they finish. A request that changes nothing returns before the update and the event.
 */
#include "ledger/Categories.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Business.h"
#include "store/Store.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// Full Unicode case folding, not lower-casing byte by byte: "STRASSE" and "Straße" count as the
// same name, as do "ÉTUDES" and "études".
bool sameCategoryName(const std::string& a, const std::string& b) {
    return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b),
                                                       U_FOLD_CASE_DEFAULT) == 0;
}

// Archived categories are included, which is why their names stay taken and why they hold a place
// when the list is renumbered. Rows that share a `sort_order` fall back to name order, so
// positions don't depend on how the database returns them.
std::vector<CategoryRecord> categoriesOf(const std::string& entityId, Connection& connection) {
    return Record::fetchAll<CategoryRecord>(
        connection,
        {.where = "entity_id = ?", .arguments = {entityId}, .orderBy = "sort_order, name"});
}

// Where a kind stands in the list: expenses, income, then the others.
int kindRank(CategoryRecord::Kind kind) {
    switch (kind) {
    case CategoryRecord::Kind::expense:
        return 0;
    case CategoryRecord::Kind::income:
        return 1;
    case CategoryRecord::Kind::neutral:
        break;
    }
    return 2;
}

// The name to store: trimmed, present, and not the name of another category
// of the business (`leavingOut`, when renaming).
std::string validatedName(std::string_view name, const std::string& entityId,
                          const std::optional<std::string>& leavingOut, Connection& connection) {
    std::string trimmed = Business::trimmed(name);
    if (trimmed.empty()) {
        throw Categories::Failure::nameMissing();
    }
    // With `leavingOut` empty, as when adding, the comparison of an id with an empty optional is
    // true for every row, so the whole list is checked. When renaming, the category skips itself,
    // which lets "travel" become "Travel".
    for (const auto& category : categoriesOf(entityId, connection)) {
        if (category.id != leavingOut && sameCategoryName(category.name, trimmed)) {
            throw Categories::Failure::nameTaken(trimmed);
        }
    }
    return trimmed;
}

// Fetches by id alone, without looking at the active business; callers take the business from the
// row's own `entityId`.
CategoryRecord categoryToChange(std::string_view categoryId, Connection& connection) {
    auto category = Record::fetchOne<CategoryRecord>(connection, {std::string(categoryId)});
    if (!category) {
        throw Categories::Failure::notFound();
    }
    return *category;
}

void appendCategoryEvent(const std::string& entityId, std::string summary, Connection& connection,
                         Instant now) {
    Record::insert(connection,
                   EventRecord{UUIDv7::make(now), entityId, std::nullopt, now,
                               EventRecord::Kind::edited, std::move(summary), std::nullopt});
}

} // namespace

std::string Categories::Failure::description() const {
    switch (case_) {
    case Case::nameMissing:
        return L("Give the category a name.");
    case Case::nameTaken:
        return L("You already have a category called “%@”.", {name_});
    case Case::notFound:
        return L("That category isn't there any more.");
    }
    return {};
}

CategoryRecord Categories::add(std::string_view name, CategoryRecord::Kind kind, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure::notFound();
        }
        // Uses the same connection as the insert below, so the name check and the new row belong
        // to one write.
        const std::string kept = validatedName(name, entity->id, std::nullopt, connection);
        const auto last = connection.fetchValue<std::int64_t>(
            "SELECT max(sort_order) FROM category WHERE entity_id = ?", {entity->id});
        // The order given here, one past the highest or 1 for a first category, stands when the
        // new row belongs at the end. The block below replaces it when other rows have to follow.
        CategoryRecord category{UUIDv7::make(now), entity->id,           kept, std::nullopt, kind,
                                std::nullopt,      last.value_or(0) + 1, false};
        // The list keeps its kinds together, expenses first, then income,
        // then the others: a new expense goes after the last expense, not
        // under the income rows, and those after it move down by one.
        auto list = categoriesOf(entity->id, connection);
        // Searches from the back for the last entry that ranks no later than the new kind. The
        // distance to `rend()` is the index just past that entry, or 0 when every entry ranks
        // later or the list is empty.
        const auto after = std::find_if(list.rbegin(), list.rend(), [kind](const auto& other) {
            return kindRank(other.kind) <= kindRank(kind);
        });
        const auto at = static_cast<std::size_t>(list.rend() - after);
        if (at < list.size()) {
            // In front of the whole list there is no predecessor to count from, so the new row
            // takes 1, or the first row's own order if that is lower, as after `move`, which
            // numbers from 0.
            category.sortOrder = at == 0 ? std::min<std::int64_t>(list.front().sortOrder, 1)
                                         : list[at - 1].sortOrder + 1;
            // Pushes later rows down only as far as needed. With expenses at 1 and 2 and income at
            // 3 and 4, a new expense takes 3 and the income rows become 4 and 5. Had the income
            // rows stood at 10 and 11, the gap would absorb the new row and neither would be
            // written.
            std::int64_t next = category.sortOrder + 1;
            for (std::size_t later = at; later < list.size(); ++later) {
                if (list[later].sortOrder < next) {
                    list[later].sortOrder = next;
                    Record::update(connection, list[later], {"sort_order"});
                }
                next = list[later].sortOrder + 1;
            }
        }
        Record::insert(connection, category);
        appendCategoryEvent(entity->id, "Category " + kept + " added", connection, now);
        return category;
    });
}

void Categories::rename(std::string_view categoryId, std::string_view name, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto category = categoryToChange(categoryId, connection);
        const std::string kept = validatedName(name, category.entityId, category.id, connection);
        // An exact comparison, unlike the one for taken names: a change of case alone is still
        // stored and logged, while a name that differs only in the white space trimmed from its
        // ends is not.
        if (kept == category.name) {
            return;
        }
        // Kept for the event, since the record is overwritten before the summary is built.
        const std::string old = category.name;
        category.name = kept;
        Record::update(connection, category, {"name"});
        appendCategoryEvent(category.entityId, "Category " + old + " renamed to " + kept,
                            connection, now);
    });
}

void Categories::setCode(std::string_view categoryId, std::string_view code, Instant now) {
    store_.writer().write(
        [&](Connection& connection) { setCode(categoryId, code, now, connection); });
}

void Categories::setCode(std::string_view categoryId, std::string_view code, Instant now,
                         Connection& connection) {
    auto category = categoryToChange(categoryId, connection);
    const std::string kept = Business::trimmed(code);
    // An empty code becomes an absent one before the comparison, so clearing a code that was never
    // set writes no row and no event.
    const std::optional<std::string> newCode = kept.empty() ? std::nullopt : std::optional(kept);
    if (newCode == category.accountantCode) {
        return;
    }
    category.accountantCode = newCode;
    Record::update(connection, category, {"accountant_code"});
    appendCategoryEvent(category.entityId,
                        "Accountant code for " + category.name + " set to " +
                            newCode.value_or("none"),
                        connection, now);
}

void Categories::setArchived(std::string_view categoryId, bool archived, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto category = categoryToChange(categoryId, connection);
        if (category.archived == archived) {
            return;
        }
        category.archived = archived;
        Record::update(connection, category, {"archived"});
        appendCategoryEvent(category.entityId,
                            "Category " + category.name + (archived ? " archived" : " restored"),
                            connection, now);
    });
}

void Categories::move(std::string_view categoryId, std::int64_t offset) {
    store_.writer().write([&](Connection& connection) {
        const auto category = categoryToChange(categoryId, connection);
        auto list = categoriesOf(category.entityId, connection);
        const auto here = std::find_if(list.begin(), list.end(),
                                       [&](const auto& entry) { return entry.id == category.id; });
        if (here == list.end()) {
            return;
        }
        const auto position = static_cast<std::int64_t>(here - list.begin());
        std::int64_t target = 0;
        // The checked addition comes first because a huge `offset` would overflow a signed
        // integer, which is undefined behaviour, before the range test could reject it.
        if (__builtin_add_overflow(position, offset, &target) || target < 0 ||
            target >= static_cast<std::int64_t>(list.size())) {
            return;
        }
        // The two entries trade places and those between them stay: in A, B, C, D, moving A by 2
        // gives C, B, A, D.
        std::swap(list[static_cast<std::size_t>(position)], list[static_cast<std::size_t>(target)]);
        // Renumbers the whole list from 0, which also removes gaps and ties that a mere exchange
        // of two orders would leave. Rows that already hold their place are not written.
        for (std::size_t place = 0; place < list.size(); ++place) {
            if (list[place].sortOrder != static_cast<std::int64_t>(place)) {
                list[place].sortOrder = static_cast<std::int64_t>(place);
                Record::update(connection, list[place], {"sort_order"});
            }
        }
    });
}

} // namespace rz
