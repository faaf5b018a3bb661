#pragma once

#include "platform/DesktopPictures.h"

#include <QString>
#include <functional>

namespace flurrin {

class ProcessRunner;

// The desktop picture of GNOME, Cinnamon and MATE through `gsettings`: one picture for every display
// (the light and dark keys where the desktop has both). Before our first picture replaces the user's,
// the user's picture options are remembered so that they come back with the user's picture.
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

    // `rememberedOptions` and `rememberOptions` read and keep the user's picture options across
    // processes (the settings store), as plain texts such as "scaled".
    GSettingsPictures(ProcessRunner& processes, Schema schema, std::function<QString()> rememberedOptions,
                      std::function<void(const QString&)> rememberOptions);

    void read(const std::vector<PictureDisplay>& displays,
              std::function<void(DesktopPictureState)> done) override;
    void set(const PictureDisplay& display, const QString& path, PictureFit fit,
             std::function<void(bool)> done) override;

    // A text as a GVariant string literal: single-quoted, with quotes and backslashes escaped.
    static QString variantString(const QString& text);
    // The string that `gsettings get` prints (a GVariant string literal); none when it is no string.
    static std::optional<QString> parseVariantString(const QString& printed);

private:
    void get(const QString& key, std::function<void(std::optional<QString>)> done);
    void put(const QString& key, const QString& value, std::function<void(bool)> done);
    std::optional<QString> pathOf(const QString& stored) const;

    ProcessRunner& processes_;
    Schema schema_;
    std::function<QString()> rememberedOptions_;
    std::function<void(const QString&)> rememberOptions_;
};

} // namespace flurrin
