#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace rz {

class AppModel;

// The title bar's search field over the model, made by the field and living
// as long as it is on screen: its text is the model's search text; every
// change of that text, typed or set by the model, asks the model for a typed
// search (which waits for the typing to pause); Return runs the search at
// once; focus is told to the model; the add-filter button and its shortcut
// ask for the add-filter menu; and a focus request from elsewhere is passed
// to the field. Values present when the field appears trigger nothing.
class TitleSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit TitleSearch(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QString text() const;
    void setText(const QString& text);

    // Return in the field.
    Q_INVOKABLE void submit();
    // The field gained or lost focus.
    Q_INVOKABLE void setFocused(bool focused);
    // The add-filter button, or its shortcut.
    Q_INVOKABLE void requestAddFilter();

Q_SIGNALS:
    void modelChanged();
    void textChanged();
    // Focus the field and put the caret after its text.
    void focusRequested();

private:
    QPointer<AppModel> model_;
    QMetaObject::Connection searchFollow_;
    QMetaObject::Connection focusFollow_;
};

} // namespace rz
