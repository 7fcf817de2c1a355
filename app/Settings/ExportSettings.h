#pragma once

#include "export/NamedPresets.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

namespace export_settings {

// The Ledger format picker's choices as [{value, label}]: the built-in
// formats in their order, then the business's named presets in theirs.
QVariantList formatOptions(const std::vector<NamedPreset>& named);
// One line per named preset as [{id, name, format}]: the preset's name and
// its ledger format's name.
QVariantList presetLines(const std::vector<NamedPreset>& named);

} // namespace export_settings

// The settings window's hand-to-accountant pane: what a bundle holds unless
// the hand-over screen changes it (written the moment it is chosen), the
// business's named presets with a way to delete them, and the accountant
// kit. The presets are read from the store afresh after every change.
class ExportSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantList formatOptions READ formatOptions NOTIFY changed)
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    // The stored ledger format's id, which may name nothing offered.
    Q_PROPERTY(QString exportPreset READ exportPreset NOTIFY changed)
    Q_PROPERTY(bool includeXLSX READ includeXLSX NOTIFY changed)
    Q_PROPERTY(bool includeOriginals READ includeOriginals NOTIFY changed)
    // The sentence of the last failed preset deletion; empty after a success.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit ExportSettings(QObject* parent = nullptr);

    QVariantList formatOptions() const { return export_settings::formatOptions(named_); }
    QVariantList presets() const { return export_settings::presetLines(named_); }
    QString exportPreset() const;
    bool includeXLSX() const;
    bool includeOriginals() const;
    QString problem() const { return problem_; }

    // Each saves the whole settings with the one field changed, at once.
    Q_INVOKABLE void setExportPreset(const QString& id);
    Q_INVOKABLE void setIncludeXLSX(bool on);
    Q_INVOKABLE void setIncludeOriginals(bool on);
    // Deletes a named preset without asking; its sentence, or none, becomes
    // the problem.
    Q_INVOKABLE void deletePreset(const QString& id);
    // Asks where to save the accountant kit and writes it there.
    Q_INVOKABLE void makeKit();

Q_SIGNALS:
    void problemChanged();

protected:
    void modelUpdated() override;

private:
    template <typename Change>
    void save(Change change);
    void refresh();

    std::vector<NamedPreset> named_;
    QString problem_;
};

} // namespace rz
