#include "sign/Picture.h"

#include <array>
#include <memory>
#include <string_view>
#include <vips/vips8>

namespace rz {
namespace {

bool startPictureCodecs() {
    static const bool started = [] {
        if (VIPS_INIT("rizozazez") != 0) {
            return false;
        }
        // Loaders that libvips itself does not trust with outside input stay off.
        vips_block_untrusted_set(TRUE);
        return true;
    }();
    return started;
}

bool isPictureLoader(std::string_view loader) {
    static constexpr std::array<std::string_view, 6> loaders = {
        "VipsForeignLoadJpegSource", "VipsForeignLoadPngSource",  "VipsForeignLoadTiffSource",
        "VipsForeignLoadWebpSource", "VipsForeignLoadHeifSource", "VipsForeignLoadNsgifSource"};
    return std::find(loaders.begin(), loaders.end(), loader) != loaders.end();
}

} // namespace

std::optional<Picture> Picture::decode(DER::ByteView bytes) {
    if (bytes.empty() || !startPictureCodecs()) {
        return std::nullopt;
    }
    try {
        // libvips keeps loads in its operation cache, so it gets bytes of its
        // own rather than a view of the caller's.
        const std::unique_ptr<VipsBlob, void (*)(VipsBlob*)> blob(
            vips_blob_copy(bytes.data(), bytes.size()),
            [](VipsBlob* owned) { vips_area_unref(VIPS_AREA(owned)); });
        const vips::VSource source = vips::VSource::new_from_blob(blob.get());
        const char* loader = vips_foreign_find_load_source(source.get_source());
        if (loader == nullptr || !isPictureLoader(loader)) {
            vips_error_clear();
            return std::nullopt;
        }
        vips::VImage image = vips::VImage::new_from_source(source, "");
        if (image.width() <= 0 || image.height() <= 0 ||
            static_cast<double>(image.width()) * static_cast<double>(image.height()) >
                pixelBudget) {
            return std::nullopt;
        }
        image = image.autorot().colourspace(VIPS_INTERPRETATION_sRGB);
        if (!image.has_alpha()) {
            image = image.bandjoin_const({255});
        }
        image = image.cast(VIPS_FORMAT_UCHAR);
        if (image.bands() != 4) {
            return std::nullopt;
        }
        std::size_t length = 0;
        void* memory = image.write_to_memory(&length);
        const std::unique_ptr<void, void (*)(void*)> owned(memory, g_free);
        Picture picture;
        picture.width = image.width();
        picture.height = image.height();
        if (length != static_cast<std::size_t>(picture.width * picture.height * 4)) {
            return std::nullopt;
        }
        const auto* first = static_cast<const std::uint8_t*>(memory);
        picture.rgba.assign(first, first + length);
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<DER::Bytes> Picture::png() const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width * height * 4) ||
        !startPictureCodecs()) {
        return std::nullopt;
    }
    try {
        const vips::VImage image = vips::VImage::new_from_memory(
            const_cast<std::uint8_t*>(rgba.data()), rgba.size(), static_cast<int>(width),
            static_cast<int>(height), 4, VIPS_FORMAT_UCHAR);
        void* buffer = nullptr;
        std::size_t length = 0;
        image.write_to_buffer(".png", &buffer, &length);
        const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
        const auto* first = static_cast<const std::uint8_t*>(buffer);
        return DER::Bytes(first, first + length);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace rz
