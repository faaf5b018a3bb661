#pragma once

#include "ui/WallpaperRules.h"

#include <QAbstractButton>
#include <QImage>
#include <optional>

namespace flurrin {

// One desktop picture to choose: its thumbnail (or a placeholder) with its title under it. The chosen
// one is outlined in gold with a check; a theme not yet downloaded lies under a veil with its size,
// or with its download's progress while it downloads. The whole tile takes the click.
class WallTile final : public QAbstractButton {
    Q_OBJECT
public:
    // `themeId` is none for the user's own picture.
    explicit WallTile(std::optional<QString> themeId, QWidget* parent = nullptr);

    const std::optional<QString>& themeId() const { return themeId_; }
    const WallTileLook& look() const { return look_; }
    const QImage& image() const { return image_; }
    // The size badge's text ("%@ MB"), shown under the veil while nothing downloads.
    const QString& sizeText() const { return sizeText_; }

    void present(const QString& title, const QImage& image, const WallTileLook& look,
                 const QString& sizeText);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRectF pictureRect() const;
    void paintPicture(QPainter& p, const QRectF& area) const;
    void paintVeil(QPainter& p, const QRectF& area) const;

    std::optional<QString> themeId_;
    QImage image_;
    WallTileLook look_;
    QString sizeText_;
};

} // namespace flurrin
