#pragma once

#include "Setup/SetupFacet.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>

namespace rz {

class AppModel;

namespace first_scan {

// The documents from which the scan step recommends going on.
inline constexpr std::int64_t enoughDocuments = 3;

// What the scan is doing: a mailbox's progress while one syncs (the first
// in the table's order), else the first busy entry, else the wait for mail.
QString statusLine(const std::map<QString, QString>& mailProgress, const QStringList& busy);
// The primary button: "Continue when 3 are ready" below three documents,
// "Continue" from there.
QString primaryText(std::int64_t documents);
// The first figure's title, worded for what the business reads: messages,
// a folder's files, or both.
QString lookedAtTitle(bool mailboxes, bool folders);
// Why nothing was found although files were looked at: "Nothing found yet
// · 2 already in the library"; empty while something was found or nothing
// was looked at.
QString nothingFound(const SetupFacet::SetupCounts& counts);

} // namespace first_scan

// The setup assistant's first-scan step: the three counts over the whole
// store and the status line, read again on each `refresh` (the step asks
// once a second while it is shown).
class ScanStepCounts : public ModelPresenter {
    Q_OBJECT
    // Formatted with the interface's digits and grouping.
    Q_PROPERTY(QString lookedAtTitle READ lookedAtTitle NOTIFY changed)
    // Messages and files together.
    Q_PROPERTY(QString messages READ messages NOTIFY changed)
    Q_PROPERTY(QString documents READ documents NOTIFY changed)
    Q_PROPERTY(QString review READ review NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)

public:
    explicit ScanStepCounts(QObject* parent = nullptr);

    QString lookedAtTitle() const;
    QString messages() const;
    QString documents() const;
    QString review() const;
    QString line() const;
    QString primaryText() const { return first_scan::primaryText(counts_.documents); }
    bool primaryEnabled() const { return counts_.documents >= first_scan::enoughDocuments; }

    Q_INVOKABLE void refresh();

protected:
    void modelUpdated() override;

private:
    SetupFacet::SetupCounts counts_;
};

} // namespace rz
