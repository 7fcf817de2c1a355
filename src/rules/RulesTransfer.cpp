/*
 * Writes a business's categories, vendors and rules to a file, reads such a file back and compares
 * it with the store before anything is imported. plan decodes the bytes through read and sorts the
 * entries into new ones, known rules and conflicts, without writing. Each conflict has a key; the
 * keys for which the user prefers the file go to apply together with the plan. Name matching and
 * key building here must therefore agree with what apply does.
 */
#include "rules/RulesTransfer.h"

#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "records/CategoryRecord.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "rules/VendorDomains.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace {

std::map<std::string, std::string> categoryNames(const std::vector<CategoryRecord>& categories) {
    std::map<std::string, std::string> names;
    for (const auto& category : categories) {
        names.emplace(category.id, category.name);
    }
    return names;
}

// An id that is not in the map gives no name, just like an absent id. A reference to a category
// outside the list is thus dropped instead of showing up as a bare id.
std::optional<std::string> nameOf(const std::map<std::string, std::string>& names,
                                  const std::optional<std::string>& id) {
    if (!id) {
        return std::nullopt;
    }
    const auto found = names.find(*id);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

// The treatment as the rule summaries name it, in the interface language.
std::string treatmentLabel(VATTreatment treatment) {
    return Duplicates::treatmentName(treatment);
}

// Gives both values as one list, the single one that is present, or an empty text when there is
// neither.
std::string joinedPresent(const std::optional<std::string>& first,
                          const std::optional<std::string>& second) {
    if (first && second) {
        return L("%@, %@", {*first, *second}, "Joins two parts of a list.");
    }
    return first ? *first : second.value_or("");
}

std::string categoryConflictText(const CategoryRecord& here, const std::string& hereCode,
                                 const std::string& fileCode) {
    return L("Category “%@” exists with code %@; the file says %@.",
             {here.name, hereCode, fileCode});
}

// A conflict needs a value on both sides that differs. If the store has no default, importVendors
// fills it without asking, and if the file has none, the stored one stays; neither case is
// reported.
std::optional<RulesTransfer::Conflict>
vendorConflict(const VendorRecord& here, const RulesFile::Vendor& incoming,
               const std::map<std::string, std::string>& names) {
    const auto hereCategory = nameOf(names, here.defaultCategoryId);
    const bool categoryDiffers = incoming.defaultCategory && hereCategory &&
                                 !RulesTransfer::same(*incoming.defaultCategory, *hereCategory);
    const bool treatmentDiffers = incoming.defaultVatTreatment && here.defaultVatTreatment &&
                                  *incoming.defaultVatTreatment != *here.defaultVatTreatment;
    if (!categoryDiffers && !treatmentDiffers) {
        return std::nullopt;
    }
    const auto label = [](const std::optional<VATTreatment>& treatment) {
        return treatment ? std::optional(treatmentLabel(*treatment)) : std::nullopt;
    };
    // The text shows both defaults of each side even when just one differs, because a single
    // choice decides on both. Software with one treatment here and Travel with the same in the
    // file is reported with the treatment on both sides.
    const std::string yours = joinedPresent(hereCategory, label(here.defaultVatTreatment));
    const std::string theirs =
        joinedPresent(incoming.defaultCategory, label(incoming.defaultVatTreatment));
    // normalizedName is also what importVendors looks up, so the key matches there even if the
    // file spells the vendor differently.
    return RulesTransfer::Conflict{"vendor:" + here.normalizedName,
                                   L("%@ goes to %@ here; the file says %@.",
                                     {here.name, yours, theirs},
                                     "A vendor; its defaults here; the file's")};
}

// Leaves out priority and enabled state, so a rule that was merely moved or switched off here is
// still recognised. importRules makes the same comparison, and the two must stay alike.
bool sameRule(const RulesFile::Rule& incoming, const RuleSpec& here) {
    return RulesTransfer::same(incoming.name, here.name) && incoming.when == here.when &&
           incoming.then == here.then;
}

} // namespace

RulesTransfer::Failure::Failure(Case errorCase) : Error("rules file failure"), case_(errorCase) {}

std::string RulesTransfer::Failure::description() const {
    switch (case_) {
    case Case::newerVersion:
        return L("This rules file was made by a newer Rizozazez Zudur. Update to import it.");
    case Case::unreadable:
        return L("This isn't a Rizozazez Zudur rules file.");
    case Case::empty:
        return L("Nothing to import in this file.");
    case Case::noBusiness:
        return L("That business isn't there any more.");
    }
    return {};
}

// The one test for equal names in both planning and import: outer spaces and letter case do not
// count.
bool RulesTransfer::same(std::string_view a, std::string_view b) {
    return RuleText::sameIgnoringCase(RuleText::trimmed(a), RuleText::trimmed(b));
}

// Blank text is treated as absent. Other text comes back as it was, outer spaces included, so a
// caller that compares two results compares them untrimmed.
std::optional<std::string> RulesTransfer::nonBlank(const std::optional<std::string>& text) {
    if (!text || RuleText::trimmed(*text).empty()) {
        return std::nullopt;
    }
    return text;
}

// Everything is collected in one read call. Without an active business it throws instead of
// producing an empty file.
std::string RulesTransfer::exportFile(bool includeIdentifiers, Instant now) {
    return store_.writer().read([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure(Failure::Case::noBusiness);
        }
        RulesFile file;
        file.exportedAt = DatabaseTimestamp::recordText(now);

        const auto categories = Record::fetchAll<CategoryRecord>(
            connection,
            {.where = "entity_id = ?", .arguments = {entity->id}, .orderBy = "sort_order, name"});
        const auto names = categoryNames(categories);
        for (const auto& category : categories) {
            // Parents and default categories are written as names, since ids belong to this store
            // and a receiving one has its own.
            file.categories.push_back({category.name, category.kind,
                                       nameOf(names, category.parentId), category.accountantCode});
        }

        // The numbers passed to row.get below follow the column order of this SELECT, so a column
        // added in the middle shifts those after it.
        connection.forEachRow(
            "SELECT id, name, default_category_id, default_vat_treatment, auto_approve, "
            "email_domains_json, vat_number, iban\n"
            "FROM vendor WHERE entity_id = ? ORDER BY name",
            {entity->id}, [&](const Row& row) {
                RulesFile::Vendor vendor;
                const auto id = row.get<std::string>(0);
                vendor.name = row.get<std::string>(1);
                connection.forEachRow(
                    "SELECT alias FROM vendor_alias WHERE vendor_id = ? ORDER BY alias", {id},
                    [&](const Row& alias) { vendor.aliases.push_back(alias.get<std::string>(0)); });
                vendor.defaultCategory = nameOf(names, row.get<std::optional<std::string>>(2));
                if (const auto treatment = row.get<std::optional<std::string>>(3)) {
                    vendor.defaultVatTreatment = fromRaw<VATTreatment>(*treatment);
                }
                vendor.autoApprove = row.get<std::int64_t>(4) != 0;
                vendor.emailDomains = VendorDomains::read(row.get<std::optional<std::string>>(5));
                // VAT number and IBAN enter the file only on request; otherwise both fields stay
                // unset.
                if (includeIdentifiers) {
                    vendor.vatNumber = row.get<std::optional<std::string>>(6);
                    vendor.iban = row.get<std::optional<std::string>>(7);
                }
                file.vendors.push_back(std::move(vendor));
            });

        // Goes through Rules::load, so the rules come in priority order and rows that cannot be
        // read are left out.
        for (const auto& [record, spec] : Rules::load(connection, entity->id)) {
            file.rules.push_back(
                {record.name, record.enabled, record.priority, spec.when, spec.then});
        }
        return file.encoded();
    });
}

// Checks in stages, so that each kind of failure gets its own message: JSON syntax, version,
// content, and finally whether there is something to import. Exceptions of the JSON parser and of
// the decoder are turned into Failure and do not reach the caller.
RulesFile RulesTransfer::read(std::string_view bytes) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception&) {
        throw Failure(Failure::Case::unreadable);
    }
    const auto version = RulesFile::versionOf(document);
    if (!version) {
        throw Failure(Failure::Case::unreadable);
    }
    // Compared before decoding, because a newer layout might not decode and would then be reported
    // as unreadable instead of as too new.
    if (*version > RulesFile::currentVersion) {
        throw Failure(Failure::Case::newerVersion);
    }
    RulesFile file;
    try {
        file = RulesFile::decode(document);
    } catch (const DataCorrupted&) {
        throw Failure(Failure::Case::unreadable);
    }
    // One rule or one category is enough to pass.
    if (file.rules.empty() && file.categories.empty()) {
        throw Failure(Failure::Case::empty);
    }
    return file;
}

// Compares the file with the store and changes nothing. The bytes are read before the store is
// opened, so a bad file fails without a query.
RulesTransfer::Plan RulesTransfer::plan(std::string_view bytes) {
    Plan plan{read(bytes), {}, {}, {}, {}, {}};
    const RulesFile& file = plan.file;
    store_.writer().read([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure(Failure::Case::noBusiness);
        }
        const auto categories = Record::fetchAll<CategoryRecord>(
            connection, {.where = "entity_id = ?", .arguments = {entity->id}, .orderBy = "rowid"});
        const auto names = categoryNames(categories);
        for (const auto& incoming : file.categories) {
            // Takes the first match in rowid order, as the import does, so both settle on the same
            // row if two names are equal.
            const auto here =
                std::find_if(categories.begin(), categories.end(),
                             [&](const CategoryRecord& c) { return same(c.name, incoming.name); });
            if (here == categories.end()) {
                plan.newCategories.push_back(incoming.name);
                continue;
            }
            const auto fileCode = nonBlank(incoming.accountantCode);
            const auto hereCode = nonBlank(here->accountantCode);
            // A conflict needs two real codes that differ. Code 400 here and 410 in the file is
            // one; with no code here the import simply fills in 410.
            if (fileCode && hereCode && *fileCode != *hereCode) {
                plan.conflicts.push_back(
                    {"category:" + RuleText::lowerCased(RuleText::trimmed(incoming.name)),
                     categoryConflictText(*here, *hereCode, *fileCode)});
            }
        }

        const auto vendors = Record::fetchAll<VendorRecord>(
            connection, {.where = "entity_id = ?", .arguments = {entity->id}, .orderBy = "rowid"});
        for (const auto& incoming : file.vendors) {
            const std::string key = VendorRecord::normalize(incoming.name);
            const auto here =
                std::find_if(vendors.begin(), vendors.end(),
                             [&](const VendorRecord& v) { return v.normalizedName == key; });
            // The vendor is listed under the name as the file spells it, although the search used
            // the normalized form.
            if (here == vendors.end()) {
                plan.newVendors.push_back(incoming.name);
            } else if (auto conflict = vendorConflict(*here, incoming, names)) {
                plan.conflicts.push_back(std::move(*conflict));
            }
        }

        const auto rules = Rules::load(connection, entity->id);
        for (const auto& incoming : file.rules) {
            const bool known = std::any_of(rules.begin(), rules.end(), [&](const Rules::Rule& r) {
                return sameRule(incoming, r.spec);
            });
            if (known) {
                plan.sameRules.push_back(incoming.name);
                continue;
            }
            // By now the rule is known to differ in conditions or actions. It is still listed as
            // new, and the flag tells that a stored rule already has its name, since the import
            // adds it beside that one and does not replace it.
            const bool nameTaken =
                std::any_of(rules.begin(), rules.end(),
                            [&](const Rules::Rule& r) { return same(incoming.name, r.spec.name); });
            plan.newRules.push_back(
                {incoming.name, RuleSpec{incoming.name, incoming.when, incoming.then}.summary(),
                 incoming.enabled, nameTaken});
        }
    });
    return plan;
}

} // namespace rz
