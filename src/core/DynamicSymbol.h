#pragma once

#include "core/LogField.h"

#include <dlfcn.h>
#include <filesystem>
#include <optional>

namespace rz {

// Sets `into` to the function `name` of a library opened with dlopen; false
// when the library has none.
template <typename Function>
bool bindDynamicSymbol(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

// How the libraries a module brings are bound.
enum class ModuleBinding {
    // Every symbol of the module and of each library it brings, when loaded.
    now,
    // The module's own symbols when loaded (it is linked to be bound so: one
    // missing still refuses it), its libraries' functions when first called,
    // as in any program linked with them. For a module that brings a hundred
    // libraries, most of whose functions it never calls.
    ownNow,
};

// The program's own module at `path` opened, bound as `binding` says;
// nothing, with a line in the log naming `module`, when it is missing or no
// library.
void* openModule(const std::filesystem::path& path, LogLiteral module,
                 ModuleBinding binding = ModuleBinding::now);
// Closes a module that lacks an entry point, with a line in the log.
void refuseModule(void* library, LogLiteral module);

// The module at `path` with the entry points `bind` sets from it (false when
// one is missing), kept open for the life of the process, as a linked
// library would be; nothing when it cannot be loaded.
template <typename Module, typename Bind>
std::optional<Module> loadModule(const std::filesystem::path& path, LogLiteral module, Bind bind,
                                 ModuleBinding binding = ModuleBinding::now) {
    void* library = openModule(path, module, binding);
    if (library == nullptr) {
        return std::nullopt;
    }
    Module entries;
    if (!bind(library, entries)) {
        refuseModule(library, module);
        return std::nullopt;
    }
    return entries;
}

} // namespace rz
