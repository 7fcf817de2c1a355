#include "Intake/IntakeFacet.h"
#include "Sign/SigningFacet.h"
#include "ToolsSample.h"
#include "app/support/InterfaceLanguage.h"

#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>

// Confirmations that name what they confirm (a size, a time, a business)
// read, while they show, in the interface language and digits switched to.
namespace rz {
namespace toasts_language_test {

using test_support::InterfaceLanguage;
using tools_sample::ToolsSample;

void compressedCopy(ToolsSample& tools) {
    tools.sample.model.signing().compress(QString::fromStdString(tools.photo()));
}

void syncPaused(ToolsSample& tools) {
    tools.sample.model.intake().pauseSync(tools.sample.clock->now() + std::chrono::hours(2));
}

void otherBusinessShown(ToolsSample& tools) {
    tools.sample.model.switchBusiness(QString::fromStdString(tools.sample.otherBusiness()));
}

TEST(Toasts, ReadInTheLanguageAndDigitsSwitchedToWhileTheyShow) {
    const struct {
        const char* name;
        void (*raise)(ToolsSample&);
        // The toast holds figures, which the digits switch.
        bool figures;
    } cases[] = {
        {"a compressed copy", compressedCopy, true},
        {"sync paused for two hours", syncPaused, true},
        {"another business shown", otherBusinessShown, false},
    };
    const QRegularExpression western(QStringLiteral("[0-9]"));
    const QRegularExpression arabicIndic(QStringLiteral("[\\x{0660}-\\x{0669}]"));
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // The toast made in French. The sample is made first: a model
        // starting takes the language its settings name.
        QString french;
        {
            ToolsSample tools;
            InterfaceLanguage language(UILanguage::fr);
            one.raise(tools);
            french = tools.sample.model.shownToast();
        }
        ToolsSample tools;
        InterfaceLanguage language(UILanguage::en);
        one.raise(tools);
        AppModel& model = tools.sample.model;
        const QString english = model.shownToast();
        ASSERT_FALSE(english.isEmpty());
        ASSERT_NE(english, french);

        language.store().choose(UILanguage::fr);
        EXPECT_EQ(model.shownToast(), french);
        if (one.figures) {
            language.store().choose(UILanguage::ar);
            language.store().setArabicIndicDigits(true);
            const QString arabic = model.shownToast();
            EXPECT_FALSE(arabic.contains(western)) << arabic.toStdString();
            EXPECT_TRUE(arabic.contains(arabicIndic)) << arabic.toStdString();
        }
    }
}

} // namespace toasts_language_test
} // namespace rz
