#pragma once

// Leptonica's pictures as the tests hold them, and what a lookup in the
// recognition module finds (for the peer tests, which know where the module
// was built).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <memory>

namespace rz::test {

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using Picture = std::unique_ptr<PIX, PixDeleter>;

// The function `name` that a lookup in the module and the libraries it
// loads finds: the module's own, when it exports one (else the library's,
// which the module links).
template <typename Function>
Function inRecognitionModule(const char* name) {
    static void* const module = dlopen(RZ_RECOGNITION_MODULE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << dlerror();
    return module == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(module, name));
}

} // namespace rz::test
