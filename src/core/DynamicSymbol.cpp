#include "core/DynamicSymbol.h"

#include "core/Log.h"

namespace rz {

void* openModule(const std::filesystem::path& path, LogLiteral module) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log::note("Module not loaded", LogField::choice("module", module));
    }
    return library;
}

void refuseModule(void* library, LogLiteral module) {
    Log::note("Module incomplete", LogField::choice("module", module));
    dlclose(library);
}

} // namespace rz
