#include "foundation/SerialQueue.h"

namespace flurrin {

SerialQueue::SerialQueue(const QString& name)
    : name_(name) {
    // One thread and equal priorities: the pool runs its tasks first in, first out.
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(name);
}

SerialQueue::~SerialQueue() {
    pool_.waitForDone();
}

void SerialQueue::async(std::function<void()> task) {
    pool_.start(std::move(task));
}

void SerialQueue::waitForIdle() {
    pool_.waitForDone();
}

} // namespace flurrin
