#pragma once

#include <QMetaObject>
#include <QObject>
#include <concepts>
#include <functional>
#include <utility>

// One section's facet as the model holds it: a constant property for QML,
// `name()` for C++ and `nameFacet()` for the property, over the member
// `name_` it declares (after the model's services, which a facet may read as
// it is made). moc reads the facet's `header` so that the property's type is
// complete where only the model's header is included.
#define RZ_FACET(Type, name, header)                                                               \
    Q_MOC_INCLUDE(header)                                                                          \
    Q_PROPERTY(rz::Type* name READ name##Facet CONSTANT)                                           \
public:                                                                                            \
    Type& name() const {                                                                           \
        return *name##_;                                                                           \
    }                                                                                              \
    Type* name##Facet() const {                                                                    \
        return name##_;                                                                            \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type* const name##_;

namespace rz {

class AppModel;

// One section's part of the application model: the state, signals and
// operations that only its screens read, over what every screen shares
// (the open store and business, reload, prompts, the failure report), which
// stays with the model. Owned by the model and living as long as it.
class ModelFacet : public QObject {
    Q_OBJECT

public:
    explicit ModelFacet(AppModel& model);

    AppModel& model() const { return model_; }

private:
    AppModel& model_;
};

// A signal a presenter or a window follows: one of the model's own, or one of a
// section's facet (found through the facet's `of`, so that a presenter needs
// only the facet's header).
class ModelSignal {
public:
    using Connect =
        std::function<QMetaObject::Connection(AppModel&, QObject*, std::function<void()>)>;

    ModelSignal(void (AppModel::*signal)());
    template <class Facet>
    requires std::derived_from<Facet, ModelFacet> ModelSignal(void (Facet::*signal)())
        : connect_([signal](AppModel& model, QObject* receiver, std::function<void()> slot) {
              return QObject::connect(&Facet::of(model), signal, receiver, std::move(slot));
          }) {}

    QMetaObject::Connection connect(AppModel& model, QObject* receiver,
                                    std::function<void()> slot) const {
        return connect_(model, receiver, std::move(slot));
    }

private:
    Connect connect_;
};

} // namespace rz
