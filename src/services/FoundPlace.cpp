#include "services/FoundPlace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>

namespace flurrin {
namespace {

// A coordinate as the search gives it: a decimal text (or a plain number), finite and within ±limit.
std::optional<double> coordinate(const QJsonValue& value, double limit) {
    double v = 0;
    if (value.isDouble()) {
        v = value.toDouble();
    } else if (value.isString()) {
        const std::string text = value.toString().toStdString();
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, v);
        if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(v) || std::abs(v) > limit) return std::nullopt;
    return v;
}

QString nonEmptyText(const QJsonValue& value) {
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace

std::optional<FoundPlace> FoundPlace::parse(const QByteArray& body, const QString& searched,
                                            QString& problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("the answer is not JSON (%1)").arg(error.errorString());
        return std::nullopt;
    }
    if (!document.isArray()) {
        problem = QStringLiteral("the answer is not a JSON array");
        return std::nullopt;
    }
    if (document.array().isEmpty()) {
        problem = QStringLiteral("no place found");
        return std::nullopt;
    }
    const QJsonObject first = document.array().first().toObject();
    const auto lat = coordinate(first.value(QLatin1String("lat")), 90);
    const auto lon = coordinate(first.value(QLatin1String("lon")), 180);
    if (!lat || !lon) {
        problem = QStringLiteral("the place has no usable coordinates");
        return std::nullopt;
    }

    FoundPlace place{QString(), *lat, *lon};
    const QJsonObject address = first.value(QLatin1String("address")).toObject();
    for (const char* key : {"city", "town", "village"}) {
        place.name = nonEmptyText(address.value(QLatin1String(key)));
        if (!place.name.isEmpty()) break;
    }
    if (place.name.isEmpty()) place.name = nonEmptyText(first.value(QLatin1String("name")));
    if (place.name.isEmpty()) place.name = searched;
    return place;
}

} // namespace flurrin
