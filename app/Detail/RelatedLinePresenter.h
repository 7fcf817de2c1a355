#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/DocumentRecord.h"
#endif
#include "model/OffMainThread.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <optional>

namespace rz {

// The detail pane's related line for QML, as `RelatedLine { model;
// documentID }`: the vendor's last booked document other than this one,
// described for reading only.
class RelatedLinePresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(QString figures READ figures NOTIFY changed)

public:
    explicit RelatedLinePresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);

    bool shown() const { return related_.has_value(); }
    QString description() const;
    QString figures() const;

protected:
    void modelUpdated() override;

private:
    // Reads the vendor's last booked document for the document shown.
    void refresh();
    QString documentID_;
    // Read again at every change of the model.
    std::optional<DocumentRecord> related_;
    // Only the read last started lands.
    LatestRead read_;
};

} // namespace rz
