#pragma once

#include <stdexcept>
#include <string>

namespace rz {

// Base of every component's error type. `what()` is a diagnostic text for
// developers and logs of codes, never the sentence shown to a person: callers
// phrase that through `L` from the error's case and payload.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
