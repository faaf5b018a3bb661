#pragma once

#include <QWidget>

namespace flurrin {

// A rounded, faintly lit panel with a hairline border. Its content (any layout set on it) sits inside
// `padding` on every edge, from the top leading corner; the card takes all the width it is offered.
class Card final : public QWidget {
    Q_OBJECT
public:
    explicit Card(int padding, QWidget* parent = nullptr);

    // A card holding `content` alone.
    static Card* around(QWidget* content, int padding, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace flurrin
