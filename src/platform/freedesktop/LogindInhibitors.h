#pragma once

#include "platform/IdleInhibitorSource.h"

#include <QObject>

namespace flurrin {

// The holders of logind's idle inhibitors (ListInhibitors on the system bus), asked asynchronously.
class LogindInhibitors final : public QObject, public IdleInhibitorSource {
    Q_OBJECT
public:
    std::vector<std::int32_t> holders() const override { return holders_; }
    void refresh() override;

private:
    std::vector<std::int32_t> holders_;
    bool pending_ = false;
    bool missing_ = false;
};

} // namespace flurrin
