/*
 * Builds a throwaway screen-saver install for tests. SaverBundle lays out a resources folder and a
 * user theme store inside a ScratchHome, writes catalogues made by catalogOf, and fills them with
 * small one-colour JPEGs. Each slot gets its own hue from slotColour, so a test can read the
 * colour of a shown picture, pass it to looksLike and tell which slot it came from. The
 * constructor writes an empty built-in catalogue, builtInCatalog replaces it, and builtIn or
 * stored add the pictures a catalogue names.
 */
#pragma once

#include "support/ScratchHome.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace flurrin::test {

// The six slot names in a fixed order; slotColour derives each hue from a slot's position in this
// list.
inline const QStringList allSlots{QStringLiteral("dawn"),   QStringLiteral("day"),  QStringLiteral("golden"),
                                  QStringLiteral("sunset"), QStringLiteral("blue"), QStringLiteral("night")};

// A colour for each slot, so a test can tell the pictures apart.
inline QColor slotColour(const QString& slot) {
    // The hue is the index times 60, so dawn is 0, day 60 and night 300: six hues evenly spaced
    // round the wheel.
    return QColor::fromHsv(static_cast<int>(allSlots.indexOf(slot)) * 60, 200, 200);
}

// Whether a decoded picture's colour is `colour`, within what JPEG changes.
inline bool looksLike(const QColor& shown, const QColor& colour) {
    return std::abs(shown.red() - colour.red()) <= 8 && std::abs(shown.green() - colour.green()) <= 8 &&
           std::abs(shown.blue() - colour.blue()) <= 8;
}

// A catalogue of `ids`, each theme with all six slots.
inline QByteArray catalogOf(const QStringList& ids) {
    QJsonArray themes;
    for (const QString& id : ids) {
        QJsonObject files;
        // For theme "a" the dawn entry's path is "a/a-dawn.jpg", the same relative path
        // storedPicture uses under store().
        for (const QString& slot : allSlots)
            files.insert(slot, QJsonObject{{QStringLiteral("path"),
                                            id + u'/' + id + u'-' + slot + QStringLiteral(".jpg")},
                                           {QStringLiteral("sha256"), QString(64, u'0')}});
        themes.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("files"), files}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("themes"), themes}}).toJson();
}

// A screen saver's resources folder and a user's theme store in a scratch home, filled with small
// pictures of one colour per slot.
class SaverBundle {
public:
    SaverBundle() { writeFile(resources() + QStringLiteral("/Wallpapers/themes.json"), QByteArray()); }

    QString resources() const { return home.path() + QStringLiteral("/saver/resources"); }
    QString store() const { return home.dataHome() + QStringLiteral("/Velta/Themes"); }
    QString builtInPicture(const QString& id, const QString& slot) const {
        // Built-in pictures sit flat in one times folder, named id-slot.jpg, unlike the store's
        // per-theme folders.
        return resources() + QStringLiteral("/Wallpapers/times/") + id + u'-' + slot + QStringLiteral(".jpg");
    }
    QString storedPicture(const QString& id, const QString& slot) const {
        return store() + u'/' + id + u'/' + id + u'-' + slot + QStringLiteral(".jpg");
    }

    void builtInCatalog(const QStringList& ids) {
        writeFile(resources() + QStringLiteral("/Wallpapers/themes.json"), catalogOf(ids));
    }
    void storeCatalog(const QByteArray& bytes) { writeFile(store() + QStringLiteral("/themes.json"), bytes); }
    void builtIn(const QString& id, const QStringList& slots = allSlots) {
        for (const QString& slot : slots)
            picture(builtInPicture(id, slot), slotColour(slot));
    }
    void stored(const QString& id, const QStringList& slots = allSlots) {
        for (const QString& slot : slots)
            picture(storedPicture(id, slot), slotColour(slot));
    }
    static void picture(const QString& path, const QColor& colour, QSize size = {64, 36}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // QImage::save does not create missing folders, so the empty writeFile at the same path
        // comes first and the JPEG then overwrites it.
        writeFile(path, QByteArray());
        image.save(path, "JPG", 95);
    }

    ScratchHome home;
};

} // namespace flurrin::test
