#pragma once

#include <QString>

namespace flurrin {

// The lesson events the welcome guide ticks off: the scenes and the pause toggle announce that the
// user has just done one of the things the guide teaches.
class Lesson {
public:
    static inline const QString pause = QStringLiteral("pause");
    static inline const QString ball = QStringLiteral("ball");
    static inline const QString heap = QStringLiteral("heap");
    static inline const QString snowman = QStringLiteral("snowman");
    static inline const QString shake = QStringLiteral("shake");
    static inline const QString burst = QStringLiteral("burst");

    // Posts the lesson notification with `id` on the process's notification bus.
    static void post(const QString& id);
};

} // namespace flurrin
