/*
 * Builds the wallpapers section: the times-of-day switch, a four-column grid of picture tiles, the
 * "show more" row, the themes bar and the screen-saver card. sync() is the one place that brings
 * the widgets in line with the model, the theme store and the thumbnail service; it runs on
 * construction, on every model change, on theme-store notices, and, batched through syncSoon(),
 * when a thumbnail finishes reading. The grid is rebuilt only when the shown identifiers change;
 * otherwise the existing tiles are presented again. Clicks go through tap(), which selects a ready
 * theme at once or downloads it first and selects it once it lands.
 */
#include "ui/WallpapersSection.h"

#include "foundation/Lang.h"
#include "ui/MainViewState.h"
#include "ui/SaverCard.h"
#include "ui/ThemesBar.h"
#include "ui/VeltaModel.h"
#include "ui/WallTile.h"
#include "ui/WallpaperRules.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "ui/kit/SwitchRow.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ThemeStoreService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace flurrin {

namespace {

constexpr int columns = 4;

} // namespace

WallpapersSection::WallpapersSection(VeltaModel& m, MainViewState& state, QWidget* parent)
    : QWidget(parent)
    , m_(m)
    , state_(state) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    times_ =
        new SwitchRow(L(u"Змінюються за часом доби: світанок, день, золота година, захід, синя година, ніч"),
                      K::font(13), this);
    connect(times_, &SwitchRow::switched, this, [this](bool on) { m_.setWallpaperTimes(on); });
    stack->addWidget(times_);

    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(14);
    for (int c = 0; c < columns; ++c)
        grid_->setColumnStretch(c, 1);
    stack->addLayout(grid_);

    moreRow_ = new QWidget(this);
    auto* moreLine = new QHBoxLayout(moreRow_);
    moreLine->setContentsMargins(0, 0, 0, 0);
    more_ = new GhostButton(QString(), Symbol::chevronDown, moreRow_);
    connect(more_, &QAbstractButton::clicked, this, [this] {
        const ThemeStoreService& themes = m_.services().themes;
        // Grows from what is actually shown, not from the stored count: with wallShown 4 and
        // chosen code 109, ten tiles show, so the next count is 22.
        state_.wallShown =
            shownThemes(state_.wallShown, m_.wallpaper(), static_cast<int>(themes.list().size())) +
            moreThemesStep;
        sync();
    });
    moreLine->addStretch();
    moreLine->addWidget(more_);
    moreLine->addStretch();
    stack->addWidget(moreRow_);

    bar_ = new ThemesBar(m_.services().themes, this);
    stack->addWidget(bar_);
    saverCard_ = new SaverCard(m_.services().saverInstall, state_, this);
    stack->addWidget(saverCard_);

    connect(&m_, &VeltaModel::changed, this, &WallpapersSection::sync);
    m_.services().themes.observe(this, [this] { sync(); });
    sync();
}

void WallpapersSection::syncSoon() {
    // std::exchange returns the old flag: thumbnails that finish in the same turn queue a single
    // sync.
    if (std::exchange(syncQueued_, true)) return;
    // With this section as context, the call runs after the current event and is dropped if the
    // section is destroyed first.
    QTimer::singleShot(0, this, [this] {
        syncQueued_ = false;
        sync();
    });
}

void WallpapersSection::setTiles(const QStringList& ids) {
    // Later, not now: the tile whose click led here may still be inside its signal.
    for (WallTile* tile : tiles_) {
        grid_->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    tiles_.clear();
    shownIds_ = ids;
    // The user's own picture (no identifier) always comes first, in cell (0, 0); themes follow in
    // catalogue order, so tile 5 lands in row 1, column 1.
    std::vector<std::optional<QString>> order{std::nullopt};
    for (const QString& id : ids)
        order.emplace_back(id);
    for (const std::optional<QString>& id : order) {
        auto* tile = new WallTile(id, this);
        connect(tile, &QAbstractButton::clicked, this, [this, id] { tap(id); });
        const auto at = static_cast<int>(tiles_.size());
        grid_->addWidget(tile, at / columns, at % columns);
        tiles_.push_back(tile);
    }
}

void WallpapersSection::sync() {
    times_->setChecked(m_.wallpaperTimes());
    ThemeStoreService& themes = m_.services().themes;
    LiveWallpaperService& pictures = m_.services().liveWallpaper;
    const std::vector<ThemeInfo>& list = themes.list();
    const auto count = static_cast<int>(list.size());
    const int shown = shownThemes(state_.wallShown, m_.wallpaper(), count);
    QStringList ids;
    for (int i = 0; i < shown; ++i)
        ids << list[static_cast<std::size_t>(i)].id;
    // The empty check covers the first sync, when both lists are empty and the own-picture tile
    // must still be made.
    if (ids != shownIds_ || tiles_.empty()) setTiles(ids);

    const QString lang = rawValue(currentLang());
    // Counts the tiles whose thumbnail is still being read during this pass; reset on each sync.
    readingThumbnails_ = 0;
    for (WallTile* tile : tiles_) {
        if (!tile->themeId()) {
            tile->present(L(u"Мої шпалери"), {},
                          wallTileLook(0, m_.wallpaper(), false, true, std::nullopt, false), {});
            continue;
        }
        // Each tile finds its theme's place again: the catalogue may have changed order.
        const QString& id = *tile->themeId();
        const std::optional<int> index = themeIndex(id, list);
        if (!index) continue;
        const ThemeInfo& theme = list[static_cast<std::size_t>(*index)];
        const std::optional<QImage> image =
            pictures.thumbnail(*index, thumbnailWidth, [guard = QPointer(this)] {
                if (guard) guard->syncSoon();
            });
        if (!image) ++readingThumbnails_;
        // No entry in the progress map means nothing is downloading, so a veiled tile shows its
        // size badge instead.
        const auto progress = themes.progress().constFind(id);
        const WallTileLook look =
            wallTileLook(100 + *index, m_.wallpaper(), true, themes.ready(id),
                         progress == themes.progress().cend() ? std::nullopt : std::optional(*progress),
                         themes.failed().contains(id));
        tile->present(theme.titleIn(lang), image.value_or(QImage()), look,
                      L(u"%@ МБ", {QString::number(badgeMegabytes(theme.size))}));
    }

    // The row hides once every theme shows; its label counts the themes still hidden.
    moreRow_->setVisible(shown < count);
    more_->setLabel(L(u"Показати ще (%@)", {QString::number(count - shown)}), Symbol::chevronDown);
}

void WallpapersSection::tap(const std::optional<QString>& themeId) {
    if (!themeId) {
        m_.setWallpaper(0);
        return;
    }
    ThemeStoreService& themes = m_.services().themes;
    const std::optional<int> index = themeIndex(*themeId, themes.list());
    if (!index) return;
    if (themes.ready(*themeId)) {
        m_.setWallpaper(100 + *index);
        return;
    }
    // Chosen once it has landed, unless the user chose another picture meanwhile. Both ends compare
    // theme identifiers: the catalogue may change order while the theme downloads.
    const QString before = chosenThemeId(m_.wallpaper(), themes.list());
    themes.download(*themeId, [model = QPointer(&m_), &themes, id = *themeId, before] {
        // If the user chose theme X, tapped Y to download it and then picked their own picture,
        // the chosen identifier no longer equals X, so Y is not selected when it lands.
        if (!model || chosenThemeId(model->wallpaper(), themes.list()) != before) return;
        if (const std::optional<int> landed = themeIndex(id, themes.list()))
            model->setWallpaper(100 + *landed);
    });
}

} // namespace flurrin
