/*
 * Gives tests a store in one temporary folder and a destination in another, with helpers to fill
 * the store, damage its files and read back what was recorded. A test usually opens the store,
 * adds business e1, then adds documents, whose rows name that business. The helpers are static and
 * keep nothing themselves, so a test can use them on several stores, or in a child process that is
 * killed partway.
 */
#pragma once

#include "TestingKeyring.h"
#include "core/Preferences.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "store/BackupCopy.h"
#include "store/Hashing.h"
#include "store/Store.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rz::testing {

// A store on disk with a business, documents with sealed originals, and a
// destination folder for its backups: what backups, the check, repair and
// restore are tried on.
class StoreCareTest : public ::testing::Test {
public:
    // 2025-03-01 09:30:00 UTC, the same moment as the timestamps written in the rows below, so
    // that no result depends on the clock.
    static Instant now() { return Instant(std::chrono::seconds(1740821400)); }

    // The text is the same on every call but the preferences are new, so nothing kept in them
    // carries over from one opening to the next.
    static ThisComputer computer() {
        return {"aaaaaaaaaaaaaaaaaaaaaaaa", std::make_shared<MemoryPreferences>()};
    }

    static BackupCopy::Environment environment(std::string host = "This computer") {
        BackupCopy::Environment environment = BackupCopy::Environment::thisComputer();
        environment.hostName = std::move(host);
        // Returns no figure at all, so the free space of the disk the tests run on plays no part.
        environment.availableCapacity = [](const std::filesystem::path&) {
            return std::optional<std::int64_t>();
        };
        return environment;
    }

    static std::shared_ptr<Store> openStore(const std::filesystem::path& folder) {
        return Store::open(folder, testingKeyring(), computer(), now());
    }

    static std::vector<std::uint8_t> bytesOf(std::string_view text) {
        return {text.begin(), text.end()};
    }

    // A file that can't be opened gives an empty vector, the same as an empty file.
    static std::vector<std::uint8_t> onDisk(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    static void writeBytes(const std::filesystem::path& file,
                           const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(file.parent_path());
        // The file may be read-only, which would stop the stream from opening it. It may also not
        // exist yet, and that error is ignored because the stream then creates it.
        std::error_code ignored;
        std::filesystem::permissions(file, std::filesystem::perms(0644), ignored);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Flips one bit of the byte in the middle of the file.
    static void flipByte(const std::filesystem::path& file) {
        auto bytes = onDisk(file);
        // A file of 5 bytes has byte 2 changed. An empty file makes at() throw. The size stays the
        // same, and a second call restores the file.
        bytes.at(bytes.size() / 2) ^= 0x01;
        writeBytes(file, bytes);
    }

    static void addBusiness(Store& store, const std::string& id = "e1") {
        store.writer().write([&](Connection& c) {
            c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                      "VALUES (?, 'Atelier', 'FR', 'EUR', '2025-03-01T09:30:00Z')",
                      {id});
        });
    }

    // A document of business e1 whose original holds `content`.
    static StoredOriginal addDocument(Store& store, const std::string& id,
                                      std::string_view content) {
        // The file is saved first because the row records the path, hash and size that saving
        // returns. The index is written after the row, from the record it then finds.
        const StoredOriginal original = store.saveOriginal(bytesOf(content), "pdf", 2025, id);
        store.writer().write([&](Connection& c) {
            c.execute("INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                      "original_path, original_sha256, original_bytes, created_at, updated_at) "
                      "VALUES (?, 'e1', 'invoice', 'manual', '2025-03-01T09:30:00Z', ?, ?, ?, "
                      "'2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z')",
                      {id, original.path, original.sha256, original.bytes});
            DocumentIndex::writeFromRecord(c, id, std::nullopt);
        });
        return original;
    }

    static std::vector<std::string> eventSummaries(Store& store, std::string_view kind) {
        return store.writer().read([&](Connection& c) {
            std::vector<std::string> summaries;
            for (const Row& row :
                 c.fetchAll("SELECT summary FROM event WHERE kind = ? ORDER BY rowid",
                            {std::string(kind)})) {
                summaries.push_back(row.get<std::string>(0));
            }
            return summaries;
        });
    }

    // The document must exist and have a value in this column, as the result is dereferenced
    // directly.
    static std::string reviewReasons(Store& store, const std::string& id) {
        return store.writer().read([&](Connection& c) {
            return *c.fetchValue<std::string>(
                "SELECT review_reasons_json FROM document WHERE id = ?", {id});
        });
    }

    // Runs `body` in a child process that it must end by killing itself
    // (SIGKILL) at the moment under test; fails when the child ends otherwise.
    static void killedInChild(const std::function<void()>& body) {
        // The child leaves through _exit on both ways out, with 2 after an exception and 0 when
        // body returns. This skips the destructors and exit handlers copied from the parent, which
        // could otherwise remove folders the parent still uses. Neither is an end by signal, so
        // both fail the last assertion. A failed assertion returns from this function only, and
        // the calling test goes on.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                body();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }

protected:
    // GoogleTest builds a new fixture object for each test, so these folders are not shared
    // between tests.
    TemporaryFolder storeFolder_;
    TemporaryFolder destination_;
};

} // namespace rz::testing
