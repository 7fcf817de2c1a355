/*
 * Opens and closes modules through dlopen and dlclose, with a log line for each failure.
 */
#include "core/DynamicSymbol.h"

#include "core/Log.h"

namespace rz {

void* openModule(const std::filesystem::path& path, LogLiteral module, ModuleBinding binding) {
    // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded later.
    void* library =
        dlopen(path.c_str(), (binding == ModuleBinding::now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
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
