#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// A folder of read-only resources that ships with a program: the application's installed data folder,
// or the screen saver's own resources. Built-in themes live in its "Wallpapers" subfolder.
class ResourceBundle {
public:
    explicit ResourceBundle(const QString& resourcesDir);

    // The application's bundle of built-in themes: "share/flurrin" beside the executable's folder
    // (bin/../share/flurrin), found once per process.
    static const ResourceBundle& builtIn();

    const QString& resourcesDir() const { return dir_; }

    // The file `<subfolder>/<name>.<extension>` when it exists and lies inside the bundle.
    std::optional<QString> resource(const QString& name, const QString& extension,
                                    const QString& subfolder) const;

private:
    QString dir_;
};

// Whether `path`, once "." and ".." are resolved, lies strictly inside `folder`.
bool staysInside(const QString& folder, const QString& path);

} // namespace flurrin
