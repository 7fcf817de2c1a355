/*
 * Supplies one shared language model that reports itself unavailable; callers check isAvailable()
 * first, because session() throws std::logic_error instead of returning null.
 */
#include "extract/LanguageModel.h"

#include <stdexcept>

namespace rz {
namespace {

class AbsentLanguageModel final : public LanguageModel {
public:
    bool isAvailable() const override { return false; }

    std::unique_ptr<LanguageModelSession> session(std::string_view) override {
        throw std::logic_error("no language model on this computer");
    }
};

} // namespace

LanguageModel& systemLanguageModel() {
    static AbsentLanguageModel model;
    return model;
}

} // namespace rz
