#include "store/StoreVolume.h"

#include "store/MountTable.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <linux/fscrypt.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rz {

namespace {

namespace fs = std::filesystem;

// Stacks of device-mapper devices are a few levels deep; the bound only
// guards against a tree that loops.
constexpr int deepestStack = 16;

// The folder's path with links resolved as far as it exists; "/" when even
// that fails.
fs::path resolved(const fs::path& inside) {
    std::error_code error;
    fs::path path = fs::weakly_canonical(fs::absolute(inside, error), error);
    if (error || path.empty() || !path.is_absolute()) {
        return "/";
    }
    return path;
}

std::string firstLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// A block device's folder in the device tree: encrypted when it is a dm-crypt
// device or rests on dm-crypt devices alone.
std::optional<bool> deviceEncryption(const fs::path& device, int level) {
    if (level > deepestStack) {
        return std::nullopt;
    }
    if (firstLine(device / "dm" / "uuid").rfind("CRYPT-", 0) == 0) {
        return true;
    }
    std::error_code error;
    fs::directory_iterator slaves(device / "slaves", error);
    if (error || slaves == fs::directory_iterator()) {
        return false;
    }
    std::optional<bool> all = true;
    for (const auto& slave : slaves) {
        const fs::path target = fs::canonical(slave.path(), error);
        if (error) {
            return std::nullopt;
        }
        const auto below = deviceEncryption(target, level + 1);
        if (below == false) {
            return false;
        }
        if (!below) {
            all = std::nullopt;
        }
    }
    return all;
}

// The block device a mount's source text names ("/dev/mapper/root",
// "/dev/disk/by-uuid/…", "/dev/nvme0n1p2"), found in the device tree.
std::optional<fs::path> deviceOfSource(const std::string& source,
                                       const StoreVolume::SystemView& view) {
    constexpr std::string_view devPrefix = "/dev/";
    if (source.rfind(devPrefix, 0) != 0) {
        return std::nullopt;
    }
    const fs::path named = view.dev / source.substr(devPrefix.size());
    std::error_code error;
    fs::path node = fs::canonical(named, error);
    const std::string name = (error ? named : node).filename().string();
    if (const fs::path device = view.sys / "class" / "block" / name;
        !name.empty() && fs::exists(device, error)) {
        return fs::canonical(device, error);
    }
    // A mapper name whose link is not there: look the name up among the
    // device-mapper devices.
    constexpr std::string_view mapperPrefix = "/dev/mapper/";
    if (source.rfind(mapperPrefix, 0) == 0) {
        const std::string mapped = source.substr(mapperPrefix.size());
        fs::directory_iterator devices(view.sys / "class" / "block", error);
        for (; !error && devices != fs::directory_iterator(); devices.increment(error)) {
            if (firstLine(devices->path() / "dm" / "name") == mapped) {
                return fs::canonical(devices->path(), error);
            }
        }
    }
    return std::nullopt;
}

// Whether an fscrypt policy covers the folder; absent when the file system
// has no fscrypt or the folder cannot be asked.
std::optional<bool> fscryptFolder(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    fscrypt_get_policy_ex_arg argument{};
    argument.policy_size = sizeof(argument.policy);
    const int rc = ::ioctl(descriptor, FS_IOC_GET_ENCRYPTION_POLICY_EX, &argument);
    const int error = errno;
    ::close(descriptor);
    if (rc == 0) {
        return true;
    }
    return error == ENODATA ? std::optional<bool>(false) : std::nullopt;
}

} // namespace

std::optional<bool> StoreVolume::diskEncryption(const fs::path& inside, const SystemView& view) {
    try {
        const fs::path path = resolved(inside);
        const auto mount =
            MountTable::holding(MountTable::parse(MountTable::read(view.mountInfo)), path);
        if (!mount) {
            return std::nullopt;
        }
        if (mount->fileSystemType == "ecryptfs") {
            return true;
        }
        std::error_code error;
        const fs::path byNumber =
            view.sys / "dev" / "block" /
            (std::to_string(mount->major) + ":" + std::to_string(mount->minor));
        if (fs::exists(byNumber, error)) {
            const fs::path device = fs::canonical(byNumber, error);
            return error ? std::nullopt : deviceEncryption(device, 0);
        }
        if (const auto device = deviceOfSource(mount->source, view)) {
            return deviceEncryption(*device, 0);
        }
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<bool> StoreVolume::diskEncryption(const fs::path& inside) {
    try {
        fs::path folder = resolved(inside);
        std::error_code error;
        while (!fs::is_directory(folder, error) && folder.has_relative_path()) {
            folder = folder.parent_path();
        }
        if (fscryptFolder(folder) == true) {
            return true;
        }
        return diskEncryption(folder, SystemView{});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<StoreVolume::Space> StoreVolume::space(const fs::path& inside) {
    struct statvfs volume {};
    if (::statvfs(inside.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    const auto unit = static_cast<std::int64_t>(volume.f_frsize);
    return Space{static_cast<std::int64_t>(volume.f_bavail) * unit,
                 static_cast<std::int64_t>(volume.f_blocks) * unit};
}

std::int64_t StoreVolume::keptFree(std::int64_t total) {
    constexpr std::int64_t least = std::int64_t{4} << 20;
    constexpr std::int64_t most = std::int64_t{256} << 20;
    return std::clamp(total / 20, least, most);
}

} // namespace rz
