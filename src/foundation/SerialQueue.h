#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>

namespace flurrin {

// Background work that runs one task at a time, in the order it was queued, on one worker thread.
// Results go back to the main thread with a queued call on a context object. Destroying the queue
// waits for the queued work.
class SerialQueue {
public:
    explicit SerialQueue(const QString& name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work);
    // Waits until every queued task has run.
    void waitForDone();

private:
    QThreadPool pool_;
};

} // namespace flurrin
