#pragma once

#include "services/NewsService.h"

namespace flurrin {

class FakeNewsService final : public NewsService {
public:
    int starts = 0;
    int fetches = 0;
    std::optional<NewsItem> item;
    bool dismissed = false;

    void start() override {
        ++starts;
        fetch();
    }
    void fetch() override { ++fetches; }
    std::optional<NewsItem> current() const override { return item; }
    std::optional<NewsItem> visible() const override { return dismissed ? std::nullopt : item; }
    void dismiss() override {
        dismissed = item.has_value();
        if (onChange) onChange();
    }
};

} // namespace flurrin
