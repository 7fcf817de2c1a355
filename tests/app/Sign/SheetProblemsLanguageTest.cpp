#include "Settings/SigningSettings.h"
#include "Setup/BusinessStep.h"
#include "Setup/SetupAssistant.h"
#include "Sign/ImportCertificateForm.h"
#include "Sign/NewSignatureForm.h"
#include "Sign/SigningFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/model/SampleModel.h"
#include "app/support/InterfaceLanguage.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A sheet or step that keeps showing its problem line while the person
// switches the interface language or digits in the settings: the line reads
// in the new ones, as everything around it does.
namespace rz {
namespace sheet_problems_language_test {

using sample_model::SampleModel;
using test_support::InterfaceLanguage;

// What one case keeps alive while its problem shows.
struct Shown {
    std::shared_ptr<void> keep;
    QObject* form = nullptr;
    // The form's notify signal of the problem line, as SIGNAL() names it.
    const char* told = nullptr;
    std::function<QString()> problem;
    // A folder of the case's own the line may name: it differs from one
    // making of the case to the next.
    QString folder;

    QString line() const {
        QString text = problem();
        return folder.isEmpty() ? text : text.replace(folder, QStringLiteral("FOLDER"));
    }
};

// Two of everything a case may need: the sample business, and a model in
// the setup assistant over an empty home folder.
struct Places {
    SampleModel sample;
    app_testing::ModelFixture setupHome;
    AppModel setupModel{setupHome.services()};
};

template <class Form>
Shown shownBy(std::shared_ptr<Places> places, std::unique_ptr<Form> form, const char* told,
              std::function<QString(const Form&)> problem) {
    Form* raw = form.get();
    return {std::shared_ptr<void>(std::make_shared<std::pair<std::shared_ptr<Places>,
                                                             std::unique_ptr<Form>>>(
                std::move(places), std::move(form))),
            raw, told, [raw, problem] { return problem(*raw); }, {}};
}

Shown nothingDrawn(std::shared_ptr<Places> places) {
    auto form = std::make_unique<NewSignatureForm>();
    form->setModel(&places->sample.model);
    EXPECT_FALSE(form->save());
    return shownBy<NewSignatureForm>(places, std::move(form), SIGNAL(changed()),
                                     &NewSignatureForm::problem);
}

Shown tenInitialsAlready(std::shared_ptr<Places> places) {
    auto form = std::make_unique<NewSignatureForm>();
    form->setModel(&places->sample.model);
    form->setKind(QStringLiteral("initials"));
    form->drag(100, 90, 100, 90);
    form->drag(100, 90, 400, 90);
    for (int saved = 0; saved < 10; ++saved) {
        places->sample.clock->advance(std::chrono::seconds(1));
        EXPECT_TRUE(form->save());
    }
    EXPECT_FALSE(form->save());
    return shownBy<NewSignatureForm>(places, std::move(form), SIGNAL(changed()),
                                     &NewSignatureForm::problem);
}

Shown unreadableCertificate(std::shared_ptr<Places> places) {
    auto form = std::make_unique<ImportCertificateForm>();
    form->setModel(&places->sample.model);
    form->chooseFile(QStringLiteral("/no/such/file.p12"));
    EXPECT_FALSE(form->importNow(QStringLiteral("open sesame")));
    return shownBy<ImportCertificateForm>(places, std::move(form), SIGNAL(changed()),
                                          &ImportCertificateForm::problem);
}

Shown certificateWithoutStore(std::shared_ptr<Places> places) {
    auto pane = std::make_unique<SigningSettings>();
    places->sample.model.setStore(nullptr);
    pane->setModel(&places->sample.model);
    pane->makeCertificate();
    return shownBy<SigningSettings>(places, std::move(pane), SIGNAL(problemChanged()),
                                    &SigningSettings::problem);
}

Shown businessInAFile(std::shared_ptr<Places> places) {
    places->setupModel.setLaunch(Launch::setup());
    auto form = std::make_unique<BusinessStepForm>();
    form->setModel(&places->setupModel);
    const auto file = places->setupHome.home.path() / "file";
    std::ofstream(file) << "x";
    form->setParentFolder(file);
    form->setName(QStringLiteral("Acme"));
    form->create();
    Shown shown = shownBy<BusinessStepForm>(places, std::move(form), SIGNAL(formChanged()),
                                            &BusinessStepForm::error);
    shown.folder = QString::fromStdString(places->setupHome.home.path().string());
    return shown;
}

TEST(SheetProblems, ReadInTheLanguageAndDigitsSwitchedToWhileTheyShow) {
    const struct {
        const char* name;
        Shown (*show)(std::shared_ptr<Places>);
        // The line holds a number, which the digits switch.
        bool counts;
    } cases[] = {
        {"new signature, nothing drawn", nothingDrawn, false},
        {"new signature, ten initials already", tenInitialsAlready, true},
        {"certificate file that cannot be read", unreadableCertificate, false},
        {"certificate made without a store", certificateWithoutStore, false},
        {"business store in a file", businessInAFile, false},
    };
    const QRegularExpression western(QStringLiteral("[0-9]"));
    const QRegularExpression arabicIndic(QStringLiteral("[\\x{0660}-\\x{0669}]"));
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // The words the line has when its problem is met in French. The
        // places are made first: a model starting takes the language its
        // settings name.
        QString french;
        {
            auto places = std::make_shared<Places>();
            InterfaceLanguage language(UILanguage::fr);
            french = one.show(places).line();
        }
        auto places = std::make_shared<Places>();
        InterfaceLanguage language(UILanguage::en);
        const Shown shown = one.show(places);
        const QString english = shown.line();
        ASSERT_FALSE(english.isEmpty());
        ASSERT_NE(english, french);

        QSignalSpy told(shown.form, shown.told);
        language.store().choose(UILanguage::fr);
        EXPECT_GE(told.count(), 1);
        EXPECT_EQ(shown.line(), french);

        if (one.counts) {
            language.store().choose(UILanguage::ar);
            told.clear();
            language.store().setArabicIndicDigits(true);
            EXPECT_GE(told.count(), 1);
            const QString arabic = shown.line();
            EXPECT_FALSE(arabic.contains(western)) << arabic.toStdString();
            EXPECT_TRUE(arabic.contains(arabicIndic)) << arabic.toStdString();
        }
    }
}

} // namespace sheet_problems_language_test
} // namespace rz
