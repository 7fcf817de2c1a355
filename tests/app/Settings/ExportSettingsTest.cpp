#include "Settings/ExportSettings.h"

#include "HandOver/HandOverFacet.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"
#include "export/ExportPreset.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace rz {
namespace export_settings_test {

using sample_model::SampleModel;

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* each : list) {
        out.append(QString::fromUtf8(each));
    }
    return out;
}

QStringList field(const QVariantList& list, const char* name) {
    QStringList values;
    for (const QVariant& each : list) {
        values.append(each.toMap().value(QString::fromUtf8(name)).toString());
    }
    return values;
}

NamedPreset named(const std::string& id, const std::string& name, ExportPreset format) {
    PresetOptions options;
    options.format = std::move(format);
    return NamedPreset{id, "e1", name, options};
}

TEST(ExportSettingsLists, TheBuiltInFormatsComeFirstThenTheNamedPresets) {
    const std::vector<NamedPreset> presets = {named("p2", "Atlas", ExportPreset::uk()),
                                              named("p1", "Berrada", ExportPreset::morocco())};
    const QVariantList options = export_settings::formatOptions(presets);
    EXPECT_EQ(field(options, "value"), names({"generic", "fr-fec-like", "ma", "uk", "p2", "p1"}));
    EXPECT_EQ(field(options, "label").mid(4), names({"Atlas", "Berrada"}));
    EXPECT_EQ(field(export_settings::formatOptions({}), "label"),
              names({"Generic", "FR \u2014 FEC-like", "MA \u2014 Maroc", "UK"}));

    const QVariantList lines = export_settings::presetLines(presets);
    EXPECT_EQ(field(lines, "name"), names({"Atlas", "Berrada"}));
    EXPECT_EQ(field(lines, "format"), names({"UK", "MA \u2014 Maroc"}));
    // A preset saved in English names its built-in format in the language of
    // the moment.
    Interface::setLocale([] { return std::string("ar_MA@numbers=latn"); });
    const QStringList arabic = field(export_settings::presetLines(presets), "format");
    const QStringList builtIn = field(export_settings::formatOptions({}), "label");
    Interface::setLocale(nullptr);
    EXPECT_EQ(arabic, (QStringList{builtIn[3], builtIn[2]}));
    EXPECT_NE(arabic[0], QStringLiteral("UK"));
}

class ExportSettingsPane : public ::testing::Test {
protected:
    ExportSettingsPane() { pane.setModel(&model); }

    NamedPreset stored(const std::string& name) {
        PresetOptions options;
        options.format = ExportPreset::uk();
        NamedPreset preset = ExportPresets(sample.store())
                                 .save(name, options, model.entity()->id, StonebayOctober::now());
        model.reload();
        // The pane reads the presets once the reload's signals have settled.
        QCoreApplication::processEvents();
        return preset;
    }
    std::optional<std::string> setting(const std::string& key) {
        return sample.store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>(
                "SELECT value_json FROM setting WHERE key = ? AND entity_id = ?",
                {key, model.entity()->id});
        });
    }

    SampleModel sample;
    AppModel& model = sample.model;
    ExportSettings pane;
};

TEST_F(ExportSettingsPane, EachChoiceIsStoredAtOnce) {
    EXPECT_EQ(pane.presets(), QVariantList());
    pane.setIncludeXLSX(false);
    EXPECT_EQ(setting("export.include_xlsx"), "false");
    EXPECT_FALSE(pane.includeXLSX());
    pane.setIncludeOriginals(false);
    EXPECT_EQ(setting("export.include_originals"), "false");
    pane.setExportPreset(QStringLiteral("ma"));
    EXPECT_EQ(pane.exportPreset(), QStringLiteral("ma"));
    EXPECT_EQ(model.handOver().bundleOptions().preset.id, "ma");
    EXPECT_FALSE(model.handOver().bundleOptions().includeXLSX);

    // What the next settings window reads.
    EXPECT_EQ(AppSettings::load(sample.store()).includeXLSX, false);
}

TEST_F(ExportSettingsPane, DeletingTheChosenPresetLeavesABuiltInFormat) {
    const NamedPreset preset = stored("Atlas");
    pane.setExportPreset(QString::fromStdString(preset.id));
    EXPECT_EQ(setting("export.preset"), "\"" + preset.id + "\"");
    EXPECT_EQ(field(pane.formatOptions(), "value").last(), QString::fromStdString(preset.id));

    pane.deletePreset(QString::fromStdString(preset.id));
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_EQ(pane.presets(), QVariantList());
    EXPECT_TRUE(field(export_settings::formatOptions({}), "value").contains(pane.exportPreset()));
    EXPECT_EQ(pane.formatOptions().size(), 4);
}

TEST_F(ExportSettingsPane, AFailedDeleteShowsItsSentenceUntilTheNextSuccess) {
    const NamedPreset preset = stored("Atlas");
    pane.deletePreset(QStringLiteral("no-such-preset"));
    EXPECT_NE(pane.problem(), QString());
    pane.deletePreset(QString::fromStdString(preset.id));
    EXPECT_EQ(pane.problem(), QString());
}

} // namespace export_settings_test
} // namespace rz
