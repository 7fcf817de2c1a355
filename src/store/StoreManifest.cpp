/*
 * Converts the store manifest between its struct and JSON text, and replaces the file on disk
 * through a temporary file in the same folder. Content that breaks the expected shape throws
 * DataCorrupted, while failed file operations throw filesystem_error. update joins the parts: it
 * reads, lets the caller change the value and writes it back, all under one mutex shared by the
 * writers of this process. removeLeftTemporaries clears what interrupted writes left behind,
 * recognised by the prefix that write uses.
 */
#include "store/StoreManifest.h"

#include "core/Error.h"
#include "records/DatabaseTimestamp.h"
#include "store/JSONText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace {

// Recursive because update holds it while calling write, which locks it again on the same thread.
// It orders threads of this process only.
std::recursive_mutex& writersLock() {
    static std::recursive_mutex lock;
    return lock;
}

// For manifest.json this gives ".manifest.json.tmp-". write and removeLeftTemporaries must share
// it, or leftovers would no longer be found.
std::string temporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".tmp-";
}

[[noreturn]] void unreadable(const std::string& why) {
    throw DataCorrupted("manifest.json: " + why);
}

// The result refers into `object`, which has to outlive it. Since unreadable never returns, the
// end iterator is never dereferenced.
const nlohmann::json& member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        unreadable(std::string("missing \"") + key + "\"");
    }
    return *found;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = member(object, key);
    if (!value.is_string()) {
        unreadable(std::string("\"") + key + "\" is not a string");
    }
    return value.get<std::string>();
}

Instant date(const nlohmann::json& object, const char* key) {
    const auto value = DatabaseTimestamp::fromRecordText(textOf(object, key));
    if (!value) {
        unreadable(std::string("\"") + key + "\" is not a date with whole seconds");
    }
    return *value;
}

// Takes the cause from errno, so callers put back the saved value if they cleaned up after the
// failing call.
void throwSystem(const std::filesystem::path& file, const char* what) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(errno, std::generic_category()));
}

} // namespace

// Requires "formatVersion" and "created"; the other members may be absent and then stay unset.
// Members not named here are ignored, so a new one has to be added both here and in encode, or
// update would drop it when it rewrites the file.
StoreManifest StoreManifest::decode(std::string_view text) {
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        unreadable("not JSON");
    }
    if (!object.is_object()) {
        unreadable("not an object");
    }
    StoreManifest manifest;
    const nlohmann::json& version = member(object, "formatVersion");
    // Only the type is checked; the number itself is not judged here.
    if (!version.is_number_integer()) {
        unreadable("\"formatVersion\" is not an integer");
    }
    manifest.formatVersion = version.get<std::int64_t>();
    manifest.created = date(object, "created");
    // The conversion may throw JSON exceptions of its own, which become the same DataCorrupted as
    // other bad content.
    try {
        if (object.contains("encryption")) {
            manifest.encryption = object.at("encryption").get<EncryptionManifest>();
        }
    } catch (const nlohmann::json::exception&) {
        unreadable("\"encryption\" is not an object");
    }
    // Absent and null differ: without the member the field stays unset, but a null "onboarding",
    // "profiles" or "bundle" is not an object and makes the manifest unreadable.
    if (object.contains("onboarding")) {
        const nlohmann::json& onboarding = object.at("onboarding");
        if (!onboarding.is_object()) {
            unreadable("\"onboarding\" is not an object");
        }
        Onboarding read{date(onboarding, "completed_at"), {}};
        const nlohmann::json& steps = member(onboarding, "skipped_steps");
        if (!steps.is_array()) {
            unreadable("\"skipped_steps\" is not an array");
        }
        for (const auto& step : steps) {
            if (!step.is_string()) {
                unreadable("a skipped step is not a string");
            }
            read.skippedSteps.push_back(step.get<std::string>());
        }
        manifest.onboarding = std::move(read);
    }
    if (object.contains("profiles")) {
        const nlohmann::json& profiles = object.at("profiles");
        if (!profiles.is_object()) {
            unreadable("\"profiles\" is not an object");
        }
        // Created before the loop so that an empty object becomes an empty map, not an absent one,
        // and encode writes it out again.
        manifest.profiles.emplace();
        for (auto it = profiles.begin(); it != profiles.end(); ++it) {
            if (!it.value().is_string()) {
                unreadable("a profile is not a string");
            }
            (*manifest.profiles)[it.key()] = it.value().get<std::string>();
        }
    }
    if (object.contains("bundle")) {
        const nlohmann::json& bundle = object.at("bundle");
        if (!bundle.is_object()) {
            unreadable("\"bundle\" is not an object");
        }
        manifest.bundle = BundleCopyInfo{textOf(bundle, "name"), textOf(bundle, "sha256"),
                                         date(bundle, "openedAt"), textOf(bundle, "business"),
                                         textOf(bundle, "period")};
    }
    return manifest;
}

std::string StoreManifest::encode() const {
    nlohmann::json object = nlohmann::json::object();
    object["formatVersion"] = formatVersion;
    object["created"] = DatabaseTimestamp::recordText(created);
    if (encryption) {
        object["encryption"] = *encryption;
    }
    if (onboarding) {
        // A braced list becomes a JSON object only while every element is a pair that starts with
        // a string; another kind of element would turn it into an array.
        object["onboarding"] = {
            {"completed_at", DatabaseTimestamp::recordText(onboarding->completedAt)},
            {"skipped_steps", onboarding->skippedSteps}};
    }
    if (profiles) {
        object["profiles"] = *profiles;
    }
    if (bundle) {
        object["bundle"] = {{"name", bundle->name},
                            {"sha256", bundle->sha256},
                            {"openedAt", DatabaseTimestamp::recordText(bundle->openedAt)},
                            {"business", bundle->business},
                            {"period", bundle->period}};
    }
    return JSONText::pretty(object);
}

StoreManifest StoreManifest::read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // A directory can open as a stream without an error, hence the second test. Callers get the
    // same error code for a missing file and a directory.
    if (!stream || std::filesystem::is_directory(file)) {
        throw std::filesystem::filesystem_error(
            "cannot read manifest", file,
            std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // An empty file gives empty text, which decode rejects as not JSON.
    std::ostringstream content;
    content << stream.rdbuf();
    return decode(content.str());
}

// The content is flushed before the rename, so the final name never points to data still on its
// way to disk. Until the rename succeeds, the old manifest is untouched. The parent folder must
// exist.
void StoreManifest::write(const StoreManifest& manifest, const std::filesystem::path& file) {
    const std::lock_guard lock(writersLock());
    const std::string bytes = manifest.encode();
    // A name of its own for every write: another program writing the same
    // manifest at the same moment never truncates or renames this one's
    // half-written file.
    std::string pattern = (file.parent_path() / (temporaryPrefix(file) + "XXXXXX")).string();
    // The call replaces the six X characters in place, so `pattern` holds the real name only
    // afterwards.
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        throwSystem(pattern, "cannot create the manifest's temporary file");
    }
    const std::filesystem::path temporary(pattern);
    const auto fail = [&](const std::filesystem::path& named, const char* what) {
        // close and unlink may change errno, so the first failure's value is kept for the
        // exception.
        const int saved = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        errno = saved;
        throwSystem(named, what);
    };
    // mkostemp creates the file for its owner alone, and the rename carries the mode over to the
    // manifest.
    if (::fchmod(descriptor, 0644) != 0) {
        fail(temporary, "cannot write the manifest");
    }
    std::size_t written = 0;
    // A write may take only part of the data: if 600 of 1000 bytes go out, the next round sends
    // 400 from offset 600.
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A result of zero sets no errno, so one is supplied for the exception.
            if (n == 0) {
                errno = EIO;
            }
            fail(temporary, "cannot write the manifest");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(descriptor) != 0) {
        fail(temporary, "cannot push the manifest to disk");
    }
    // `fail` cannot serve from here on: it would close the descriptor again, and its number may
    // already belong to a file another thread opened.
    if (::close(descriptor) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        throwSystem(temporary, "cannot write the manifest");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        throwSystem(file, "cannot put the manifest in place");
    }
    // The rename itself survives a crash only once the folder is on disk.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new manifest is already in place, so a failure to flush the folder is not reported.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void StoreManifest::removeLeftTemporaries(const std::filesystem::path& file,
                                          std::chrono::seconds olderThan) {
    const std::string prefix = temporaryPrefix(file);
    // The age limit spares a temporary file another program is still writing: with 60 seconds, one
    // last written 90 seconds ago goes and one from 10 seconds ago stays.
    const auto before = std::filesystem::file_time_type::clock::now() - olderThan;
    std::error_code error;
    for (std::filesystem::directory_iterator it(file.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // On failure last_write_time returns the earliest possible time, which would pass as old,
        // so the error is tested after it. A failing entry is skipped, while an error in walking
        // the folder ends the loop.
        if (it->path().filename().string().starts_with(prefix) && it->is_regular_file(entryError) &&
            it->last_write_time(entryError) <= before && !entryError) {
            std::filesystem::remove(it->path(), entryError);
        }
    }
}

StoreManifest StoreManifest::update(const std::filesystem::path& file,
                                    const std::function<void(StoreManifest&)>& change) {
    // Held from the read to the write, so that two threads cannot start from the same content and
    // lose one of the changes. If `change` throws, the write below is not reached.
    const std::lock_guard lock(writersLock());
    StoreManifest manifest = read(file);
    const StoreManifest before = manifest;
    change(manifest);
    // Unchanged, the file stays as it is: an open on a full disk, or beside
    // another program opening the same store, writes nothing.
    if (manifest != before) {
        write(manifest, file);
    }
    return manifest;
}

} // namespace rz
