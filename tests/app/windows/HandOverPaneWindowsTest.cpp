#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "ProgramWindows.h"
#include "export/NamedPresets.h"

#include <QCursor>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace rz {
// Its own namespace: the window tests are compiled in groups of files.
namespace main_window_screenshots_test::hand_over_pane_windows_test {

namespace {

constexpr auto light = AppearanceChoice::light;
constexpr auto dark = AppearanceChoice::dark;

// The presenter a pane keeps as its `form`.
QObject* formOf(QQuickItem* frame, const char* pane) {
    QQuickItem* item = drawnItem(frame, QString::fromUtf8(pane));
    return item ? item->property("form").value<QObject*>() : nullptr;
}

QString templateID(EmailTemplateRecord::Key key, const std::string& language) {
    for (const EmailTemplateRecord& record : windows->sample->model.emails().emailTemplates()) {
        if (record.key == key && record.language == language && record.isDefault)
            return QString::fromStdString(record.id);
    }
    return {};
}

} // namespace

// The hand-to-accountant pane over the sample in both skins, light and dark,
// English, French and Arabic; then with two named presets, one of them the
// default, and a failed deletion's sentence.
TEST(HandOverPaneWindows, TheHandOverPaneIsDrawn) {
    const QSize size(820, 760);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-handover-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-handover-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-handover-paper-dark-arabic"}},
                  QStringLiteral("export"), size, none);

    AppModel& model = windows->sample->model;
    PresetOptions options;
    options.format = ExportPreset::uk();
    ExportPresets presets(*model.store());
    const NamedPreset atlas =
        presets.save("Atlas Accounting", options, model.entity()->id, StonebayOctober::now());
    options.format = ExportPreset::morocco();
    const NamedPreset berrada =
        presets.save("Berrada monthly", options, model.entity()->id, StonebayOctober::now());
    AppSettings settings = model.settings();
    settings.exportPreset = atlas.id;
    model.saveSettings(settings);
    const auto failed = [](QQuickWindow*, QQuickItem* frame) {
        QObject* form = formOf(frame, "handOverPane");
        ASSERT_NE(form, nullptr);
        QMetaObject::invokeMethod(form, "deletePreset", Q_ARG(QString, QStringLiteral("gone")));
    };
    shootSettings(
        {{Skin::glass, light, UILanguage::en, "settings-handover-presets-glass-light"},
         {Skin::paper, light, UILanguage::ar, "settings-handover-presets-paper-light-arabic"}},
        QStringLiteral("export"), size, failed);
    // The later pictures see the sample as it was.
    for (const NamedPreset& preset : {atlas, berrada})
        EXPECT_EQ(model.handOver().deletePreset(QString::fromStdString(preset.id)), std::nullopt);
}

// The e-mail templates pane over the sample in both skins, light and dark,
// English, French and Arabic: the list, then an English template open with
// a word in braces that is no placeholder and a brace without its partner,
// then the Arabic one, right to left.
TEST(EmailTemplatesPaneWindows, TheEmailTemplatesPaneIsDrawn) {
    const QSize size(880, 900);
    const auto none = [](QQuickWindow*, QQuickItem*) {};
    shootSettings({{Skin::paper, light, UILanguage::en, "settings-email-paper-light"},
                   {Skin::glass, dark, UILanguage::fr, "settings-email-glass-dark-french"},
                   {Skin::paper, dark, UILanguage::ar, "settings-email-paper-dark-arabic"}},
                  QStringLiteral("email"), size, none);

    const auto openWith = [](const QString& id, const QString& subjectEnd) {
        return [id, subjectEnd](QQuickWindow* window, QQuickItem* frame) {
            // No placeholder's hover help over the picture: the pointer
            // goes outside the window.
            QCursor::setPos(window->mapToGlobal(QPoint(window->width() + 40, 10)));
            QObject* form = formOf(frame, "emailTemplatesPane");
            ASSERT_NE(form, nullptr);
            QMetaObject::invokeMethod(form, "select", Q_ARG(QString, id));
            form->setProperty("subject", form->property("subject").toString() + subjectEnd);
            form->setProperty("text", form->property("text").toString() +
                                          QStringLiteral("\n{contact.first_name, {client}"));
            QQuickItem* pane = drawnItem(frame, QStringLiteral("emailTemplatesPane"));
            ASSERT_NE(pane, nullptr);
            // The warnings and the preview, once the editor has its height.
            settle(window);
            scrollIntoView(drawnItem(pane, QStringLiteral("placeholderGrid")));
        };
    };
    shootSettings({{Skin::glass, light, UILanguage::en, "settings-email-editor-glass-light"},
                   {Skin::paper, dark, UILanguage::fr, "settings-email-editor-paper-dark-french"}},
                  QStringLiteral("email"), size,
                  openWith(templateID(EmailTemplateRecord::Key::document, "en"),
                           QStringLiteral(" {client}")));
    shootSettings({{Skin::glass, dark, UILanguage::ar, "settings-email-editor-glass-dark-arabic"},
                   {Skin::paper, light, UILanguage::en, "settings-email-arabic-paper-light"}},
                  QStringLiteral("email"), size,
                  openWith(templateID(EmailTemplateRecord::Key::document, "ar"), QString()));
}

} // namespace main_window_screenshots_test::hand_over_pane_windows_test
} // namespace rz
