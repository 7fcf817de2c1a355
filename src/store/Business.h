#pragma once

#include "core/Currency.h"
#include "core/Error.h"
#include "core/Instant.h"
#include "records/CategoryRecord.h"
#include "records/EntityRecord.h"
#include "store/Store.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// Making, listing and editing the businesses of a store, and the starting
// data a new business and a new store receive.
namespace Business {

class Failure : public Error {
public:
    enum class Case { alreadySetUp, nameMissing };
    static Failure alreadySetUp(std::string name) {
        return Failure(Case::alreadySetUp, std::move(name));
    }
    static Failure nameMissing() { return Failure(Case::nameMissing, {}); }
    Case errorCase() const { return case_; }
    const std::string& name() const { return name_; }
    std::string description() const;
    bool operator==(const Failure& other) const {
        return case_ == other.case_ && name_ == other.name_;
    }
    std::string errorDomain() const override { return "Store.Business.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Failure(Case errorCase, std::string name)
        : Error("business failure"), case_(errorCase), name_(std::move(name)) {}
    Case case_;
    std::string name_;
};

struct Details {
    std::string name;
    std::string legalName;
    std::string country;
    bool vatRegistered = false;
    std::string vatNumber;
    std::int64_t fiscalYearStartMonth = 1;
    bool operator==(const Details&) const = default;
};

// The values a new business is made from.
struct NewBusiness {
    std::string name;
    std::optional<std::string> legalName;
    std::string country;
    Currency baseCurrency;
    bool vatRegistered = false;
    std::optional<std::string> vatNumber;
    std::int64_t fiscalYearStartMonth = 1;
    std::string language;
};

// Opens (or makes) the store at `folder` and writes its first business with
// its starting categories and the store's saved searches. Throws
// Failure::nameMissing before anything is opened, Failure::alreadySetUp when
// the store already has a business, and whatever opening throws.
std::pair<std::shared_ptr<Store>, std::optional<RecoveryKey>>
create(const std::filesystem::path& folder, const NewBusiness& business,
       const StoreKeyring& keyring, const ThisComputer& computer, Instant now);
EntityRecord add(Store& store, const NewBusiness& business, Instant now);
std::vector<EntityRecord> all(Store& store);
std::optional<Details> details(Store& store);
// The labels of what changed, in a fixed order; empty when nothing did.
std::vector<std::string> update(Store& store, const Details& details, Instant now);
void setAccountant(Store& store, std::string_view name, std::string_view email, Instant now);
void setLanguage(Store& store, std::string_view contactID,
                 const std::optional<std::string>& language);

Currency currency(std::string_view country);
// The scheme of a country in the table; absent for any other.
std::optional<std::string> vatScheme(std::string_view country);
// "en", "fr" or "ar" for a locale name such as "fr_FR" or "ar-MA".
std::string setupLanguage(std::string_view locale);
// Leading and trailing space separators and tabs removed; line breaks kept.
std::string trimmed(std::string_view text);

struct StartingCategory {
    std::string_view key;
    CategoryRecord::Kind kind;
    std::optional<std::string_view> parent;
    std::string_view en;
    std::string_view fr;
    std::string_view ar;
    std::string_view name(std::string_view language) const;
};

struct StartingSearch {
    std::string_view id;
    std::string_view query;
    std::string_view en;
    std::string_view fr;
    std::string_view ar;
    std::string_view name(std::string_view language) const;
};

const std::array<StartingCategory, 25>& startingCategories();
const std::array<StartingSearch, 4>& startingSearches();

// Both add nothing when their data is there already.
void seedCategories(std::string_view entityID, std::string_view language, Instant now,
                    Connection& connection);
void seedSavedSearches(std::string_view language, Instant now, Connection& connection);
std::string startingSearchesJSON(std::string_view language);

} // namespace Business

} // namespace rz
