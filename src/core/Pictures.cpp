#include "core/Pictures.h"

#include "core/DynamicSymbol.h"
#include "core/Localized.h"
#include "core/PicturesModule.h"
#include "core/WorkerSocket.h"

#include <cstdlib>
#include <filesystem>

namespace rz {

std::optional<PicturesModule> PicturesModule::load(const std::filesystem::path& path) {
    // libvips brings a hundred libraries (HDF5, Kerberos, X11, …) whose
    // functions no picture calls: binding all of them took a tenth of the
    // time a program takes to decode its first picture.
    return loadModule<PicturesModule>(
        path, "pictures",
        [](void* library, PicturesModule& module) {
            return bindDynamicSymbol(library, "rz_pictures_read", module.read) &&
                   bindDynamicSymbol(library, "rz_pictures_resize", module.resize) &&
                   bindDynamicSymbol(library, "rz_pictures_encode", module.encode);
        },
        ModuleBinding::ownNow);
}

const PicturesModule* PicturesModule::get() {
    static const std::optional<PicturesModule> loaded =
        load(WorkerSocket::besideThisProgram(RZ_PICTURES_MODULE_NAME, RZ_PICTURES_MODULE));
    return loaded ? &*loaded : nullptr;
}

namespace Pictures {

PictureOutcome read(std::string_view file, const PictureRequest& request, PictureFacts& facts,
                    PicturePixels* pixels) {
    const PicturesModule* module = PicturesModule::get();
    return module != nullptr ? module->read(file, request, facts, pixels)
                             : PictureOutcome::unavailable;
}

std::optional<PicturePixels> resized(const PixelsView& pixels, double factor,
                                     PictureKernel kernel) {
    const PicturesModule* module = PicturesModule::get();
    PicturePixels into;
    if (module == nullptr || !module->resize(pixels, factor, kernel, into)) {
        return std::nullopt;
    }
    return into;
}

std::optional<std::vector<std::uint8_t>> encoded(const PixelsView& pixels,
                                                 const PictureEncoding& encoding) {
    const PicturesModule* module = PicturesModule::get();
    std::vector<std::uint8_t> into;
    if (module == nullptr || !module->encode(pixels, encoding, into)) {
        return std::nullopt;
    }
    return into;
}

void loadModulesOnDemand() {
    // libvips looks for its modules under the home that VIPSHOME names, and
    // under its own install prefix only when the variable is unset; it then
    // sets it itself, from whichever thread starts it, and every program this
    // one starts inherits it. A home that does not exist holds no module. It
    // is set whatever it was: the one module read (Pictures' HEIF) is taken
    // from beside the library actually loaded, which is where a moved
    // installation keeps its modules too. Only safe before any thread:
    // another one may read the environment while it is written.
    setenv("VIPSHOME", "/nonexistent", 1);
}

bool available() {
    return PicturesModule::get() != nullptr;
}

std::string unavailableMessage() {
    return L("Pictures can't be read or written: a part of the program (%@) is missing or "
             "damaged. Reinstall the program to restore it.",
             {RZ_PICTURES_MODULE_NAME},
             "Shown when pictures can't be read or written because the program's pictures "
             "module is missing; %@ is the module's file name");
}

} // namespace Pictures

} // namespace rz
