#pragma once

#include <QObject>
#include <utility>

// An observed field: a property whose readers are told when a write changes
// its value (an equal value is stored without telling anyone).
#define RZ_OBSERVED(Type, name, setter, start)                                                     \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                              \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    void setter(Type value) {                                                                      \
        const bool same = name##_ == value;                                                        \
        name##_ = std::move(value);                                                                \
        if (!same)                                                                                 \
            Q_EMIT name##Changed();                                                                \
    }                                                                                              \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:                                                                                           \
    Type name##_ = start;

// An observed field whose type has no equality: every write tells its readers.
#define RZ_OBSERVED_ALWAYS(Type, name, setter, start)                                              \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                              \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    void setter(Type value) {                                                                      \
        name##_ = std::move(value);                                                                \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:                                                                                           \
    Type name##_ = start;

// An observed field whose writes do more than store and tell: its setter is
// the owner's own, defined with that work.
#define RZ_OBSERVED_WRITTEN(Type, name, setter)                                                    \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                              \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    void setter(Type value);                                                                       \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:                                                                                           \
    Type name##_;
