/*
 * Builds the snow card from switch rows and three weather tiles bound to a VeltaModel. Each
 * control writes straight to a model setter, and sync copies the model back into every control
 * whenever the model emits changed. The city button goes through the model's shell finder and then
 * schedules a delayed model refresh, because the result of the city lookup arrives after the
 * prompt has closed.
 */
#include "ui/SnowSection.h"

#include "ui/SectionRules.h"
#include "ui/VeltaModel.h"
#include "ui/WeatherTile.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "ui/kit/SwitchRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace flurrin {

namespace {

// A hairline across the card.
class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), K::stroke); }
};

} // namespace

SnowSection::SnowSection(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);

    snowfall_ =
        new SwitchRow(L(u"Падає сніг"), L(u"Вимкніть, щоб лишити тільки гірлянду, Санту й снігурів."), this);
    connect(snowfall_, &SwitchRow::switched, this, [this](bool on) { m_.setSnowfall(on); });
    rows->addWidget(snowfall_);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(10);
    const std::pair<QString, QString> tiles[] = {
        {L(u"Легкий сніг"), L(u"Кілька сніжинок, спокійно")},
        {L(u"Рівний снігопад"), L(u"Як за вікном узимку")},
        {L(u"Хуртовина"), L(u"Сніг стіною й вітер")},
    };
    // sync uses the same mapping: it marks tile i selected when m_.weather() equals i. The order
    // of the tiles therefore has to match the mode's raw values.
    for (int index = 0; index < 3; ++index) {
        const auto& [title, text] = tiles[index];
        // The index is the snow mode's raw value; the flakes grow with it.
        auto* tile = new WeatherTile(title, text, index + 1, this);
        connect(tile, &QAbstractButton::clicked, this, [this, index] { m_.setWeather(index); });
        // at() throws if the loop ever runs past the array's three slots.
        tiles_.at(static_cast<std::size_t>(index)) = tile;
        modes->addWidget(tile, 1);
    }
    rows->addLayout(modes);
    rows->addWidget(new Divider(this));

    realWeather_ = new SwitchRow(L(u"Сніг як за вікном"), QString(), this);
    city_ = new GhostButton(L(u"Змінити місто…"), std::nullopt, this);
    realWeather_->addBeforeSwitch(city_);
    connect(realWeather_, &SwitchRow::switched, this, [this](bool on) { m_.setRealWeather(on); });
    connect(city_, &QAbstractButton::clicked, this, [this] {
        // Without a shell the prompt is skipped, but the refresh below is still scheduled.
        if (ShellLink* shell = m_.shell()) shell->askCity();
        // Once the prompt has closed, the summary, the mode and the switch show how it went.
        QTimer::singleShot(cityRefreshMs, &m_, [m = &m_] { m->refresh(); });
    });
    rows->addWidget(realWeather_);

    connect(&m_, &VeltaModel::changed, this, &SnowSection::sync);
    // The first sync makes the controls show the model's state before any changed signal arrives.
    sync();
}

void SnowSection::sync() {
    snowfall_->setChecked(m_.snowfall());
    // weatherTilesEnabled decides from real weather and snowfall whether a mode can be picked.
    // Disabled tiles still show which mode is selected.
    const bool choosable = weatherTilesEnabled(m_.realWeather(), m_.snowfall());
    for (int index = 0; index < 3; ++index) {
        WeatherTile& tile = weatherTile(index);
        tile.setSelected(index == m_.weather());
        tile.setEnabled(choosable);
    }
    realWeather_->setChecked(m_.realWeather());
    realWeather_->setDetail(realWeatherDetail(m_.realWeather(), m_.weatherSummary()));
    // The city button is shown only while real weather is on.
    city_->setVisible(m_.realWeather());
}

} // namespace flurrin
