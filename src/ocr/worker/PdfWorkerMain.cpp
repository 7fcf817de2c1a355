// The PDF worker program: reads outside PDFs for the engine in a process of
// its own (see PdfWorker).

#include "ocr/PdfWorker.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <iconv.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RZ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef RZ_ADDRESS_SANITIZER
// Every allocation of the program, poppler's and its libraries' included,
// passes here on its way to the C library's allocator. One that fails means
// the worker's memory cap is reached (or a file asked for more than any cap):
// the worker ends with the status that says so, where poppler would abort as
// if it had crashed.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* pointer, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
    void* allocated = __libc_malloc(size);
    if (allocated == nullptr && size != 0) {
        _exit(rz::PdfWorker::outOfMemoryStatus);
    }
    return allocated;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    void* allocated = __libc_calloc(count, size);
    if (allocated == nullptr && count != 0 && size != 0) {
        _exit(rz::PdfWorker::outOfMemoryStatus);
    }
    return allocated;
}

void* realloc(void* pointer, std::size_t size) noexcept {
    void* allocated = __libc_realloc(pointer, size);
    if (allocated == nullptr && size != 0) {
        _exit(rz::PdfWorker::outOfMemoryStatus);
    }
    return allocated;
}
}
#endif

// poppler's C++ interface opens a character converter (UTF-8 to UTF-16) for
// every word it hands over and closes it again: opening one costs more than
// converting the word. The worker keeps the converters it closes and lends
// them out again, reset to their initial state, for the same pair of
// encodings. It reads one request at a time on one thread; the lock only
// keeps that an assumption that cannot go wrong.
namespace {

struct KeptConverter {
    std::string to;
    std::string from;
    iconv_t converter;
    bool lent;
};

std::mutex& convertersLock() {
    static std::mutex lock;
    return lock;
}

std::vector<KeptConverter>& keptConverters() {
    static auto* kept = new std::vector<KeptConverter>();
    return *kept;
}

constexpr std::size_t mostKeptConverters = 8;

} // namespace

// Declared as the C library declares them, without an exception
// specification (they are cancellation points): clang refuses a mismatch.
extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    using Open = iconv_t (*)(const char*, const char*);
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
    if (open == nullptr) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    const std::lock_guard guard(convertersLock());
    auto& kept = keptConverters();
    for (KeptConverter& entry : kept) {
        if (!entry.lent && entry.to == to && entry.from == from) {
            iconv(entry.converter, nullptr, nullptr, nullptr, nullptr);
            entry.lent = true;
            return entry.converter;
        }
    }
    const iconv_t converter = open(to, from);
    if (converter != reinterpret_cast<iconv_t>(-1) && kept.size() < mostKeptConverters) {
        kept.push_back(KeptConverter{to, from, converter, true});
    }
    return converter;
}

int iconv_close(iconv_t converter) {
    using Close = int (*)(iconv_t);
    static const auto close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "iconv_close"));
    {
        const std::lock_guard guard(convertersLock());
        for (KeptConverter& entry : keptConverters()) {
            if (entry.converter == converter) {
                entry.lent = false;
                return 0;
            }
        }
    }
    if (close == nullptr) {
        errno = EBADF;
        return -1;
    }
    return close(converter);
}
}

int main() {
    return rz::PdfWorker::serve(STDIN_FILENO);
}
