#pragma once

#include <QObject>
#include <QString>

namespace flurrin {

// The in-process notification bus: the language change and the lesson events travel here, never on
// the session bus.
class NotificationBus : public QObject {
    Q_OBJECT
public:
    static inline const QString language = QStringLiteral(FLURRIN_BUNDLE_ID ".language");
    static inline const QString lesson = QStringLiteral(FLURRIN_BUNDLE_ID ".lesson");
    // The application became the active one (posted by app/ from the platform's application state).
    static inline const QString applicationActive = QStringLiteral(FLURRIN_BUNDLE_ID ".applicationActive");

    static NotificationBus& shared();

    // Delivers synchronously to every receiver on the calling thread (the main thread).
    void post(const QString& name, const QString& object = QString()) { Q_EMIT posted(name, object); }

Q_SIGNALS:
    void posted(const QString& name, const QString& object);
};

} // namespace flurrin
