#include "store/StoreVolume.h"

#include "store/MountTable.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rz {
namespace store_volume_test {

namespace fs = std::filesystem;

// A device tree, a /dev and a mount table as this computer's would show:
// a LUKS container dm-0 on a partition, LVM volumes on top of it, a volume
// that spans the container and a plain partition, and plain partitions.
class SystemTree {
public:
    SystemTree() {
        const fs::path nvme = "devices/pci0000:00/0000:00:06.0/nvme/nvme0/nvme0n1";
        device(nvme / "nvme0n1p1");
        device(nvme / "nvme0n1p2");
        device(nvme / "nvme0n1p3");
        mapper("dm-0", "CRYPT-LUKS2-0f6a61c1c2e24c43b0b0c1a7a3e0d2b1-luks-0f6a", "luks-0f6a",
               {"../../../../pci0000:00/0000:00:06.0/nvme/nvme0/nvme0n1/nvme0n1p3"});
        mapper("dm-1", "LVM-a8P2uWkR", "vg-root", {"../../dm-0"});
        mapper("dm-2", "LVM-b9Q3vXlS", "vg-span",
               {"../../dm-0", "../../../../pci0000:00/0000:00:06.0/nvme/nvme0/nvme0n1/nvme0n1p2"});
        mapper("dm-3", "LVM-c0R4wYmT", "vg-plain",
               {"../../../../pci0000:00/0000:00:06.0/nvme/nvme0/nvme0n1/nvme0n1p2"});
        number("254:0", "devices/virtual/block/dm-0");
        number("254:1", "devices/virtual/block/dm-1");
        number("254:2", "devices/virtual/block/dm-2");
        number("254:3", "devices/virtual/block/dm-3");
        number("259:1", nvme / "nvme0n1p1");
        for (const char* name : {"dm-0", "dm-1", "dm-2", "dm-3"}) {
            link(sys() / "class/block" / name, fs::path("../../devices/virtual/block") / name);
        }
        link(sys() / "class/block/nvme0n1p1", fs::path("../..") / nvme / "nvme0n1p1");
        touch(dev() / "dm-0");
        touch(dev() / "nvme0n1p1");
        link(dev() / "mapper/luks-0f6a", "../dm-0");
        link(dev() / "disk/by-uuid/5d1e", "../../nvme0n1p1");
        write(root_.path() / "mountinfo",
              "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/mapper/vg-root rw\n"
              "30 22 259:1 / /rzfx/boot rw shared:2 - vfat /dev/nvme0n1p1 rw\n"
              "31 22 254:2 / /rzfx/span rw shared:3 - xfs /dev/mapper/vg-span rw\n"
              "32 22 254:3 / /rzfx/plain rw - ext4 /dev/mapper/vg-plain rw\n"
              "33 22 0:45 /@data /rzfx/data rw shared:4 - btrfs /dev/mapper/luks-0f6a rw\n"
              "34 22 0:46 /@boot /rzfx/by-uuid rw - btrfs /dev/disk/by-uuid/5d1e rw\n"
              "35 22 0:47 / /rzfx/nas rw - nfs4 server:/export rw\n"
              "36 22 0:48 / /rzfx/private rw - ecryptfs /rzfx/.Private rw\n"
              "37 22 0:49 / /rzfx/tmp rw - tmpfs tmpfs rw\n"
              "38 22 259:1 / /rzfx/with\\040space rw - vfat /dev/nvme0n1p1 rw\n"
              "39 22 254:3 / /rzfx/data/inner rw - ext4 /dev/mapper/vg-plain rw\n"
              "40 22 0:50 / /rzfx/mapper-only rw - btrfs /dev/mapper/vg-plain rw\n");
    }

    StoreVolume::SystemView view() const { return {sys(), root_.path() / "mountinfo", dev()}; }
    fs::path sys() const { return root_.path() / "sys"; }
    fs::path dev() const { return root_.path() / "dev"; }

    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::trunc) << text;
    }

private:
    void touch(const fs::path& file) { write(file, ""); }
    void link(const fs::path& at, const fs::path& target) {
        fs::create_directories(at.parent_path());
        fs::create_symlink(target, at);
    }
    void device(const fs::path& relative) { fs::create_directories(sys() / relative); }
    void mapper(const std::string& name, const std::string& uuid, const std::string& mapped,
                const std::vector<std::string>& slaves) {
        const fs::path folder = sys() / "devices/virtual/block" / name;
        write(folder / "dm/uuid", uuid + "\n");
        write(folder / "dm/name", mapped + "\n");
        fs::create_directories(folder / "slaves");
        for (const auto& slave : slaves) {
            link(folder / "slaves" / fs::path(slave).filename(), slave);
        }
    }
    void number(const std::string& majorMinor, const fs::path& device) {
        link(sys() / "dev/block" / majorMinor, fs::path("../..") / device);
    }

    testing::TemporaryFolder root_;
};

TEST(StoreVolumeTest, the_folders_device_is_followed_down_to_dm_crypt) {
    SystemTree tree;
    const struct {
        const char* path;
        std::optional<bool> encrypted;
    } cases[] = {
        {"/rzfx/home/Rizozazez", true},     // LVM on LUKS, by device number
        {"/rzfx/boot/store", false},        // a plain partition
        {"/rzfx/span/store", false},        // one branch is not encrypted
        {"/rzfx/plain/store", false},       // LVM on a plain partition
        {"/rzfx/data/store", true},         // btrfs: no device number, its mapper source
        {"/rzfx/by-uuid/store", false},     // btrfs on a link to a plain partition
        {"/rzfx/nas/store", std::nullopt},  // a network file system
        {"/rzfx/private/store", true},      // an ecryptfs mount
        {"/rzfx/tmp/store", std::nullopt},  // memory
        {"/rzfx/with space/store", false},  // an escaped mount point
        {"/rzfx/data/inner/store", false},  // the deeper mount wins
        {"/rzfx/data/innerstore", true},    // a longer name is no folder below it
        {"/rzfx/mapper-only/store", false}, // a mapper name found by its dm name
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(StoreVolume::diskEncryption(entry.path, tree.view()), entry.encrypted);
    }
}

TEST(StoreVolumeTest, missing_or_unreadable_system_information_is_unknown) {
    SystemTree tree;
    auto view = tree.view();
    view.mountInfo = tree.sys() / "no-such-file";
    EXPECT_EQ(StoreVolume::diskEncryption("/rzfx/boot/store", view), std::nullopt);

    tree.write(tree.sys() / "empty-mountinfo", "garbage line\n\n");
    view.mountInfo = tree.sys() / "empty-mountinfo";
    EXPECT_EQ(StoreVolume::diskEncryption("/rzfx/boot/store", view), std::nullopt);

    // A mount whose device the tree does not hold.
    tree.write(tree.sys() / "unknown-mountinfo", "22 1 8:1 / / rw - ext4 /dev/sdz1 rw\n");
    view.mountInfo = tree.sys() / "unknown-mountinfo";
    EXPECT_EQ(StoreVolume::diskEncryption("/rzfx/boot/store", view), std::nullopt);
}

// The output of a command, or absent when it fails.
std::optional<std::string> outputOf(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    return ::pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// In lsblk's inverse tree a device's children are the devices it rests on.
std::optional<bool> restsOnCrypt(const nlohmann::json& device) {
    if (device.value("type", "") == "crypt") {
        return true;
    }
    if (!device.contains("children")) {
        return false;
    }
    for (const auto& below : device["children"]) {
        if (restsOnCrypt(below) == false) {
            return false;
        }
    }
    return true;
}

const nlohmann::json* deviceIn(const nlohmann::json& devices, const std::string& majorMinor,
                               const std::string& path) {
    for (const auto& device : devices) {
        if (device.value("maj:min", "") == majorMinor || device.value("path", "") == path) {
            return &device;
        }
        if (device.contains("children")) {
            if (const auto* found = deviceIn(device["children"], majorMinor, path)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The answer of e2fsprogs (an fscrypt folder carries the "E" attribute) and
// util-linux (findmnt for the mount, lsblk for the devices under it), read
// apart from the store's own reading of the mount table and device tree.
std::optional<bool> toldByTools(const fs::path& folder) {
    if (const auto attributes = outputOf("lsattr -d " + quoted(folder))) {
        if (attributes->substr(0, attributes->find(' ')).find('E') != std::string::npos) {
            return true;
        }
    }
    const auto mount = outputOf("findmnt -n -o FSTYPE,MAJ:MIN,SOURCE -T " + quoted(folder));
    if (!mount) {
        return std::nullopt;
    }
    std::istringstream fields(*mount);
    std::string type, majorMinor, source;
    fields >> type >> majorMinor >> source;
    if (type == "ecryptfs") {
        return true;
    }
    std::error_code error;
    const fs::path sourcePath = fs::canonical(source, error);
    const auto tree = outputOf("lsblk -J -s -o NAME,TYPE,MAJ:MIN,PATH");
    if (!tree) {
        return std::nullopt;
    }
    const auto parsed = nlohmann::json::parse(*tree);
    const auto* device = deviceIn(parsed["blockdevices"], majorMinor,
                                  error ? std::string("-") : sourcePath.string());
    if (device == nullptr) {
        return std::nullopt;
    }
    return restsOnCrypt(*device);
}

TEST(StoreVolumeTest, this_computers_answer_is_what_findmnt_lsblk_and_lsattr_tell) {
    if (!outputOf("findmnt --version") || !outputOf("lsblk --version")) {
        GTEST_SKIP() << "util-linux's findmnt and lsblk are not installed";
    }
    testing::TemporaryFolder folder;
    for (const fs::path& place :
         {folder.path(), fs::path("/dev/shm"), fs::path("/proc"), fs::current_path()}) {
        if (!fs::is_directory(place)) {
            continue;
        }
        EXPECT_EQ(StoreVolume::diskEncryption(place), toldByTools(place)) << place;
    }
    // A folder not yet made is on the disk of the nearest one that is.
    EXPECT_EQ(StoreVolume::diskEncryption(folder.path() / "not/yet/there"),
              toldByTools(folder.path()));
}

TEST(MountTableTest, mountinfo_lines_read_with_optional_fields_and_escapes) {
    const auto mounts = MountTable::parse(
        "36 35 98:0 /mnt1 /mnt/a\\040b rw,noatime master:1 shared:2 - ext3 /dev/root rw\n"
        "37 35 0:5 / /proc rw - proc proc rw\n"
        "bad line\n"
        "38 35 x:y / /x rw - ext4 /dev/sda1 rw\n");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0], (Mount{98, 0, "/mnt/a b", "ext3", "/dev/root"}));
    EXPECT_EQ(mounts[1], (Mount{0, 5, "/proc", "proc", "proc"}));
    EXPECT_EQ(MountTable::holding(mounts, "/mnt/a b/c")->mountPoint, "/mnt/a b");
    EXPECT_FALSE(MountTable::holding(mounts, "/mnt/a bc"));
}

} // namespace store_volume_test
} // namespace rz
