#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace rz {

// Base of every component's error type. `what()` is a diagnostic text for
// developers and logs of codes, never the sentence shown to a person: callers
// phrase that through `L` from the error's case and payload.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // How the diagnostic log names an error whose type gives no log code of its
    // own (LogField::errorCode). All three must stay the same from release to release.
    //
    // The domain: the type's name qualified by its module ("Core.MoneyError").
    // Empty means the log derives one from the C++ type name ("rz.DataCorrupted").
    virtual std::string errorDomain() const { return {}; }
    // The stable number of the error's case, logged as domain "#" number.
    virtual std::int64_t errorNumber() const { return 0; }
    // The case's name when the error is a case that carries values
    // ("currencyMismatch"), logged as domain "." name; absent for a case without
    // values, which the log names by its number.
    virtual std::optional<std::string> errorCaseName() const { return std::nullopt; }
};

// A stored or exchanged value that does not read as its type (an unknown
// currency code, a malformed day). The whole enclosing read fails with it.
class DataCorrupted : public Error {
public:
    explicit DataCorrupted(std::string description)
        : Error(description), description_(std::move(description)) {}
    const std::string& description() const { return description_; }

private:
    std::string description_;
};

} // namespace rz
