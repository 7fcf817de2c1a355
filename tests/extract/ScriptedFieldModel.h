#pragma once

#include "extract/FieldModel.h"
#include "extract/LanguageModel.h"

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// In-memory stand-ins for a language model: they answer what the test wrote
// for them, or fail, and remember what they were asked.
namespace rz::fixtures {

// A field model that answers a fixed set of quotes, whatever it is asked.
class ScriptedFieldModel final : public FieldModel {
public:
    struct Call {
        std::string text;
        std::vector<std::string> fields;
    };

    explicit ScriptedFieldModel(FieldAnswers answers = {}) : answers_(std::move(answers)) {}

    // Every later read throws `failure` instead of answering.
    void failWith(std::exception_ptr failure) { failure_ = std::move(failure); }

    FieldAnswers read(std::string_view text, std::span<const std::string> fields) override {
        calls.push_back(Call{std::string(text), {fields.begin(), fields.end()}});
        if (failure_) {
            std::rethrow_exception(failure_);
        }
        return answers_;
    }

    std::vector<Call> calls;

private:
    FieldAnswers answers_;
    std::exception_ptr failure_;
};

// A language model whose every session generates the same content, or throws.
class ScriptedLanguageModel final : public LanguageModel {
public:
    struct Exchange {
        std::string instructions;
        std::string prompt;
        std::string schema;
    };

    bool available = true;
    // The content each session generates; absent: respond() throws.
    std::optional<std::string> content;
    // One per session made, with what its one respond() was given.
    std::vector<Exchange> exchanges;

    bool isAvailable() const override { return available; }

    std::unique_ptr<LanguageModelSession> session(std::string_view instructions) override {
        exchanges.push_back(Exchange{std::string(instructions), {}, {}});
        return std::make_unique<Session>(*this, exchanges.size() - 1);
    }

private:
    class Session final : public LanguageModelSession {
    public:
        Session(ScriptedLanguageModel& model, std::size_t exchange)
            : model_(model), exchange_(exchange) {}

        std::string respond(std::string_view prompt, std::string_view schema) override {
            Exchange& exchange = model_.exchanges[exchange_];
            exchange.prompt = prompt;
            exchange.schema = schema;
            if (!model_.content) {
                throw std::runtime_error("generation failed");
            }
            return *model_.content;
        }

    private:
        ScriptedLanguageModel& model_;
        std::size_t exchange_;
    };
};

} // namespace rz::fixtures
