#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QGridLayout;

namespace flurrin {

class GhostButton;
class MainViewState;
class SaverCard;
class SwitchRow;
class ThemesBar;
class VeltaModel;
class WallTile;

// The desktop pictures: the time-of-day switch, the tiles (the user's own picture, then the catalogue's
// themes, a first dozen and more on request), the line on theme downloads and the screen-saver card.
// A tile of a theme not downloaded yet downloads it and chooses it once it has landed, unless the user
// chose another picture meanwhile. Tiles and model agree by theme identifier, so a catalogue that
// changes order keeps the chosen tile.
class WallpapersSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int thumbnailWidth = 240;

    WallpapersSection(VeltaModel& m, MainViewState& state, QWidget* parent = nullptr);

    SwitchRow& timesSwitch() const { return *times_; }
    // The tiles in grid order: the user's own picture first.
    const std::vector<WallTile*>& tiles() const { return tiles_; }
    // The "more" button; hidden while every theme shows.
    GhostButton& moreButton() const { return *more_; }
    ThemesBar& bar() const { return *bar_; }
    SaverCard& saverCard() const { return *saverCard_; }
    // Tiles whose picture is still being read.
    int readingThumbnails() const { return readingThumbnails_; }

private:
    void sync();
    // Syncs again on the next turn of the event loop, once however often it is asked.
    void syncSoon();
    void setTiles(const QStringList& ids);
    void tap(const std::optional<QString>& themeId);

    VeltaModel& m_;
    MainViewState& state_;
    SwitchRow* times_;
    QGridLayout* grid_;
    std::vector<WallTile*> tiles_;
    // The themes the grid shows, in order.
    QStringList shownIds_;
    QWidget* moreRow_;
    GhostButton* more_;
    ThemesBar* bar_;
    SaverCard* saverCard_;
    bool syncQueued_ = false;
    int readingThumbnails_ = 0;
};

} // namespace flurrin
