/*
 * Keeps the stored list of rules: reading, saving, switching on and off, deleting and reordering.
 * Reads go through load, which turns rows into parsed rules in priority order, the order in which
 * evaluation lets earlier rules win. Changes run in a write call of their own and address a rule
 * by id. New rules go to the end, and move renumbers the whole list of one business.
 */
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "records/Record.h"
#include "records/RuleRecord.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "store/Store.h"

namespace rz {
namespace {

// The id settles ties between equal priorities, so the order is the same on every read. Both load
// and move depend on it.
std::vector<RuleRecord> rulesOfBusiness(Connection& connection, std::string_view entityID) {
    return Record::fetchAll<RuleRecord>(connection, {.where = "entity_id = ?",
                                                     .arguments = {std::string(entityID)},
                                                     .orderBy = "priority, id"});
}

} // namespace

Rules::Failure::Failure(Case errorCase) : Error("rules failure"), case_(errorCase) {}

std::string Rules::Failure::description() const {
    switch (case_) {
    case Case::nameMissing:
        return L("Give the rule a name.");
    case Case::nothingToDo:
        return L("Add at least one condition and one action.");
    case Case::noBusiness:
        return L("That business isn't there any more.");
    }
    return {};
}

std::vector<Rules::Rule> Rules::all() {
    return store_.writer().read([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        return load(connection, entity ? entity->id : std::string());
    });
}

std::vector<Rules::Rule> Rules::load(Connection& connection, std::string_view entityID) {
    std::vector<Rule> rules;
    for (auto& record : rulesOfBusiness(connection, entityID)) {
        // The try block is inside the loop so that one unreadable rule does not hide the others.
        // Exceptions other than DataCorrupted still end the load.
        try {
            auto when = RuleJSON::readConditionsText(record.whenJson);
            auto then = RuleJSON::readActionsText(record.thenJson);
            // The name is copied into the spec before the record is moved in the next line; the
            // other way round it would be read from a moved-from record.
            RuleSpec spec{record.name, std::move(when), std::move(then)};
            rules.push_back({std::move(record), std::move(spec)});
        } catch (const DataCorrupted&) {
            // A rule that does not read stays in the table but is never
            // evaluated, listed or exported.
        }
    }
    return rules;
}

// Updates the rule with the given id, or creates one when no id is given or no rule has it; a rule
// created this way gets a fresh id. Name, conditions and actions are checked before the store is
// opened for writing.
RuleRecord Rules::save(const RuleSpec& rule, const std::optional<std::string>& id, Instant now) {
    if (RuleText::trimmed(rule.name).empty()) {
        throw Failure(Failure::Case::nameMissing);
    }
    if (rule.when.empty() || rule.then.empty()) {
        throw Failure(Failure::Case::nothingToDo);
    }
    const std::string whenJson = rule.whenJSONText();
    const std::string thenJson = rule.thenJSONText();
    return store_.writer().write([&](Connection& connection) {
        if (id) {
            if (auto existing = Record::fetchOne<RuleRecord>(connection, {*id})) {
                existing->name = rule.name;
                existing->whenJson = whenJson;
                existing->thenJson = thenJson;
                // Naming the three columns keeps an edit from touching the priority and the
                // enabled state. This path returns before the business check, so an existing rule
                // can be edited without an active business.
                Record::update(connection, *existing, {"name", "when_json", "then_json"});
                return *existing;
            }
        }
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure(Failure::Case::noBusiness);
        }
        // The store's highest priority, over every business: new rules go last.
        const auto highest = connection.fetchValue<std::int64_t>("SELECT max(priority) FROM rule");
        // With 40 as the highest priority the new rule gets 50, and in an empty table it gets 10.
        auto created = RuleRecord::create(UUIDv7::make(now), entity->id, rule.name,
                                          highest.value_or(0) + 10, whenJson, thenJson);
        Record::insert(connection, created);
        return created;
    });
}

void Rules::setEnabled(std::string_view id, bool enabled) {
    store_.writer().write([&](Connection& connection) {
        // An id that matches no row changes nothing and raises no error.
        connection.execute("UPDATE rule SET enabled = ? WHERE id = ?",
                           {std::int64_t{enabled ? 1 : 0}, std::string(id)});
    });
}

void Rules::remove(std::string_view id) {
    store_.writer().write([&](Connection& connection) {
        Record::deleteByKey<RuleRecord>(connection, {std::string(id)});
    });
}

// Swaps the rule with the one step places away; the rules between them stay where they are. An
// unknown id or a target beyond either end leaves the list as it was.
void Rules::move(std::string_view id, std::int64_t step) {
    store_.writer().write([&](Connection& connection) {
        const auto rule = Record::fetchOne<RuleRecord>(connection, {std::string(id)});
        if (!rule) {
            return;
        }
        // Uses the rule's own business, not the active one. The rule was read on the same
        // connection just before, so the search below finds it.
        auto list = rulesOfBusiness(connection, rule->entityId);
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const RuleRecord& r) { return r.id == rule->id; });
        const auto i = static_cast<std::int64_t>(found - list.begin());
        const std::int64_t j = i + step;
        if (j < 0 || j >= static_cast<std::int64_t>(list.size())) {
            return;
        }
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        // Every row is renumbered by position, not just the two swapped, so equal priorities are
        // separated as well. Moving C by -1 in A 10, B 20, C 30 gives A 10, C 20, B 30.
        for (std::size_t position = 0; position < list.size(); ++position) {
            list[position].priority = 10 * static_cast<std::int64_t>(position + 1);
            Record::update(connection, list[position], {"priority"});
        }
    });
}

} // namespace rz
