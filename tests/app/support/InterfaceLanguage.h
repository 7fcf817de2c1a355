#pragma once

#include "theme/LanguageStore.h"

namespace rz::test_support {

// The shared interface language for one test: `language` from here on, and
// English with Western digits again when it ends, whatever the test switched
// to meanwhile.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(UILanguage language) : store_(LanguageStore::shared()) {
        LanguageStore::install();
        store_.choose(language);
    }
    ~InterfaceLanguage() {
        store_.setArabicIndicDigits(false);
        store_.choose(UILanguage::en);
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    LanguageStore& store() { return store_; }

private:
    LanguageStore& store_;
};

} // namespace rz::test_support
