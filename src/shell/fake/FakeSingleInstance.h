#pragma once

#include "shell/SingleInstance.h"

namespace flurrin {

class FakeSingleInstance final : public SingleInstance {
public:
    // False: another copy runs, so claim() hands over.
    bool first = true;
    int claims = 0;

    bool claim() override {
        ++claims;
        return first;
    }
};

} // namespace flurrin
