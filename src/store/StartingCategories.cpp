/*
 * Holds the categories and saved searches a business starts with, in English, French and Arabic,
 * and writes them to the database. The lists are constants built on first use, and the name in one
 * language is picked from them at the moment of seeding. Both seeding methods first look for
 * existing data and leave it alone, so running them again adds nothing. They work on the caller's
 * connection and open no transaction themselves.
 */
#include "core/UUIDv7.h"
#include "records/Record.h"
#include "store/Business.h"

#include <map>
#include <nlohmann/json.hpp>

namespace rz {

namespace {

// The match is on the bare language code: "fr" gives French, while "fr-CA", an empty text or an
// unknown language falls back to English.
std::string_view pick(std::string_view language, std::string_view en, std::string_view fr,
                      std::string_view ar) {
    if (language == "fr") {
        return fr;
    }
    if (language == "ar") {
        return ar;
    }
    return en;
}

using CategoryKind = CategoryRecord::Kind;

} // namespace

std::string_view Business::StartingCategory::name(std::string_view language) const {
    return pick(language, en, fr, ar);
}

std::string_view Business::StartingSearch::name(std::string_view language) const {
    return pick(language, en, fr, ar);
}

// Order matters twice: it becomes the stored position, and a parent must stand before its
// children, because seedCategories finds a parent only among the entries already inserted. The
// keys must be unique, as they tie a child to its parent; they are not written to the database.
const std::array<Business::StartingCategory, 25>& Business::startingCategories() {
    static const std::array<StartingCategory, 25> list{{
        {"hosting", CategoryKind::expense, std::nullopt, "Hosting & domains",
         "Hébergement et domaines", "الاستضافة وأسماء النطاقات"},
        {"software", CategoryKind::expense, std::nullopt, "Software & subscriptions",
         "Logiciels et abonnements", "البرمجيات والاشتراكات"},
        {"hardware", CategoryKind::expense, std::nullopt, "Hardware & equipment",
         "Matériel et équipement", "الأجهزة والمعدات"},
        {"telecom", CategoryKind::expense, std::nullopt, "Telecom & internet",
         "Télécom et internet", "الاتصالات والإنترنت"},
        {"office", CategoryKind::expense, std::nullopt, "Office & rent", "Bureau et loyer",
         "المكتب والكراء"},
        {"travel", CategoryKind::expense, std::nullopt, "Travel", "Déplacements", "التنقلات"},
        {"meals", CategoryKind::expense, std::nullopt, "Meals", "Repas", "الوجبات"},
        {"professional", CategoryKind::expense, std::nullopt, "Professional services", "Honoraires",
         "الأتعاب"},
        {"accounting", CategoryKind::expense, "professional", "Accounting", "Comptabilité",
         "المحاسبة"},
        {"legal", CategoryKind::expense, "professional", "Legal", "Juridique", "الشؤون القانونية"},
        {"contractors", CategoryKind::expense, std::nullopt, "Contractors & freelancers",
         "Sous-traitance", "المناولة"},
        {"marketing", CategoryKind::expense, std::nullopt, "Marketing & advertising",
         "Marketing et publicité", "التسويق والإشهار"},
        {"insurance", CategoryKind::expense, std::nullopt, "Insurance", "Assurances", "التأمينات"},
        {"bank_fees", CategoryKind::expense, std::nullopt, "Bank & payment fees",
         "Frais bancaires et commissions", "المصاريف البنكية والعمولات"},
        {"taxes", CategoryKind::expense, std::nullopt, "Taxes & government fees", "Impôts et taxes",
         "الضرائب والرسوم"},
        {"training", CategoryKind::expense, std::nullopt, "Training & books",
         "Formation et documentation", "التكوين والكتب"},
        {"shipping", CategoryKind::expense, std::nullopt, "Shipping & postage",
         "Envois et affranchissement", "مصاريف البريد والشحن"},
        {"other_expense", CategoryKind::expense, std::nullopt, "Other expenses", "Autres dépenses",
         "مصروفات أخرى"},
        {"client_invoices", CategoryKind::income, std::nullopt, "Client invoices",
         "Factures clients", "فواتير العملاء"},
        {"payouts", CategoryKind::income, std::nullopt, "Platform payouts",
         "Versements des plateformes", "دفعات المنصات"},
        {"refunds", CategoryKind::income, std::nullopt, "Refunds received", "Remboursements reçus",
         "المبالغ المستردة"},
        {"other_income", CategoryKind::income, std::nullopt, "Other income", "Autres revenus",
         "إيرادات أخرى"},
        {"bank_statements", CategoryKind::neutral, std::nullopt, "Bank statements",
         "Relevés bancaires", "كشوف الحساب البنكية"},
        {"contracts", CategoryKind::neutral, std::nullopt, "Contracts", "Contrats", "العقود"},
        {"owner_transfers", CategoryKind::neutral, std::nullopt, "Owner transfers",
         "Apports et retraits", "مساهمات وسحوبات المالك"},
    }};
    return list;
}

// Each entry has an id, a query and three names. Only the name depends on the language; the query
// goes out unchanged in each of them.
const std::array<Business::StartingSearch, 4>& Business::startingSearches() {
    static const std::array<StartingSearch, 4> list{{
        {"needs-review", "status:review", "Needs review", "À vérifier", "بحاجة إلى مراجعة"},
        {"this-month", "date:\"this month\"", "This month", "Ce mois-ci", "هذا الشهر"},
        {"reverse-charge", "vat:reverse_charge", "Reverse charge", "Autoliquidation",
         "التحويل العكسي"},
        {"no-vat-number", "kind:invoice has:vat", "Invoices with VAT", "Factures avec TVA",
         "فواتير بضريبة القيمة المضافة"},
    }};
    return list;
}

// Gives a business its first categories. The names are stored as plain text in the language given,
// so a later change of language does not rename them.
void Business::seedCategories(std::string_view entityID, std::string_view language, Instant now,
                              Connection& connection) {
    const auto count = connection.fetchValue<std::int64_t>(
        "SELECT count(*) FROM category WHERE entity_id = ?", {std::string(entityID)});
    // A single existing category of this business is enough to skip the whole list, so a person's
    // own set is never mixed with the starting one.
    if (count.value_or(0) != 0) {
        return;
    }
    // Maps each entry's key to the id its row was given. The keys are views into the static list,
    // which outlives this map.
    std::map<std::string_view, std::string> ids;
    std::int64_t position = 0;
    for (const StartingCategory& entry : startingCategories()) {
        std::optional<std::string> parentID;
        // "accounting" names "professional" as its parent; that row is already in the map, so its
        // new id becomes the parent id. A parent that is not found would leave the category at the
        // top level.
        if (entry.parent) {
            if (const auto found = ids.find(*entry.parent); found != ids.end()) {
                parentID = found->second;
            }
        }
        // Positions run from 0 to 24 through the whole list and do not start again for each kind
        // or parent.
        CategoryRecord record{UUIDv7::make(now),
                              std::string(entityID),
                              std::string(entry.name(language)),
                              parentID,
                              entry.kind,
                              std::nullopt,
                              position++,
                              false};
        Record::insert(connection, record);
        ids[entry.key] = record.id;
    }
}

// The ordered JSON type keeps id, name and query in the order written here instead of sorting the
// keys.
std::string Business::startingSearchesJSON(std::string_view language) {
    try {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const StartingSearch& search : startingSearches()) {
            list.push_back(
                {{"id", search.id}, {"name", search.name(language)}, {"query", search.query}});
        }
        return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
    } catch (const std::exception&) {
        return "[]";
    }
}

// Any stored value counts, even an empty list "[]", so searches that a person has removed do not
// come back. The setting is store-wide, with no entity id.
void Business::seedSavedSearches(std::string_view language, Instant now, Connection& connection) {
    if (Store::setting("search.saved", std::nullopt, connection)) {
        return;
    }
    Store::setSetting("search.saved", startingSearchesJSON(language), std::nullopt, now,
                      connection);
}

} // namespace rz
