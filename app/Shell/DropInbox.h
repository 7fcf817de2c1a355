#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One thing a drag carried only as data, with no file behind it (an image
// dragged out of a browser, a file a program offers without saving it).
struct DroppedData {
    // The name the sending program suggests, if any; outside text, never
    // trusted as a path.
    std::string proposedName;
    // The data's MIME type, which gives a name without an extension one.
    std::string mimeType;
    std::vector<std::uint8_t> bytes;
};

// Where the data of one drop was written: a fresh private folder under the
// drop inbox and its files, in the order of the drop.
struct DropDelivery {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;
};

namespace DropInbox {

// The MIME types whose data a drop on the window takes in as a document.
const std::vector<std::string_view>& documentTypes();
bool takesType(std::string_view mimeType);

// The file name dropped data is written under: the proposed name made safe
// (its last path component, no control characters or leading dots, at most
// 255 bytes), "Dropped file" when nothing is left, with the MIME type's
// extension added when the name has none.
std::string fileName(std::string_view proposed, std::string_view mimeType);

// Writes every item into a new drop folder (0700) under `root` (see
// DroppedFiles::makeInbox), each as a new file (0600) that no name can place
// outside that folder; a name already taken gets " 2", " 3"… before its
// extension. Throws std::filesystem::filesystem_error when the folder or a
// file cannot be written; the folder is then removed again.
DropDelivery write(const std::vector<DroppedData>& items, const std::filesystem::path& root);

} // namespace DropInbox
} // namespace rz
