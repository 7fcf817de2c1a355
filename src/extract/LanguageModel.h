#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rz {

// One conversation with a language model, begun with fixed instructions.
class LanguageModelSession {
public:
    virtual ~LanguageModelSession() = default;

    // The content the model generates for `prompt` in the shape of `schema`
    // (JSON Schema text, included in what the model reads), as JSON text.
    // Blocks while the model generates; throws when it fails.
    virtual std::string respond(std::string_view prompt, std::string_view schema) = 0;
};

// A language model that runs on this computer.
class LanguageModel {
public:
    virtual ~LanguageModel() = default;

    // Asked anew each time; the answer may change while the program runs.
    virtual bool isAvailable() const = 0;
    // A new session with `instructions` and no tools.
    virtual std::unique_ptr<LanguageModelSession> session(std::string_view instructions) = 0;
};

// The computer's own language model. None exists on this system: it is never
// available, and asking it for a session is a programming error.
LanguageModel& systemLanguageModel();

} // namespace rz
