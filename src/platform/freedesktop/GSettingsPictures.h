#pragma once

#include "platform/DesktopPictures.h"

#include <QString>
#include <functional>

namespace flurrin {

class ProcessRunner;

// The desktop picture of GNOME, Cinnamon and MATE through `gsettings`: one picture for every display
// (the light and dark keys where the desktop has both), fitted by the picture options. A display's
// picture keeps the dark key's picture and the options beside it, so the user's own pair comes back
// whole.
class GSettingsPictures final : public DesktopPictures {
public:
    struct Schema {
        QString schema;
        QString pictureKey;
        QString darkKey;       // empty when the desktop has none
        bool storesUri = true; // file:// addresses, else plain paths
        QString fillOptions;   // the options value that covers the display
    };
    static Schema gnome();
    static Schema cinnamon();
    static Schema mate();
    // The key of the picture options, the same in every schema.
    static inline const QString optionsKey = QStringLiteral("picture-options");

    GSettingsPictures(ProcessRunner& processes, Schema schema);

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const DesktopPicture& picture, PictureFit fit,
             std::function<void(bool)> done) override;

    // A text as a GVariant string literal: single-quoted, with quotes and backslashes escaped.
    static QString variantString(const QString& text);
    // The string that `gsettings get` prints (a GVariant string literal); none when it is no string.
    static std::optional<QString> parseVariantString(const QString& printed);

private:
    void get(const QStringList& keys, std::map<QString, QString> got,
             std::function<void(std::map<QString, QString>)> done);
    void put(std::vector<std::pair<QString, QString>> values, std::function<void(bool)> done, bool ok = true);
    std::optional<QString> pathOf(const QString& stored) const;
    QString storedValue(const QString& path) const;

    ProcessRunner& processes_;
    Schema schema_;
};

} // namespace flurrin
