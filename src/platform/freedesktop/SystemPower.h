#pragma once

#include "platform/PowerSource.h"

#include <QObject>
#include <QString>

namespace flurrin {

// Battery and power profile from the system bus: UPower's display device, and power-profiles-daemon's
// active profile. Without UPower the batteries come from sysfs. Every bus call is asynchronous.
class SystemPower final : public QObject, public PowerSource {
    Q_OBJECT
public:
    explicit SystemPower(QString sysfsRoot = QStringLiteral("/sys/class/power_supply"));

    std::vector<Battery> batteries() const override { return batteries_; }
    bool lowPowerMode() const override { return lowPower_; }
    void refresh() override;

    // The internal batteries under a sysfs power-supply folder (peripherals such as mice left out).
    static std::vector<Battery> readSysfs(const QString& root);

private:
    void askUPower();
    void askProfile();

    QString sysfsRoot_;
    std::vector<Battery> batteries_;
    bool lowPower_ = false;
    bool upowerPending_ = false;
    bool upowerMissing_ = false;
    bool profilePending_ = false;
    bool profileMissing_ = false;
};

} // namespace flurrin
