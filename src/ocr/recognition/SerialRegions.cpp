// Tesseract's OpenMP regions, run on the thread that enters them.

#include "ocr/recognition/SerialRegions.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <omp.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// The OpenMP runtime's entry points that Tesseract's compiled regions call
// (GCC's ABI; the runtime has no header for them).
extern "C" {
void GOMP_parallel(void (*body)(void*), void* data, unsigned threads, unsigned flags);
void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned threads, unsigned count,
                            unsigned flags);
unsigned GOMP_sections_next();
void GOMP_sections_end_nowait();
}

namespace rz::recognition {
namespace {

using Body = void (*)(void*);

bool oneThreadARegion() {
    return omp_get_max_active_levels() == 0;
}

// The sections regions run here on this thread, innermost last: the next
// section each one hands out and its end.
struct Sections {
    unsigned next;
    unsigned end;
};
thread_local std::vector<Sections> sectionsHere;

struct SectionsRunning {
    explicit SectionsRunning(unsigned count) { sectionsHere.push_back({1, count + 1}); }
    ~SectionsRunning() { sectionsHere.pop_back(); }
    SectionsRunning(const SectionsRunning&) = delete;
    SectionsRunning& operator=(const SectionsRunning&) = delete;
};

void parallelHere(Body body, void* data, unsigned threads, unsigned flags) {
    if (oneThreadARegion()) {
        body(data);
        return;
    }
    GOMP_parallel(body, data, threads, flags);
}

void parallelSectionsHere(Body body, void* data, unsigned threads, unsigned count,
                          unsigned flags) {
    if (oneThreadARegion()) {
        const SectionsRunning running(count);
        body(data);
        return;
    }
    GOMP_parallel_sections(body, data, threads, count, flags);
}

// The next section to run, from 1; 0 when all have been handed out.
unsigned sectionsNextHere() {
    if (!sectionsHere.empty()) {
        Sections& sections = sectionsHere.back();
        return sections.next < sections.end ? sections.next++ : 0;
    }
    return GOMP_sections_next();
}

void sectionsEndHere() {
    if (!sectionsHere.empty()) {
        return; // the region's end does the rest
    }
    GOMP_sections_end_nowait();
}

struct Replacement {
    const char* name;
    void* function;
};

// The sections' own calls first, so that no region started here is ever
// asked of the runtime.
const std::array<Replacement, 4> replacements{{
    {"GOMP_sections_next", reinterpret_cast<void*>(&sectionsNextHere)},
    {"GOMP_sections_end_nowait", reinterpret_cast<void*>(&sectionsEndHere)},
    {"GOMP_parallel_sections", reinterpret_cast<void*>(&parallelSectionsHere)},
    {"GOMP_parallel", reinterpret_cast<void*>(&parallelHere)},
}};

#if defined(__x86_64__) || defined(__aarch64__)

#if defined(__x86_64__)
constexpr std::uint32_t jumpSlot = R_X86_64_JUMP_SLOT;
constexpr std::uint32_t globalData = R_X86_64_GLOB_DAT;
#else
constexpr std::uint32_t jumpSlot = R_AARCH64_JUMP_SLOT;
constexpr std::uint32_t globalData = R_AARCH64_GLOB_DAT;
#endif

struct Library {
    std::uintptr_t base = 0;
    const ElfW(Dyn)* dynamic = nullptr;
    // The pages the loader made read-only once it had bound the library.
    std::uintptr_t readOnlyFrom = 0;
    std::uintptr_t readOnlyTo = 0;
};

// The library that holds `inside`, once found with its dynamic section.
struct Search {
    std::uintptr_t inside;
    Library found;
};

int findLibrary(dl_phdr_info* info, size_t, void* searched) {
    auto& search = *static_cast<Search*>(searched);
    bool holds = false;
    Library library{info->dlpi_addr};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_LOAD && search.inside >= start &&
            search.inside < start + header.p_memsz) {
            holds = true;
        } else if (header.p_type == PT_DYNAMIC) {
            library.dynamic = reinterpret_cast<const ElfW(Dyn)*>(start);
        } else if (header.p_type == PT_GNU_RELRO) {
            library.readOnlyFrom = start & ~(page - 1);
            library.readOnlyTo = (start + header.p_memsz) & ~(page - 1);
        }
    }
    if (!holds) {
        return 0;
    }
    search.found = library;
    return 1;
}

// A slot on a page that cannot be made writable keeps the runtime's entry.
void writeSlot(const Library& library, std::uintptr_t slot, void* function) {
    const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void* const page = reinterpret_cast<void*>(slot & ~(size - 1));
    const bool readOnly = slot >= library.readOnlyFrom && slot < library.readOnlyTo;
    if (readOnly && mprotect(page, size, PROT_READ | PROT_WRITE) != 0) {
        return;
    }
    __atomic_store_n(reinterpret_cast<void**>(slot), function, __ATOMIC_RELEASE);
    if (readOnly) {
        mprotect(page, size, PROT_READ);
    }
}

// Points the library's bindings of the runtime's entry points (its jump
// slots and data slots alike) at the replacements.
void rebind(const Library& library) {
    std::uintptr_t symbols = 0;
    std::uintptr_t names = 0;
    std::size_t namesSize = 0;
    std::uintptr_t jumps = 0;
    std::size_t jumpsSize = 0;
    bool jumpsAreRela = false;
    std::uintptr_t others = 0;
    std::size_t othersSize = 0;
    // The loader has usually moved these addresses by the library's base
    // already; an address below the base has not been.
    const auto address = [&](ElfW(Addr) value) {
        return value < library.base ? library.base + value : value;
    };
    for (const ElfW(Dyn)* entry = library.dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB: symbols = address(entry->d_un.d_ptr); break;
        case DT_STRTAB: names = address(entry->d_un.d_ptr); break;
        case DT_STRSZ: namesSize = entry->d_un.d_val; break;
        case DT_JMPREL: jumps = address(entry->d_un.d_ptr); break;
        case DT_PLTRELSZ: jumpsSize = entry->d_un.d_val; break;
        case DT_PLTREL: jumpsAreRela = entry->d_un.d_val == DT_RELA; break;
        case DT_RELA: others = address(entry->d_un.d_ptr); break;
        case DT_RELASZ: othersSize = entry->d_un.d_val; break;
        default: break;
        }
    }
    if (symbols == 0 || names == 0) {
        return;
    }
    const auto rebindTable = [&](std::uintptr_t table, std::size_t size) {
        const auto* relocation = reinterpret_cast<const ElfW(Rela)*>(table);
        for (std::size_t i = 0; i < size / sizeof(ElfW(Rela)); ++i, ++relocation) {
            const auto type = ELF64_R_TYPE(relocation->r_info);
            if (type != jumpSlot && type != globalData) {
                continue;
            }
            const auto& symbol =
                reinterpret_cast<const ElfW(Sym)*>(symbols)[ELF64_R_SYM(relocation->r_info)];
            if (symbol.st_name >= namesSize) {
                continue;
            }
            const char* name = reinterpret_cast<const char*>(names) + symbol.st_name;
            for (const Replacement& replacement : replacements) {
                if (std::strcmp(name, replacement.name) == 0) {
                    writeSlot(library, library.base + relocation->r_offset, replacement.function);
                }
            }
        }
    };
    if (jumps != 0 && jumpsAreRela) {
        rebindTable(jumps, jumpsSize);
    }
    if (others != 0) {
        rebindTable(others, othersSize);
    }
}

#endif

} // namespace

void runRegionsOnTheirThread(const void* insideLibrary) {
#if defined(__x86_64__) || defined(__aarch64__)
    // The library's slots will point into this module: it must stay loaded.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&parallelHere), &self) == 0 ||
        dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) == nullptr) {
        return;
    }
    Search search{reinterpret_cast<std::uintptr_t>(insideLibrary), {}};
    dl_iterate_phdr(&findLibrary, &search);
    // The stand-ins reach the runtime through this module's own bindings.
    if (search.found.dynamic != nullptr &&
        search.found.base != reinterpret_cast<std::uintptr_t>(self.dli_fbase)) {
        rebind(search.found);
    }
#else
    (void)insideLibrary;
#endif
}

} // namespace rz::recognition
