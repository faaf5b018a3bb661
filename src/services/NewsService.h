#pragma once

#include <functional>

namespace flurrin {

// The news banner's source, as the shell drives it.
class NewsService {
public:
    virtual ~NewsService() = default;
    // Reads the news at once, then every 6 hours.
    virtual void start() = 0;
    // Reads the news document and applies it.
    virtual void fetch() = 0;

    // Called after every change of the news.
    std::function<void()> onChange;
};

} // namespace flurrin
