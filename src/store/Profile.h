#pragma once

#include "core/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// How this computer opens a store: as the owner, or as the accountant under
// the accountant's name.
class Profile {
public:
    static Profile owner() { return Profile(std::nullopt); }
    static Profile accountant(std::string name) { return Profile(std::move(name)); }

    bool isAccountant() const { return name_.has_value(); }
    // The accountant's name; absent for the owner.
    const std::optional<std::string>& name() const { return name_; }
    // "owner", or "accountant:" followed by the name.
    std::string stored() const;
    bool operator==(const Profile&) const = default;

    static constexpr std::string_view accountantPrefix = "accountant:";

private:
    explicit Profile(std::optional<std::string> name) : name_(std::move(name)) {}
    std::optional<std::string> name_;
};

class ProfileFailure : public Error {
public:
    enum class Case { bundleCopy, noRecoveryKey, nameMissing, madeOnThisComputer };
    explicit ProfileFailure(Case errorCase) : Error("profile failure"), case_(errorCase) {}
    Case errorCase() const { return case_; }
    std::string description() const;
    bool operator==(const ProfileFailure& other) const { return case_ == other.case_; }
    std::string errorDomain() const override { return "Store.ProfileFailure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
};

} // namespace rz
