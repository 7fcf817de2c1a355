// A rules file comes from outside (another store, a colleague, a download):
// any bytes must either be refused with one of the reader's failures or read
// into a file that writes back into one reading as the same file, whose
// rules all have their sentences.
#include "rules/RulesTransfer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rz::RulesFile file;
    try {
        file = rz::RulesTransfer::read(bytes);
    } catch (const rz::RulesTransfer::Failure&) {
        return 0;
    }
    for (const auto& rule : file.rules) {
        if (rz::RuleSpec{rule.name, rule.when, rule.then}.summary().empty()) {
            std::abort();
        }
    }
    if (rz::RulesTransfer::read(file.encoded()) != file) {
        std::abort();
    }
    return 0;
}
