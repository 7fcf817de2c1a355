#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rz {

// Reading a file of this computer for the intake (a watched folder's file, a
// file the user dropped or chose), by its path.
namespace LocalFile {

// Whether a link at the path itself is followed. A watched folder never
// follows one; a file the user handed over may be a link they chose.
enum class Links { refuse, follow };

// The whole file, at most `limit` bytes. Its size is looked at before any of
// it is read: a file that is larger, or grows larger while being read, throws
// IngestError::tooLarge without more of it being read. Only a regular file is
// read (a pipe or a device would never end); anything else, and a link
// refused, throws std::system_error, as does a failing open or read.
std::vector<std::uint8_t> read(const std::filesystem::path& file, std::int64_t limit,
                               Links links = Links::refuse);

// The file's size and SHA-256 digest, read in pieces of `piece` bytes with no
// more than one piece held, under read()'s rules: what the intake needs to
// know of a file before deciding whether to load it at all.
struct Digested {
    std::int64_t size = 0;
    std::string sha256;
};
Digested digest(const std::filesystem::path& file, std::int64_t limit, Links links = Links::refuse,
                std::size_t piece = std::size_t{1} << 20);

} // namespace LocalFile
} // namespace rz
