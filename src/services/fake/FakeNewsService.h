#pragma once

#include "services/NewsService.h"

namespace flurrin {

class FakeNewsService final : public NewsService {
public:
    int starts = 0;
    int fetches = 0;
    void start() override {
        ++starts;
        fetch();
    }
    void fetch() override { ++fetches; }
};

} // namespace flurrin
