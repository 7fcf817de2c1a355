#pragma once

#include "Income/IncomeFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/IncomeScreenSample.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz::income_screen_test {

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The sample business with every status of issued invoice and kind of
// payout (IncomeScreenSample.h), in English.
class IncomeScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        income_screen_sample::add(model());
    }
    void TearDown() override { Interface::setLocale([] { return std::string("en"); }); }

    AppModel& model() { return sample.model; }
    const InvoiceItem& item(const char* number) {
        for (const InvoiceItem& each : model().income().invoices()) {
            if (each.invoice.number == number)
                return each;
        }
        ADD_FAILURE() << "no invoice " << number;
        return model().income().invoices().front();
    }
    const PayoutItem& payout(const char* id) {
        const PayoutItem* found = model().income().payoutItem(QString::fromLatin1(id));
        EXPECT_NE(found, nullptr) << id;
        return found ? *found : model().income().payouts().front();
    }
    // Presenters that read the store do so once a burst of signals is over.
    static void settle() { QCoreApplication::processEvents(); }

    sample_model::SampleModel sample;
};

} // namespace rz::income_screen_test
