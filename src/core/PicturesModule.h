#pragma once

#include "core/Pictures.h"

#include <filesystem>
#include <optional>

namespace rz {

// The entry points of the pictures module (rizozazez-pictures.so), which
// holds every call into libvips: Pictures calls them once the module is
// loaded. Nothing thrown crosses them.
struct PicturesModule {
    PictureOutcome (*read)(std::string_view file, const PictureRequest& request,
                           PictureFacts& facts, PicturePixels* pixels) = nullptr;
    bool (*resize)(const PixelsView& pixels, double factor, PictureKernel kernel,
                   PicturePixels& into) = nullptr;
    bool (*encode)(const PixelsView& pixels, const PictureEncoding& encoding,
                   std::vector<std::uint8_t>& into) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const PicturesModule* get();
    // The module at `path`; nothing (and a line in the log) when it is
    // missing, is no library or lacks an entry point.
    static std::optional<PicturesModule> load(const std::filesystem::path& path);
};

} // namespace rz

// The module's entry points, looked up by these names.
extern "C" {
rz::PictureOutcome rz_pictures_read(std::string_view file, const rz::PictureRequest& request,
                                    rz::PictureFacts& facts, rz::PicturePixels* pixels);
bool rz_pictures_resize(const rz::PixelsView& pixels, double factor, rz::PictureKernel kernel,
                        rz::PicturePixels& into);
bool rz_pictures_encode(const rz::PixelsView& pixels, const rz::PictureEncoding& encoding,
                        std::vector<std::uint8_t>& into);
}
