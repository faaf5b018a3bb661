#pragma once

#include <QWidget>
#include <array>

namespace flurrin {

class GhostButton;
class SwitchRow;
class VeltaModel;
class WeatherTile;

// The snow card's rows: falling snow on or off, the three snow modes, and the real weather of a city
// with its one-line summary and the button that changes the city.
class SnowSection final : public QWidget {
    Q_OBJECT
public:
    // The model reads the city's outcome again this long after the city prompt has closed.
    static constexpr int cityRefreshMs = 2000;

    explicit SnowSection(VeltaModel& m, QWidget* parent = nullptr);

    SwitchRow& snowfall() const { return *snowfall_; }
    WeatherTile& weatherTile(int index) const { return *tiles_.at(static_cast<std::size_t>(index)); }
    SwitchRow& realWeather() const { return *realWeather_; }
    GhostButton& cityButton() const { return *city_; }

private:
    void sync();

    VeltaModel& m_;
    SwitchRow* snowfall_;
    std::array<WeatherTile*, 3> tiles_{};
    SwitchRow* realWeather_;
    GhostButton* city_;
};

} // namespace flurrin
