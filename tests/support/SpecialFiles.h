#pragma once

#include <QString>
#include <functional>

namespace flurrin::test {

// What may stand where a reader expects a small regular file.
bool makePipe(const QString& path);
bool makeLinkToEndlessDevice(const QString& path);

// Runs `work` on a thread of its own; true when it ended within `timeoutMs`. Work still waiting to open
// the pipe at `path` after that is let go by writers that come and go, so the test ends either way.
bool endsWithoutWaitingOn(const QString& path, const std::function<void()>& work, int timeoutMs = 5000);

} // namespace flurrin::test
