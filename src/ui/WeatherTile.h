#pragma once

#include <QAbstractButton>

namespace flurrin {

// One snow mode as a tile: one to three flakes, a title and a line on what it looks like; lit gold
// while chosen, faded while it cannot be chosen. The whole tile takes the click.
class WeatherTile final : public QAbstractButton {
    Q_OBJECT
public:
    WeatherTile(const QString& title, const QString& text, int flakes, QWidget* parent = nullptr);

    bool selected() const { return selected_; }
    void setSelected(bool on);
    const QString& title() const { return title_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString title_;
    QString text_;
    int flakes_;
    bool selected_ = false;
};

} // namespace flurrin
