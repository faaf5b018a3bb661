#include "wallpaper/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace flurrin {

ResourceBundle::ResourceBundle(const QString& resourcesDir)
    : dir_(QDir::cleanPath(resourcesDir)) {}

const ResourceBundle& ResourceBundle::builtIn() {
    static const ResourceBundle bundle(QCoreApplication::applicationDirPath() +
                                       QStringLiteral("/../share/flurrin"));
    return bundle;
}

std::optional<QString> ResourceBundle::resource(const QString& name, const QString& extension,
                                                const QString& subfolder) const {
    const QString path = dir_ + u'/' + subfolder + u'/' + name + u'.' + extension;
    if (!staysInside(dir_, path) || !QFileInfo(path).isFile()) return std::nullopt;
    return QDir::cleanPath(path);
}

bool staysInside(const QString& folder, const QString& path) {
    const QString inside = QDir::cleanPath(folder) + u'/';
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(inside) && clean.size() > inside.size();
}

} // namespace flurrin
