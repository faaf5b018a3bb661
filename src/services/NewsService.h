#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace flurrin {

// One announcement of the news banner.
struct NewsItem {
    // Identifies the announcement for dismissal; any text, the empty one included.
    QString id;
    // In the interface language of the read; never empty.
    QString text;
    std::optional<QString> button;
    // What the button opens: only an http or https address.
    std::optional<QUrl> url;

    bool operator==(const NewsItem&) const = default;
};

// The news banner's source, as the shell and the interface drive it. Main thread only.
class NewsService {
public:
    virtual ~NewsService() = default;
    // Reads the news at once, then every 6 hours.
    virtual void start() = 0;
    // Reads the news document and applies it.
    virtual void fetch() = 0;
    // The last announcement read.
    virtual std::optional<NewsItem> current() const = 0;
    // The announcement to show: the current one unless the user closed it.
    virtual std::optional<NewsItem> visible() const = 0;
    // Remembers that the user closed the current announcement.
    virtual void dismiss() = 0;

    // Called after every applied document and every dismissal.
    std::function<void()> onChange;
};

} // namespace flurrin
