// Every indexed token and every query passes through the folding: any bytes,
// valid UTF-8 or not, must fold without crashing, and folding is stable.
#include "core/SearchFold.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string folded = rz::SearchFold::fold(text);
    if (auto bare = rz::SearchFold::withoutArticle(folded)) {
        if (bare->size() + 4 != folded.size()) {
            std::abort(); // the article is two two-byte letters
        }
    }
    return 0;
}
