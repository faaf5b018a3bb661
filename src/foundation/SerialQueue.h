#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>

namespace flurrin {

// A serial worker queue: tasks run one at a time on a worker thread, in the order they were handed in.
// Results go back to the main thread with a queued call (QMetaObject::invokeMethod on a context object).
class SerialQueue {
public:
    explicit SerialQueue(const QString& name);
    // Waits for the tasks already handed in.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& name() const { return name_; }
    void async(std::function<void()> task);
    // Blocks until every task handed in so far has run.
    void waitForIdle();

private:
    QString name_;
    QThreadPool pool_;
};

} // namespace flurrin
