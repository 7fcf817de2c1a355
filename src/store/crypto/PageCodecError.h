#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// A failure of the page codec outside SQLite's own result codes: a key text
// that is not a raw key, a file-system call of the re-keying that failed
// (with its errno), or the cryptographic library refusing an operation.
// Database failures during re-keying are DatabaseError, as everywhere else.
class PageCodecError : public Error {
public:
    enum class Case { invalidKeyText, fileSystem, cryptography };

    static PageCodecError invalidKeyText();
    static PageCodecError fileSystem(int errorNumber, std::string operation);
    static PageCodecError cryptography(std::string operation);

    Case errorCase() const { return case_; }
    // errno of a file-system failure, 0 otherwise.
    int errorNumberOfSystem() const { return systemError_; }

    std::string errorDomain() const override { return "Store.PageCodecError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    PageCodecError(Case errorCase, std::string description, int systemError);

    Case case_;
    int systemError_;
};

} // namespace rz
