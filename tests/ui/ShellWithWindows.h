#pragma once

#include "shell/ShellFixture.h"
#include "shell/fake/FakeSingleInstance.h"
#include "ui/QtUserInterface.h"
#include "ui/UiFixture.h"
#include "wallpaper/fake/FakeThemeStoreService.h"

namespace flurrin::test {

// The shell fixture with the real windows above it: its menu shows the real card and what it opens are
// the real windows.
struct ShellWithWindows {
    LaterWindows windows;
    Shell s{1, std::make_unique<FakeSingleInstance>(), &windows};
    FakeThemeStoreService themes;
    QtUserInterface ui{UiServices{s.settings, s.weather, s.news, s.updater, s.loginItem, s.wallpaper, s.agent,
                                  s.support, s.saver, themes}};
    ShellWithWindows() { windows.to = &ui; }
};

} // namespace flurrin::test
