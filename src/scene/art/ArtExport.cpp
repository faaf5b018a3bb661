#include "scene/art/ArtExport.h"

#include "scene/art/MittenCursor.h"
#include "scene/art/Tex.h"
#include "scene/birds/BirdArt.h"
#include "scene/santa/SantaArt.h"

#include <QDir>
#include <QImage>
#include <utility>
#include <vector>

namespace flurrin {

bool exportArt(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return false;
    std::vector<std::pair<QString, QImage>> pictures = {
        {QStringLiteral("sleigh"), SantaArt::sleigh()->image()},
        {QStringLiteral("reindeer-0"), SantaArt::reindeer()[0]->image()},
        {QStringLiteral("reindeer-1"), SantaArt::reindeer()[1]->image()},
    };
    for (std::size_t i = 0; i < SantaArt::gifts().size(); ++i)
        pictures.emplace_back(QStringLiteral("gift-%1").arg(i), SantaArt::gifts()[i]->image());
    pictures.insert(pictures.end(), {
                                        {QStringLiteral("bird-sit"), BirdArt::sit()->image()},
                                        {QStringLiteral("bird-peck"), BirdArt::peck()->image()},
                                        {QStringLiteral("bird-fly-0"), BirdArt::fly()[0]->image()},
                                        {QStringLiteral("bird-fly-1"), BirdArt::fly()[1]->image()},
                                        {QStringLiteral("star"), Tex::star()->image()},
                                        {QStringLiteral("lump"), Tex::lump()->image()},
                                        {QStringLiteral("snowball"), Tex::ball()->image()},
                                        {QStringLiteral("flake"), Tex::flake()->image()},
                                        {QStringLiteral("crystal-0"), Tex::crystals()[0]->image()},
                                        {QStringLiteral("crystal-1"), Tex::crystals()[1]->image()},
                                        {QStringLiteral("crystal-2"), Tex::crystals()[2]->image()},
                                        {QStringLiteral("bokeh"), Tex::bokeh()->image()},
                                        {QStringLiteral("streak"), Tex::streak()->image()},
                                        {QStringLiteral("mitten-open"), MittenCursor::image(false, 3)},
                                        {QStringLiteral("mitten-holding"), MittenCursor::image(true, 3)},
                                    });
    bool allWritten = true;
    // A picture that cannot be written is skipped; the others are still written.
    for (const auto& [name, picture] : pictures)
        if (!picture.save(dir.filePath(name + QStringLiteral(".png")), "PNG")) allWritten = false;
    return allWritten;
}

} // namespace flurrin
