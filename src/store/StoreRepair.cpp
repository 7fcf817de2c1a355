/*
 * Puts a damaged or lost store file back from a backup, removes files that nothing in the database
 * names, and flags documents whose original is gone. A problem enters through repair, which hands
 * orphans to removeOrphan and treats the other kinds as files to fetch from the backup. Both paths
 * check the stored path first, resolve links before touching the file, and answer false when they
 * decline to act. Errors from the file system or the database are thrown instead. markMissing
 * stands apart: it changes the document's review reasons and touches no file.
 */
#include "core/PrivateFiles.h"
#include "store/FileBytes.h"
#include "store/Hashing.h"
#include "store/Store.h"
#include "store/StoreCheck.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace fs = std::filesystem;

namespace {

// This text is saved in the document's row by markMissing, so a changed wording reaches documents
// marked from then on, while rows already marked keep the old one. Recognition goes by the code,
// not by this text.
constexpr std::string_view missingOriginalText =
    "The original file is missing from the store. Add it again if you have it; the values and "
    "ledger number stay.";

// Tells whether the id can serve as exactly one path component. With "a/b" or ".." the join in
// repair would lead to another folder, an empty id would leave the backup folder itself, and a NUL
// would cut the name short in system calls.
bool isPlainName(std::string_view id) {
    return !id.empty() && id.find('/') == std::string_view::npos && id != "." && id != ".." &&
           id.find('\0') == std::string_view::npos;
}

// Looks at the entry itself, so a symbolic link is refused even when it points at a regular file.
// An absent entry or a failed query gives another type and so false, without throwing.
bool isRegularFile(const fs::path& file) {
    std::error_code error;
    return fs::symlink_status(file, error).type() == fs::file_type::regular;
}

// The review reasons as a list of objects; anything else reads as none.
nlohmann::json reasonList(const std::string& text) {
    // With exceptions turned off, malformed or empty text yields a discarded value, which is no
    // array and so falls into the branch below.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_array() ||
        !std::all_of(parsed.begin(), parsed.end(),
                     [](const nlohmann::json& reason) { return reason.is_object(); })) {
        // One element that is no object empties the whole list: [{"code":"a"}, 3] reads as [].
        // Since markMissing saves the list it gets from here, such text is then replaced by a list
        // with the one new reason.
        return nlohmann::json::array();
    }
    return parsed;
}

} // namespace

bool StoreCheck::repair(const Problem& problem, const fs::path& backupFolder) {
    const auto& folder = store_.folder();
    if (!folder) {
        return false;
    }
    if (problem.kind == Problem::Kind::orphan) {
        return removeOrphan(problem);
    }
    const std::string storeID = store_.storeID();
    try {
        Store::checkStorePath(problem.path);
    } catch (const OriginalsError&) {
        return false; // such a path names no file of the store, nor of its backup
    }
    // The id becomes a folder name under the backup folder, so it has to be a single component
    // before it is joined.
    if (!isPlainName(storeID)) {
        return false;
    }
    const fs::path relative(problem.path);
    // Backups lie in one folder per store: for store "s1" and path "originals/a.pdf" this is
    // backupFolder/s1/originals/a.pdf.
    const fs::path copy = backupFolder / storeID / relative;
    if (!isRegularFile(copy)) {
        return false;
    }
    const fs::path target = *folder / relative;

    // Stays empty when the problem carries no document id; the digest comparison further down is
    // then left out.
    std::optional<std::string> expected;
    if (problem.documentID) {
        expected = store_.writer().read([&](Connection& connection) {
            return connection.fetchValue<std::string>(
                "SELECT original_sha256 FROM document WHERE id = ?", {*problem.documentID});
        });
    }

    const std::vector<std::uint8_t> bytes = readFileBytes(copy);
    const auto [plain, sealed] = store_.adoptingBackupFile(bytes);
    // The recorded digest is compared with the plain content, because the sealed bytes depend on
    // the key. The comparison comes before the first change to the store, so a wrong copy leaves
    // it as it was.
    if (expected && Hashing::sha256Hex(plain) != *expected) {
        return false;
    }

    // The parent has to exist before the next steps, since canonical throws for a path that is not
    // there.
    fs::create_directories(target.parent_path());
    // A link inside the store must not carry the write out of it.
    const auto root = fs::canonical(*folder);
    // With the root at /s, a parent of /s/originals gives "originals", while a link leading to /t
    // gives "../t" and is rejected.
    const auto parent = fs::canonical(target.parent_path()).lexically_relative(root);
    if (parent.empty() || *parent.begin() == "..") {
        throw OriginalsError::invalidPath(problem.path);
    }
    // The sealed form is written, not the plain one, so the file ends up under the store's present
    // key even if the backup held it under an older one.
    const int failed = PrivateFiles::replace(
        target, std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
    if (failed != 0) {
        throwFileError(target, "cannot write", failed);
    }
    // The content is already in place here, so failing to make it read-only doesn't undo the
    // repair.
    std::error_code ignored;
    fs::permissions(target, fs::perms(0444), ignored);
    return true;
}

// Relies on repair having checked that the store has a folder, because it dereferences it at once.
// False means the file was left alone or was not there.
bool StoreCheck::removeOrphan(const Problem& problem) {
    const fs::path& folder = *store_.folder();
    try {
        Store::checkStorePath(problem.path);
    } catch (const OriginalsError&) {
        return false;
    }
    const std::string_view path = problem.path;
    const bool original = path.starts_with("originals/");
    if (!original && !path.starts_with("derived/")) {
        return false;
    }
    // Asked again now, of every row, deleted documents' included: a file
    // that anything names stays.
    const bool named = store_.writer().read([&](Connection& connection) {
        if (original) {
            // An original may be named by a document or by one of the document_origin rows, so
            // both tables are asked. A query without a value counts as 1, that is as named, and
            // the file stays.
            return connection
                       .fetchValue<std::int64_t>(
                           "SELECT EXISTS (SELECT 1 FROM document WHERE original_path = ?1) "
                           "OR EXISTS (SELECT 1 FROM document_origin WHERE original_path = ?1)",
                           {problem.path})
                       .value_or(1) != 0;
        }
        // Under derived/ the second component is the document id: in "derived/42/p.png" start is 8
        // and end is 10, which gives "42".
        const auto start = path.find('/') + 1;
        const auto end = path.find('/', start);
        // A path such as "derived/x" has no id folder to look up, so it is treated as named and
        // kept.
        if (end == std::string_view::npos) {
            return true;
        }
        return connection
                   .fetchValue<std::int64_t>("SELECT EXISTS (SELECT 1 FROM document WHERE id = ?)",
                                             {std::string(path.substr(start, end - start))})
                   .value_or(1) != 0;
    });
    if (named) {
        return false;
    }
    const fs::path file = folder / fs::path(problem.path);
    if (!somethingAt(file)) {
        return false;
    }
    // A link inside the store must not carry the removal out of it.
    const auto root = fs::canonical(folder);
    // The parent is resolved rather than the file, because canonical would follow a link at the
    // file's own name, whereas the removal takes away the link itself.
    const auto parent = fs::canonical(file.parent_path());
    const auto relative = parent.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        throw OriginalsError::invalidPath(problem.path);
    }
    fs::remove(file);
    return true;
}

// Reads, checks and updates inside one write call, and may be repeated: a document that already
// has the reason is left as it is, and an unknown id changes nothing.
void StoreCheck::markMissing(std::string_view documentID) {
    store_.writer().write([&](Connection& connection) {
        const auto row = connection.fetchOne(
            "SELECT review_reasons_json FROM document WHERE id = ?", {std::string(documentID)});
        if (!row) {
            return;
        }
        const DatabaseValue& stored = (*row)[0];
        // A column that holds no text, such as NULL, is read as an empty string and so as an empty
        // list.
        nlohmann::json reasons = reasonList(
            stored.storage() == DatabaseValue::Storage::text ? stored.text() : std::string());
        for (const nlohmann::json& reason : reasons) {
            const auto code = reason.find("code");
            if (code != reason.end() && code->is_string() &&
                code->get<std::string>() == missingOriginalCode) {
                return;
            }
        }
        nlohmann::json reason = nlohmann::json::object();
        reason["code"] = missingOriginalCode;
        reason["text"] = missingOriginalText;
        reasons.push_back(std::move(reason));
        connection.execute("UPDATE document SET review_reasons_json = ? WHERE id = ?",
                           {reasons.dump(), std::string(documentID)});
    });
}

} // namespace rz
