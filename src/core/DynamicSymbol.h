#pragma once

#include <dlfcn.h>

namespace rz {

// Sets `into` to the function `name` of a library opened with dlopen; false
// when the library has none.
template <typename Function>
bool bindDynamicSymbol(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

} // namespace rz
