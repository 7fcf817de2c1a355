// The PDF worker program: reads outside PDFs for the engine in a process of
// its own (see PdfWorker).

#include "ocr/PdfWorker.h"

#include <cstddef>
#include <cstdlib>
#include <unistd.h>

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

int main() {
    return rz::PdfWorker::serve(STDIN_FILENO);
}
