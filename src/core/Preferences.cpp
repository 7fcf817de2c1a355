#include "core/Preferences.h"

#include "core/PrivateFiles.h"
#include "core/UserFolders.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <vector>

namespace rz {
namespace {

using namespace std::chrono;

std::string timestampText(Instant value) {
    const auto day = floor<days>(value);
    const year_month_day date(day);
    const hh_mm_ss<nanoseconds> time(value - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count(),
                       time.subseconds().count());
}

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Reads exactly the form timestampText writes, with 0 to 9 fraction digits.
std::optional<Instant> timestampFromText(std::string_view text) {
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' ||
        text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                              std::chrono::day(*day)};
    if (!date.ok()) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t count = 0;
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && count < 9) {
            fraction = fraction * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        if (count == 0) {
            return std::nullopt;
        }
        for (; count < 9; ++count) {
            fraction *= 10;
        }
    }
    if (at + 1 != text.size() || text[at] != 'Z') {
        return std::nullopt;
    }
    const auto start = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
    const auto whole = instantWithinRange(start);
    // The fraction must not carry the time past the end of the range either.
    if (!whole || !instantWithinRange(start + seconds(1))) {
        return std::nullopt;
    }
    return *whole + nanoseconds(fraction);
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::close(descriptor);
            return got == 0 ? std::optional(std::move(content)) : std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

PreferencesError::PreferencesError(Case failure, std::filesystem::path file, int systemError)
    : Error("Preferences not stored in " + file.string() + ": errno " +
            std::to_string(systemError)),
      failure_(failure), file_(std::move(file)), systemError_(systemError) {}

std::optional<Instant> Preferences::instant(std::string_view key) const {
    const auto stored = value(key);
    if (!stored || !stored->is_string()) {
        return std::nullopt;
    }
    return timestampFromText(stored->get_ref<const std::string&>());
}

void Preferences::setInstant(std::string_view key, Instant value) {
    setValue(key, timestampText(value));
}

std::shared_ptr<Preferences> Preferences::standard() {
    static const std::shared_ptr<Preferences> preferences =
        std::make_shared<JsonFilePreferences>(JsonFilePreferences::standardFile());
    return preferences;
}

std::optional<nlohmann::json> MemoryPreferences::value(std::string_view key) const {
    std::lock_guard guard(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemoryPreferences::setValue(std::string_view key, nlohmann::json value) {
    std::lock_guard guard(mutex_);
    values_.insert_or_assign(std::string(key), std::move(value));
}

void MemoryPreferences::removeValue(std::string_view key) {
    std::lock_guard guard(mutex_);
    if (const auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
}

JsonFilePreferences::JsonFilePreferences(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path JsonFilePreferences::standardFile() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        config = userHomeFolder().value_or(".") / ".config";
    }
    return config / "rizozazez" / "preferences.json";
}

void JsonFilePreferences::loadIfNeeded() const {
    if (values_) {
        return;
    }
    values_ = nlohmann::json::object();
    if (const auto text = readWhole(file_)) {
        auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_object()) {
            values_ = std::move(parsed);
        }
    }
}

void JsonFilePreferences::store(const nlohmann::json& values) const {
    std::string text;
    try {
        text = values.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        throw PreferencesError(PreferencesError::Case::writeFailed, file_, EILSEQ);
    }
    const auto folder = file_.parent_path();
    if (!folder.empty() && !PrivateFiles::createFolders(folder)) {
        throw PreferencesError(PreferencesError::Case::writeFailed, file_, errno);
    }
    if (const int error = PrivateFiles::replace(file_, text); error != 0) {
        throw PreferencesError(PreferencesError::Case::writeFailed, file_, error);
    }
}

std::optional<nlohmann::json> JsonFilePreferences::value(std::string_view key) const {
    std::lock_guard guard(mutex_);
    loadIfNeeded();
    const auto found = values_->find(key);
    if (found == values_->end()) {
        return std::nullopt;
    }
    return *found;
}

void JsonFilePreferences::setValue(std::string_view key, nlohmann::json value) {
    std::lock_guard guard(mutex_);
    loadIfNeeded();
    nlohmann::json changed = *values_;
    changed[std::string(key)] = std::move(value);
    store(changed);
    values_ = std::move(changed);
}

void JsonFilePreferences::removeValue(std::string_view key) {
    std::lock_guard guard(mutex_);
    loadIfNeeded();
    if (!values_->contains(key)) {
        return;
    }
    nlohmann::json changed = *values_;
    changed.erase(std::string(key));
    store(changed);
    values_ = std::move(changed);
}

} // namespace rz
