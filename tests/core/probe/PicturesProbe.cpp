// Reads the picture files it is named as a program of the application does,
// libvips' modules loaded on demand, and writes a line for each: the outcome,
// the format, width, height and channels and the pixels laid out flat on
// white, in hexadecimal. A last line names the libvips modules the process
// then holds.

#include "core/Pictures.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <link.h>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    rz::Pictures::loadModulesOnDemand();
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), {}};
        rz::PictureRequest request;
        request.layout = rz::PictureLayout::flatOnWhite;
        rz::PictureFacts facts;
        rz::PicturePixels pixels;
        const rz::PictureOutcome outcome = rz::Pictures::read(file, request, facts, &pixels);
        std::printf("%d %d %lld %lld %d ", static_cast<int>(outcome), static_cast<int>(facts.format),
                    static_cast<long long>(pixels.width), static_cast<long long>(pixels.height),
                    pixels.channels);
        for (const std::uint8_t byte : pixels.bytes) {
            std::printf("%02x", byte);
        }
        std::printf("\n");
    }
    std::printf("modules:");
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/vips-modules-") != std::string_view::npos) {
                std::printf(" %s", std::string(name.substr(name.rfind('/') + 1)).c_str());
            }
            return 0;
        },
        nullptr);
    std::printf("\n");
    return 0;
}
