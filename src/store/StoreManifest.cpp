#include "store/StoreManifest.h"

#include "core/Error.h"
#include "records/DatabaseTimestamp.h"
#include "store/JSONText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace {

std::recursive_mutex& writersLock() {
    static std::recursive_mutex lock;
    return lock;
}

[[noreturn]] void unreadable(const std::string& why) {
    throw DataCorrupted("manifest.json: " + why);
}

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

void throwSystem(const std::filesystem::path& file, const char* what) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(errno, std::generic_category()));
}

} // namespace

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
    if (!version.is_number_integer()) {
        unreadable("\"formatVersion\" is not an integer");
    }
    manifest.formatVersion = version.get<std::int64_t>();
    manifest.created = date(object, "created");
    try {
        if (object.contains("encryption")) {
            manifest.encryption = object.at("encryption").get<EncryptionManifest>();
        }
    } catch (const nlohmann::json::exception&) {
        unreadable("\"encryption\" is not an object");
    }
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
    if (!stream || std::filesystem::is_directory(file)) {
        throw std::filesystem::filesystem_error(
            "cannot read manifest", file,
            std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::ostringstream content;
    content << stream.rdbuf();
    return decode(content.str());
}

void StoreManifest::write(const StoreManifest& manifest, const std::filesystem::path& file) {
    const std::lock_guard lock(writersLock());
    const std::string bytes = manifest.encode();
    const std::filesystem::path temporary =
        file.parent_path() / ("." + file.filename().string() + ".tmp");
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        throwSystem(temporary, "cannot create the manifest's temporary file");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int saved = errno;
            ::close(descriptor);
            ::unlink(temporary.c_str());
            errno = saved;
            throwSystem(temporary, "cannot write the manifest");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(descriptor) != 0) {
        const int saved = errno;
        ::close(descriptor);
        ::unlink(temporary.c_str());
        errno = saved;
        throwSystem(temporary, "cannot push the manifest to disk");
    }
    ::close(descriptor);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        throwSystem(file, "cannot put the manifest in place");
    }
    // The rename itself survives a crash only once the folder is on disk.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

StoreManifest StoreManifest::update(const std::filesystem::path& file,
                                    const std::function<void(StoreManifest&)>& change) {
    const std::lock_guard lock(writersLock());
    StoreManifest manifest = read(file);
    change(manifest);
    write(manifest, file);
    return manifest;
}

} // namespace rz
