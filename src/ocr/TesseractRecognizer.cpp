/*
 * Passes recognition calls on to an engine made by the recognition module, and gives empty results
 * when there is none. A lease takes an idle engine from a process-wide list, or makes a new one,
 * and hands it back when it ends. Threads share that list, so it is touched only under its lock.
 */
#include "ocr/TesseractRecognizer.h"

#include "ocr/RecognitionModule.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

namespace rz {

namespace {

std::mutex& idleEnginesLock() {
    static std::mutex lock;
    return lock;
}

// Engines done with, kept for the next page for the life of the program.
std::vector<std::unique_ptr<TesseractRecognizer>>& idleEngines() {
    // Allocated and never deleted, so that no idle engine is destroyed during static teardown at
    // exit.
    static auto* idle = new std::vector<std::unique_ptr<TesseractRecognizer>>();
    return *idle;
}

} // namespace

TesseractRecognizer::Lease::Lease() {
    {
        // The lock covers only the list. A new engine is made after this scope, so other threads
        // don't wait for it.
        const std::lock_guard guard(idleEnginesLock());
        auto& idle = idleEngines();
        if (!idle.empty()) {
            engine_ = std::move(idle.back());
            idle.pop_back();
        }
    }
    if (!engine_) {
        engine_ = std::make_unique<TesseractRecognizer>();
    }
    // A reused engine may still hold the resolution set during its last lease.
    engine_->setResolution(0);
}

TesseractRecognizer::Lease::~Lease() {
    const std::lock_guard guard(idleEnginesLock());
    auto& idle = idleEngines();
    // hardware_concurrency() may return 0, hence the floor of 1. With 8 reported, a ninth engine
    // stays in engine_ and is freed with the lease, after the lock is released.
    if (idle.size() < std::max(std::thread::hardware_concurrency(), 1U)) {
        idle.push_back(std::move(engine_));
    }
}

TesseractRecognizer::TesseractRecognizer() {
    if (const RecognitionModule* module = RecognitionModule::get()) {
        // engine_ takes ownership of the raw pointer. Without a module it stays null, which the
        // calls below test for.
        engine_.reset(module->makeEngine());
    }
}

TesseractRecognizer::~TesseractRecognizer() = default;

std::string TesseractRecognizer::engineName() {
    const RecognitionModule* module = RecognitionModule::get();
    return module != nullptr ? std::string("Tesseract ") + module->tesseractVersion() : "Tesseract";
}

void TesseractRecognizer::setResolution(int dotsPerInch) {
    if (engine_) {
        engine_->setResolution(dotsPerInch);
    }
}

std::vector<std::string> TesseractRecognizer::supportedLanguages() {
    return engine_ ? engine_->supportedLanguages() : std::vector<std::string>{};
}

std::vector<RecognizedLine> TesseractRecognizer::read(const Bitmap& image,
                                                      const std::optional<Rect>& region,
                                                      const std::vector<std::string>& languages) {
    return engine_ ? engine_->read(image, region, languages) : std::vector<RecognizedLine>{};
}

std::vector<RecognizedLine>
TesseractRecognizer::readBlock(const Bitmap& image, const Rect& region,
                               const std::vector<std::string>& languages) {
    return engine_ ? engine_->readBlock(image, region, languages) : std::vector<RecognizedLine>{};
}

bool TesseractRecognizer::knowsWord(const std::string& word) {
    return engine_ && engine_->knowsWord(word);
}

PageLook TesseractRecognizer::look(const Bitmap& image) {
    return engine_ ? engine_->look(image) : PageLook{};
}

} // namespace rz
