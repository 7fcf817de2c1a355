/*
 * Parses the kernel's mountinfo text into mounts and finds the one that holds a given path. read
 * fetches the text, parse turns each usable line into a Mount, and holding picks the deepest mount
 * point at or above the path. Problems are not thrown by the parsing code itself: an unreadable
 * file gives empty text, a malformed line is skipped, and a path under no mount gives nullopt.
 */
#include "store/MountTable.h"

#include <charconv>
#include <fstream>

namespace rz {

namespace {

// The most text read accepts, in bytes.
constexpr std::streamsize largestMountInfo = 8 * 1024 * 1024;

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto end = line.find(' ', start);
        const auto stop = end == std::string_view::npos ? line.size() : end;
        // Runs of spaces yield no empty fields, so field positions do not shift. The views point
        // into the line and live only as long as its text.
        if (stop > start) {
            parts.push_back(line.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return parts;
}

// "\040" and the like back to their characters.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                const char digit = text[i + k];
                octal = octal && digit >= '0' && digit <= '7';
                value = value * 8 + (digit - '0');
            }
            // The value means something only when all three digits were octal. "\040" gives 4 * 8
            // = 32, a space; "\777" would be 511, more than a byte, so its backslash is kept as it
            // is and the digits follow.
            if (octal && value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool readNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "8x" and an empty text are refused.
    return error == std::errc() && end == text.data() + text.size();
}

// Whether `prefix` is `path` or a folder above it, component by component.
bool isAtOrAbove(const std::filesystem::path& prefix, const std::filesystem::path& path) {
    auto p = path.begin();
    for (const auto& part : prefix) {
        if (part.empty()) {
            continue; // the trailing "" of a path ending in "/"
        }
        // Comparing components rather than characters keeps "/mnt/a" from counting as above
        // "/mnt/ab". The comparison is purely textual; links and ".." are not resolved.
        if (p == path.end() || *p != part) {
            return false;
        }
        ++p;
    }
    return true;
}

// The root counts as a component, so "/" has depth 1, and both "/home" and "/home/" have depth 2.
std::size_t depth(const std::filesystem::path& path) {
    std::size_t count = 0;
    for (const auto& part : path) {
        count += part.empty() ? 0 : 1;
    }
    return count;
}

} // namespace

std::vector<Mount> MountTable::parse(std::string_view mountInfo) {
    std::vector<Mount> mounts;
    std::size_t start = 0;
    while (start < mountInfo.size()) {
        auto end = mountInfo.find('\n', start);
        if (end == std::string_view::npos) {
            end = mountInfo.size();
        }
        const auto parts = fields(mountInfo.substr(start, end - start));
        start = end + 1;
        // id, parent, major:minor, root, mount point, options, optional
        // fields ending at "-", type, source, super options.
        std::size_t separator = 6;
        // The number of optional fields varies, so the type is found from the "-". In "36 35 98:0
        // / /mnt rw master:1 - ext4 /dev/sda1 rw" the "-" is field 7, the type field 8 and the
        // source field 9.
        while (separator < parts.size() && parts[separator] != "-") {
            ++separator;
        }
        // A line without "-", or with no type after it, is skipped.
        if (parts.size() < 7 || separator + 1 >= parts.size()) {
            continue;
        }
        Mount mount;
        const auto colon = parts[2].find(':');
        if (colon == std::string_view::npos ||
            !readNumber(parts[2].substr(0, colon), mount.major) ||
            !readNumber(parts[2].substr(colon + 1), mount.minor)) {
            continue;
        }
        // Unescaping waits until the line is split; a decoded space would otherwise cut the mount
        // point in two.
        mount.mountPoint = unescaped(parts[4]);
        mount.fileSystemType = unescaped(parts[separator + 1]);
        mount.source = separator + 2 < parts.size() ? unescaped(parts[separator + 2]) : "";
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

std::string MountTable::read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return {};
    }
    std::string text;
    char buffer[65536];
    // The last, shorter read marks the stream as failed but still delivers bytes, which gcount
    // reveals.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
        // Text over the limit is dropped whole, so no caller sees a table cut off midway.
        if (static_cast<std::streamsize>(text.size()) > largestMountInfo) {
            return {};
        }
    }
    return text;
}

std::optional<Mount> MountTable::holding(const std::vector<Mount>& mounts,
                                         const std::filesystem::path& path) {
    std::optional<Mount> best;
    std::size_t bestDepth = 0;
    for (const Mount& mount : mounts) {
        if (!mount.mountPoint.is_absolute() || !isAtOrAbove(mount.mountPoint, path)) {
            continue;
        }
        const std::size_t d = depth(mount.mountPoint);
        // With equal depth the later entry wins, so of two mounts stacked on one point the one
        // listed last is returned. For "/home/x", "/home" at depth 2 beats "/" at depth 1 in
        // either order.
        if (!best || d >= bestDepth) {
            best = mount;
            bestDepth = d;
        }
    }
    return best;
}

} // namespace rz
