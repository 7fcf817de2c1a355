#pragma once

#include "app/model/IncomeSample.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The sample business in the model with its invoices written by each test,
// and a language store in memory for the presenters.
namespace rz::income_sheets_test {

using income_sample::day;
using income_sample::IncomeSample;
using income_sample::q;
using Status = IssuedInvoiceRecord::Status;

class IncomeSheets : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    }
    // Presenters that read the store do so once a burst of signals is over.
    static void settle() { QCoreApplication::processEvents(); }

    QString blockedMessage() const {
        return model.blocked() ? model.blocked()->message : QString();
    }
    QStringList blockedTitles() const {
        return model.blocked() ? model.blocked()->actionTitles() : QStringList();
    }
    std::vector<std::string> eventSummaries() {
        return sample.store().writer().read([](Connection& c) {
            std::vector<std::string> summaries;
            for (const auto& row : c.fetchAll("SELECT summary FROM event ORDER BY at, rowid"))
                summaries.push_back(row.get<std::string>(0));
            return summaries;
        });
    }

    IncomeSample sample;
    AppModel& model = sample.model;
};

} // namespace rz::income_sheets_test
