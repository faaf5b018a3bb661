#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace flurrin {

// "app.json" at the top of an application folder (beside bin/ and share/): which application the
// folder holds and its version.
//
//   {"identifier": "ua.brisvane.velta", "version": "1.3"}
struct AppManifest {
    QString identifier;
    QString version;

    static QString fileName() { return QStringLiteral("app.json"); }
    // The manifest of `folder`; nothing when the file is missing, unreadable or lacks either text.
    static std::optional<AppManifest> read(const QString& folder);
    // The manifest in `bytes`; nothing when they are not a JSON object holding both texts.
    static std::optional<AppManifest> parse(const QByteArray& bytes);
};

} // namespace flurrin
