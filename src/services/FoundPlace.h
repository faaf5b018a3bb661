#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace flurrin {

// The first place of a place-search answer (Nominatim "jsonv2" with address details).
struct FoundPlace {
    QString name; // the locality, else the place's own name, else the text searched for
    double lat = 0;
    double lon = 0;

    // Absent when the answer holds no place with usable coordinates; then `problem` says why.
    static std::optional<FoundPlace> parse(const QByteArray& body, const QString& searched, QString& problem);
};

} // namespace flurrin
