#include "sign/Picture.h"

#include "core/Pictures.h"

namespace rz {

std::optional<Picture> Picture::decode(DER::ByteView bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    PictureRequest request;
    request.layout = PictureLayout::rgba;
    request.pixelBudget = pixelBudget;
    PictureFacts facts;
    PicturePixels pixels;
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (Pictures::read(file, request, facts, &pixels) != PictureOutcome::read) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.rgba = std::move(pixels.bytes);
    return picture;
}

std::optional<DER::Bytes> Picture::png() const {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width * height * 4)) {
        return std::nullopt;
    }
    return Pictures::encoded({rgba.data(), width, height, 4}, {});
}

} // namespace rz
