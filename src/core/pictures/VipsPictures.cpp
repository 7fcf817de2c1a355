// The pictures module: every call into libvips, behind the entry points of
// PicturesModule. Built on its own, with nothing of the engine but the types
// it shares.

#include "core/PicturesModule.h"

#include <algorithm>
#include <array>
#include <dlfcn.h>
#include <filesystem>
#include <gmodule.h>
#include <memory>
#include <string>
#include <string_view>
#include <vips/vips8>

namespace {

using rz::PictureFormat;

bool startVips() {
    static const bool started = [] {
        if (VIPS_INIT("rizozazez") != 0) {
            return false;
        }
        // Loaders that libvips itself does not trust with outside input
        // (ImageMagick and the like) stay off.
        vips_block_untrusted_set(TRUE);
        // Every picture is read once: libvips' cache of operations would
        // only keep decoded pages in memory (a hundred megabytes of them).
        vips_cache_set_max(0);
        // A picture is decoded, scaled or encoded on the caller's thread:
        // the engine already reads its pictures side by side, one a worker,
        // and a decoding is mostly one serial stream anyway. Threads of
        // libvips' own, started for every picture, only competed with those
        // workers and left heaps of their own behind; the pixels are the
        // same either way.
        vips_concurrency_set(1);
        return true;
    }();
    return started;
}

// A program that starts libvips without its modules (Pictures::
// loadModulesOnDemand) still reads HEIF and AVIF: the module that reads them
// is loaded from libvips' own modules folder, beside the library, the first
// time such a picture comes, as libvips would have loaded it when it
// started. Nothing is loaded when libvips already has it.
bool heifLoaderPresent() {
    static const bool present = [] {
        constexpr const char* loader = "VipsForeignLoadHeifSource";
        if (g_type_from_name(loader) != 0) {
            return true;
        }
        Dl_info library{};
        if (dladdr(reinterpret_cast<void*>(&vips_init), &library) == 0 ||
            library.dli_fname == nullptr) {
            return false;
        }
        const std::filesystem::path module =
            std::filesystem::path(library.dli_fname).parent_path() /
            ("vips-modules-" + std::to_string(vips_version(0)) + "." +
             std::to_string(vips_version(1))) /
            "vips-heif." G_MODULE_SUFFIX;
        GModule* opened = g_module_open(module.c_str(), G_MODULE_BIND_LAZY);
        if (opened == nullptr) {
            return false;
        }
        // Its types are libvips' from now on: it cannot be closed again.
        g_module_make_resident(opened);
        // Its operations under the same rule as those loaded at the start.
        vips_block_untrusted_set(TRUE);
        return g_type_from_name(loader) != 0;
    }();
    return present;
}

// HEIF and AVIF files are ISO media files: their first box, the file type,
// is named at bytes 4 to 8. The HEIF loader takes no other file.
bool isoMediaFile(std::string_view file) {
    return file.size() >= 12 && file.substr(4, 4) == "ftyp";
}

std::optional<PictureFormat> formatOfLoader(std::string_view loader) {
    static constexpr std::array<std::pair<std::string_view, PictureFormat>, 6> loaders = {{
        {"VipsForeignLoadJpegSource", PictureFormat::jpeg},
        {"VipsForeignLoadPngSource", PictureFormat::png},
        {"VipsForeignLoadTiffSource", PictureFormat::tiff},
        {"VipsForeignLoadWebpSource", PictureFormat::webp},
        {"VipsForeignLoadHeifSource", PictureFormat::heif},
        {"VipsForeignLoadNsgifSource", PictureFormat::gif},
    }};
    for (const auto& [name, format] : loaders) {
        if (name == loader) {
            return format;
        }
    }
    return std::nullopt;
}

using Blob = std::unique_ptr<VipsBlob, void (*)(VipsBlob*)>;

// libvips may keep what it loaded beyond the call, so it reads bytes of its
// own rather than a view of the caller's.
Blob blobOf(std::string_view file) {
    return Blob(vips_blob_copy(file.data(), file.size()),
                [](VipsBlob* owned) { vips_area_unref(VIPS_AREA(owned)); });
}

vips::VImage memoryImage(const rz::PixelsView& pixels) {
    vips::VImage image = vips::VImage::new_from_memory(
        const_cast<std::uint8_t*>(pixels.data), pixels.size(), static_cast<int>(pixels.width),
        static_cast<int>(pixels.height), pixels.channels, VIPS_FORMAT_UCHAR);
    return image.copy(vips::VImage::option()->set("interpretation",
                                                  pixels.channels <= 2 ? VIPS_INTERPRETATION_B_W
                                                                       : VIPS_INTERPRETATION_sRGB));
}

// The loaded image in the layout asked, 8 bits a channel.
vips::VImage laidOut(vips::VImage image, const rz::PictureRequest& request, int& channels) {
    if (request.upright) {
        // Turning reads rows out of order, which a picture read from top to
        // bottom cannot give: it is read whole first.
        if (vips_image_get_orientation(image.get_image()) != 1) {
            image = image.copy_memory();
        }
        image = image.autorot();
    }
    switch (request.layout) {
    case rz::PictureLayout::none:
    case rz::PictureLayout::stored:
        channels = image.bands();
        return image.cast(VIPS_FORMAT_UCHAR);
    case rz::PictureLayout::rgba:
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (!image.has_alpha()) {
            image = image.bandjoin_const({255});
        }
        channels = 4;
        return image.cast(VIPS_FORMAT_UCHAR);
    case rz::PictureLayout::flatOnWhite:
        break;
    }
    const bool grey = image.bands() <= 2;
    if (!grey) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    } else if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    if (image.has_alpha()) {
        image = image.flatten(vips::VImage::option()->set(
            "background", std::vector<double>(static_cast<std::size_t>(image.bands() - 1), 255)));
    }
    channels = grey ? 1 : 3;
    if (image.bands() > channels) {
        image = image.extract_band(0, vips::VImage::option()->set("n", channels));
    }
    return image.cast(VIPS_FORMAT_UCHAR);
}

// Writes the image's pixels straight into `into`: no second copy of a
// picture that may be a hundred megabytes.
bool written(const vips::VImage& image, int channels, rz::PicturePixels& into) {
    if (image.bands() != channels) {
        return false;
    }
    rz::PicturePixels pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.channels = channels;
    pixels.bytes.resize(static_cast<std::size_t>(pixels.width) *
                        static_cast<std::size_t>(pixels.height) *
                        static_cast<std::size_t>(channels));
    const std::unique_ptr<VipsImage, void (*)(VipsImage*)> target(
        vips_image_new_from_memory(pixels.bytes.data(), pixels.bytes.size(), image.width(),
                                   image.height(), channels, VIPS_FORMAT_UCHAR),
        [](VipsImage* owned) { g_object_unref(owned); });
    if (!target || vips_image_write(image.get_image(), target.get()) != 0) {
        return false;
    }
    into = std::move(pixels);
    return true;
}

} // namespace

extern "C" {

rz::PictureOutcome rz_pictures_read(std::string_view file, const rz::PictureRequest& request,
                                    rz::PictureFacts& facts, rz::PicturePixels* pixels) {
    using rz::PictureOutcome;
    if (file.empty() || !startVips()) {
        return PictureOutcome::notAPicture;
    }
    try {
        if (isoMediaFile(file)) {
            heifLoaderPresent();
        }
        const Blob blob = blobOf(file);
        const vips::VSource source = vips::VSource::new_from_blob(blob.get());
        const char* loader = vips_foreign_find_load_source(source.get_source());
        const std::optional<PictureFormat> format =
            loader != nullptr ? formatOfLoader(loader) : std::nullopt;
        if (!format) {
            vips_error_clear();
            return PictureOutcome::notAPicture;
        }
        // Read from top to bottom straight into the caller's pixels. Asked
        // for random access, a loader that can stream decodes the whole
        // picture first into a buffer of its own, which is then copied (and
        // written to a temporary file when it passes a hundred megabytes,
        // as a scan of a page at 600 dpi does).
        vips::VOption* options =
            vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL);
        // Only a multi-page file is asked for a page: most loaders know no
        // such option.
        if (request.page != 0) {
            options->set("page", request.page);
        }
        vips::VImage image = vips::VImage::new_from_source(source, "", options);
        facts = rz::PictureFacts{};
        facts.format = *format;
        facts.width = image.width();
        facts.height = image.height();
        if (*format == PictureFormat::tiff && image.get_typeof(VIPS_META_N_PAGES) != 0) {
            facts.pages = std::max(image.get_int(VIPS_META_N_PAGES), 1);
        }
        facts.orientation = vips_image_get_orientation(image.get_image());
        facts.pixelsPerMillimetre = image.xres();
        facts.statesResolutionUnit = image.get_typeof("resolution-unit") != 0;
        if (facts.width <= 0 || facts.height <= 0) {
            return PictureOutcome::notAPicture;
        }
        if (static_cast<double>(facts.width) * static_cast<double>(facts.height) >
            request.pixelBudget) {
            return PictureOutcome::tooLarge;
        }
        if (request.layout == rz::PictureLayout::none || pixels == nullptr) {
            return PictureOutcome::read;
        }
        int channels = 0;
        const vips::VImage out = laidOut(image, request, channels);
        if (!written(out, channels, *pixels)) {
            vips_error_clear();
            return PictureOutcome::notAPicture;
        }
        return PictureOutcome::read;
    } catch (const vips::VError&) {
        vips_error_clear();
        return PictureOutcome::notAPicture;
    } catch (const std::exception&) {
        return PictureOutcome::notAPicture;
    }
}

bool rz_pictures_resize(const rz::PixelsView& pixels, double factor, rz::PictureKernel kernel,
                        rz::PicturePixels& into) {
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || !(factor > 0) ||
        !startVips()) {
        return false;
    }
    try {
        const vips::VImage image = memoryImage(pixels);
        const vips::VImage scaled = image.resize(
            factor, vips::VImage::option()->set("kernel", kernel == rz::PictureKernel::cubic
                                                              ? VIPS_KERNEL_CUBIC
                                                              : VIPS_KERNEL_LANCZOS3));
        if (written(scaled, pixels.channels, into)) {
            return true;
        }
    } catch (const vips::VError&) {
    } catch (const std::exception&) {
    }
    vips_error_clear();
    return false;
}

bool rz_pictures_encode(const rz::PixelsView& pixels, const rz::PictureEncoding& encoding,
                        std::vector<std::uint8_t>& into) {
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.channels < 1 ||
        pixels.channels > 4 || !startVips()) {
        return false;
    }
    try {
        const vips::VImage image = memoryImage(pixels);
        void* buffer = nullptr;
        std::size_t length = 0;
        if (encoding.format == rz::PictureEncoding::Format::png) {
            image.write_to_buffer(".png", &buffer, &length);
        } else {
            vips::VOption* options = vips::VImage::option()->set("Q", encoding.quality);
            if (encoding.compact) {
                options->set("strip", true)->set("optimize_coding", true);
            }
            image.write_to_buffer(".jpg", &buffer, &length, options);
        }
        const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
        const auto* first = static_cast<const std::uint8_t*>(buffer);
        into.assign(first, first + length);
        return true;
    } catch (const vips::VError&) {
    } catch (const std::exception&) {
    }
    vips_error_clear();
    return false;
}

} // extern "C"
