/*
 * Brings a decoded rules file into the active business: categories first, then vendors, then
 * rules, inside one write call that ends with an event row. The order matters because vendors look
 * up their default category among the rows the category step has just stored. A category or vendor
 * already present is completed rather than duplicated, and a rule already present is skipped.
 * Where the store and the file disagree on a code or a vendor default, the stored value stays
 * unless its key is in useFile.
 */
#include "core/UUIDv7.h"
#include "records/CategoryRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/RuleRecord.h"
#include "records/VendorRecord.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "rules/RulesTransfer.h"
#include "rules/VendorDomains.h"
#include "store/Store.h"

namespace rz {
namespace {

// The first category of the working list with that name (by RulesTransfer::same).
CategoryRecord* workingCategory(std::vector<CategoryRecord>& working,
                                const std::optional<std::string>& name) {
    // An absent name finds nothing, which lets callers pass an optional parent or default category
    // straight in. The result points into the vector and holds only until the vector next grows.
    if (!name) {
        return nullptr;
    }
    for (auto& category : working) {
        if (RulesTransfer::same(category.name, *name)) {
            return &category;
        }
    }
    return nullptr;
}

// Whether an existing category takes the file's accountant code.
bool takesFileCode(const std::optional<std::string>& existing, const std::string& fileCode,
                   bool fileWins) {
    if (!existing) {
        return true;
    }
    // A stored code made of blanks gives way without any choice by the user, whereas a real one
    // such as 400 yields to the file's 410 only when fileWins is set. The inequality spares an
    // update that would change nothing.
    if (!RulesTransfer::nonBlank(existing)) {
        return *existing != fileCode;
    }
    return fileWins && *existing != fileCode;
}

// Adds the file's unknown categories and fills in accountant codes on known ones. The return value
// counts inserted rows, not codes filled in or replaced. Every new row joins the working list, so
// a second entry of the same name in the file meets the first as an existing category instead of
// inserting a twin.
std::int64_t importCategories(const RulesFile& file, const std::string& entityID,
                              const std::set<std::string>& useFile, Instant now,
                              Connection& connection) {
    auto working = Record::fetchAll<CategoryRecord>(
        connection, {.where = "entity_id = ?", .arguments = {entityID}, .orderBy = "rowid"});
    // New categories are numbered after the highest sort order in use, or after 0 when there is
    // none. With a maximum of 7, the entry at index 2 of the file gets 7 + 2 + 1 = 10. Entries
    // that already exist leave gaps in the numbering.
    const std::int64_t base =
        connection
            .fetchValue<std::int64_t>("SELECT max(sort_order) FROM category WHERE entity_id = ?",
                                      {entityID})
            .value_or(0);
    // Parents before children, so a child listed before its parent finds it;
    // each keeps the sort order of its place in the file.
    std::vector<std::size_t> order(file.categories.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Compares only whether a parent is named, which makes two groups, and the stable sort keeps
    // the file order inside each. Taxi (parent Travel), Travel, Meals gives the order 1, 2, 0.
    // Indices are sorted instead of entries so that the place in the file stays known.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return !file.categories[a].parent && file.categories[b].parent;
    });

    std::int64_t created = 0;
    for (const std::size_t position : order) {
        const auto& incoming = file.categories[position];
        if (CategoryRecord* existing = workingCategory(working, incoming.name)) {
            // Without a code in the file there is nothing to bring to an existing category; its
            // kind and parent are left as stored. This check is also what allows
            // incoming.accountantCode to be dereferenced below.
            if (!RulesTransfer::nonBlank(incoming.accountantCode)) {
                continue;
            }
            // The key has to be built the same way as in RulesTransfer::plan, or the user's choice
            // is not found. A name of Travel with spaces around it gives category:travel.
            const bool fileWins = useFile.contains(
                "category:" + RuleText::lowerCased(RuleText::trimmed(incoming.name)));
            if (takesFileCode(existing->accountantCode, *incoming.accountantCode, fileWins)) {
                // Changing the entry in the working list as well as the row lets a repeated entry
                // later in the file compare against the new code.
                existing->accountantCode = incoming.accountantCode;
                Record::update(connection, *existing, {"accountant_code"});
            }
            continue;
        }
        // The pointer refers into working, so the parent's id must be copied before the push_back
        // below, which may move the elements. A parent name that is not found leaves the category
        // without a parent.
        const CategoryRecord* parent = workingCategory(working, incoming.parent);
        CategoryRecord category{UUIDv7::make(now),
                                entityID,
                                incoming.name,
                                parent ? std::optional(parent->id) : std::nullopt,
                                incoming.kind,
                                RulesTransfer::nonBlank(incoming.accountantCode),
                                base + static_cast<std::int64_t>(position) + 1,
                                false};
        Record::insert(connection, category);
        working.push_back(std::move(category));
        ++created;
    }
    return created;
}

// Adds what the vendor lacks: aliases, email domains and identifiers. It works by id on the stored
// row, which must therefore exist before the call.
void completeVendor(const std::string& vendorID, const RulesFile::Vendor& incoming,
                    Connection& connection) {
    for (const auto& alias : incoming.aliases) {
        if (!alias.empty()) {
            // OR IGNORE makes SQLite skip a row that would break a uniqueness constraint instead
            // of failing the whole import.
            connection.execute("INSERT OR IGNORE INTO vendor_alias (vendor_id, alias, source) "
                               "VALUES (?, ?, 'user')",
                               {vendorID, alias});
        }
    }
    auto domains = VendorDomains::read(connection.fetchValue<std::string>(
        "SELECT email_domains_json FROM vendor WHERE id = ?", {vendorID}));
    bool appended = false;
    for (const auto& domain : incoming.emailDomains) {
        // Stored domains keep their place and new ones follow, compared exactly. With a.example
        // stored and a.example, b.example in the file, the result is a.example, b.example. If
        // nothing is new, the column is not written.
        if (std::find(domains.begin(), domains.end(), domain) == domains.end()) {
            domains.push_back(domain);
            appended = true;
        }
    }
    if (appended) {
        connection.execute("UPDATE vendor SET email_domains_json = ? WHERE id = ?",
                           {VendorDomains::write(domains), vendorID});
    }
    // Identifiers the vendor already has are never replaced.
    if (const auto vatNumber = RulesTransfer::nonBlank(incoming.vatNumber)) {
        // The NULL test sits in the statement itself, so a stored number stays whatever useFile
        // holds. The IBAN below follows the same rule.
        connection.execute("UPDATE vendor SET vat_number = ? WHERE id = ? AND vat_number IS NULL",
                           {*vatNumber, vendorID});
    }
    if (const auto iban = RulesTransfer::nonBlank(incoming.iban)) {
        connection.execute("UPDATE vendor SET iban = ? WHERE id = ? AND iban IS NULL",
                           {*iban, vendorID});
    }
}

std::int64_t importVendors(const RulesFile& file, const std::string& entityID,
                           const std::set<std::string>& useFile, Instant now,
                           Connection& connection) {
    // Read after importCategories has run on the same connection, so categories that came with the
    // file can serve as defaults here.
    auto working = Record::fetchAll<CategoryRecord>(
        connection, {.where = "entity_id = ?", .arguments = {entityID}, .orderBy = "rowid"});
    std::int64_t created = 0;
    for (const auto& incoming : file.vendors) {
        const std::string key = VendorRecord::normalize(incoming.name);
        // Queried anew for each entry rather than once before the loop, so vendors inserted
        // earlier in the loop are visible to later entries.
        auto vendor = Record::fetchFirst<VendorRecord>(
            connection, {.where = "entity_id = ? AND normalized_name = ?",
                         .arguments = {entityID, key},
                         .orderBy = "rowid"});
        const CategoryRecord* category = workingCategory(working, incoming.defaultCategory);
        if (!vendor) {
            // The file's trust is not taken over: a new vendor starts with
            // auto-approval off.
            vendor = VendorRecord::create(UUIDv7::make(now), entityID, incoming.name, std::nullopt,
                                          category ? std::optional(category->id) : std::nullopt,
                                          incoming.defaultVatTreatment);
            Record::insert(connection, *vendor);
            ++created;
        } else {
            // A default that is not set is filled without asking; one that is set changes only if
            // the user chose the file for this vendor. One key covers both the category and the
            // VAT treatment. A category name that is not found leaves the stored default alone.
            const bool fileWins = useFile.contains("vendor:" + key);
            if (category && (!vendor->defaultCategoryId || fileWins)) {
                vendor->defaultCategoryId = category->id;
            }
            if (incoming.defaultVatTreatment && (!vendor->defaultVatTreatment || fileWins)) {
                vendor->defaultVatTreatment = incoming.defaultVatTreatment;
            }
            Record::update(connection, *vendor);
        }
        // Comes after the insert, because the UPDATE statements inside would match no row for a
        // vendor not yet stored.
        completeVendor(vendor->id, incoming, connection);
    }
    return created;
}

// Appends unknown rules behind the business's own, so the existing ones still come first where
// Rules::evaluate lets the first match decide. A rule is known when name, conditions and actions
// all agree; priority and enabled state play no part. One with a known name but other content is
// added beside the stored rule.
std::int64_t importRules(const RulesFile& file, const std::string& entityID, Instant now,
                         Connection& connection) {
    const auto loaded = Rules::load(connection, entityID);
    // Asked of the table and not of the loaded list, because Rules::load leaves out rows it cannot
    // read and those hold priorities too.
    std::int64_t priority =
        connection
            .fetchValue<std::int64_t>("SELECT max(priority) FROM rule WHERE entity_id = ?",
                                      {entityID})
            .value_or(0);
    auto ordered = file.rules;
    // The file's priorities give only the order. With 30 as the highest stored priority, new rules
    // with 5, 5 and 20 in the file become 40, 50 and 60, the two equal ones in file order.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const RulesFile::Rule& a, const RulesFile::Rule& b) { return a.priority < b.priority; });
    std::int64_t created = 0;
    for (const auto& incoming : ordered) {
        const bool known = std::any_of(loaded.begin(), loaded.end(), [&](const Rules::Rule& r) {
            return RulesTransfer::same(incoming.name, r.spec.name) &&
                   incoming.when == r.spec.when && incoming.then == r.spec.then;
        });
        if (known) {
            continue;
        }
        priority += 10;
        const RuleSpec spec{incoming.name, incoming.when, incoming.then};
        auto rule = RuleRecord::create(UUIDv7::make(now), entityID, incoming.name, priority,
                                       spec.whenJSONText(), spec.thenJSONText());
        // The file's state is carried over before the insert, so a rule switched off there arrives
        // switched off.
        rule.enabled = incoming.enabled;
        Record::insert(connection, rule);
        ++created;
    }
    return created;
}

} // namespace

// Works out again what is new from the store as it is now; of the plan, only the decoded file is
// used. The business is checked before the first step, so without one nothing is written.
RulesTransfer::Result RulesTransfer::apply(const Plan& plan, const std::set<std::string>& useFile,
                                           Instant now) {
    return store_.writer().write([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure(Failure::Case::noBusiness);
        }
        Result result;
        result.categories = importCategories(plan.file, entity->id, useFile, now, connection);
        result.vendors = importVendors(plan.file, entity->id, useFile, now, connection);
        result.rules = importRules(plan.file, entity->id, now, connection);
        const std::string summary = "Rules file imported: " + std::to_string(result.categories) +
                                    " categories, " + std::to_string(result.vendors) +
                                    " vendors, " + std::to_string(result.rules) + " rules added";
        // The counts in the summary are inserted rows; entries that were merely completed do not
        // show in them.
        Record::insert(connection, EventRecord{UUIDv7::make(now), entity->id, std::nullopt, now,
                                               EventRecord::Kind::edited, summary, std::nullopt});
        return result;
    });
}

} // namespace rz
