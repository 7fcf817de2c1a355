/*
 * Passes text, focus and requests between the search field and the model without keeping the text
 * itself. setText writes to the model's documents, and their searchChanged comes back as
 * textChanged followed by a typed search.
 */
#include "Shell/TitleSearch.h"

#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"

namespace rz {

TitleSearch::TitleSearch(QObject* parent) : QObject(parent) {}

QObject* TitleSearch::model() const {
    return model_;
}

void TitleSearch::setModel(QObject* object) {
    // An object of another type becomes null, which detaches the field.
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    // Without this a former model that lives on would still drive the field.
    disconnect(searchFollow_);
    disconnect(focusFollow_);
    model_ = model;
    if (model_) {
        searchFollow_ = connect(&model_->documents(), &DocumentsFacet::searchChanged, this, [this] {
            Q_EMIT textChanged();
            // Asked again because a handler of textChanged may have cleared the model.
            if (model_) {
                model_->documents().searchTyped();
            }
        });
        focusFollow_ = connect(&model_->documents(), &DocumentsFacet::focusSearchRequestChanged,
                               this, &TitleSearch::focusRequested);
    }
    Q_EMIT modelChanged();
    Q_EMIT textChanged();
}

QString TitleSearch::text() const {
    return model_ ? model_->documents().search() : QString();
}

void TitleSearch::setText(const QString& text) {
    if (model_) {
        model_->documents().setSearch(text);
    }
}

void TitleSearch::submit() {
    if (model_) {
        model_->documents().runSearch();
    }
}

void TitleSearch::setFocused(bool focused) {
    if (model_) {
        model_->setSearchFocused(focused);
    }
}

void TitleSearch::requestAddFilter() {
    if (model_) {
        // A counter, so that each request changes the value, even a repeated one.
        model_->documents().setAddFilterRequest(model_->documents().addFilterRequest() + 1);
    }
}

} // namespace rz
