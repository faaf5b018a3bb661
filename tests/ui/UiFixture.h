#pragma once

// The windows' services as fakes over private settings, and a shell that records what it is asked.

#include "foundation/Defaults.h"
#include "foundation/Lang.h"
#include "foundation/Settings.h"
#include "services/LoginItemService.h"
#include "services/fake/FakeLoginItemService.h"
#include "services/fake/FakeNewsService.h"
#include "services/fake/FakeSaverInstallService.h"
#include "services/fake/FakeSupportService.h"
#include "services/fake/FakeUpdaterService.h"
#include "services/fake/FakeWeatherService.h"
#include "shell/UserInterface.h"
#include "support/EventLoop.h"
#include "support/ScratchHome.h"
#include "ui/ShellLink.h"
#include "ui/UiServices.h"
#include "wallpaper/fake/FakeLiveWallpaperService.h"
#include "wallpaper/fake/FakeWallpaperAgentService.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace flurrin::test {

// A shell that does what the real one does to the settings and the login item, and records each call.
struct RecordingShell final : ShellLink {
    Settings& settings;
    LoginItemService& loginItem;
    std::vector<std::string> calls;
    std::optional<PauseReason> reason;

    RecordingShell(Settings& s, LoginItemService& l)
        : settings(s)
        , loginItem(l) {}

    void applyPause() override { calls.push_back("applyPause"); }
    void toggleRealWeather() override {
        calls.push_back("toggleRealWeather");
        settings.setRealWeather(!settings.realWeather());
    }
    void askCity() override { calls.push_back("askCity"); }
    void toggleSmart() override {
        calls.push_back("toggleSmart");
        settings.setSmartPause(!settings.smartPause());
    }
    void toggleLogin() override {
        calls.push_back("toggleLogin");
        loginItem.setEnabled(!loginItem.isEnabled());
    }
    std::optional<PauseReason> smartReason() const override { return reason; }
    std::optional<QString> smartHeadline() const override {
        return reason ? std::optional(headline(*reason)) : std::nullopt;
    }
    QString smartComesBack() const override { return comesBack(reason); }
    void showSnowAnyway() override { calls.push_back("showSnowAnyway"); }
    void callSanta() override { calls.push_back("callSanta"); }
    void callBirds() override { calls.push_back("callBirds"); }
    void fireworksNow() override { calls.push_back("fireworksNow"); }
    void shovel() override { calls.push_back("shovel"); }
    void showHelpItem() override { calls.push_back("showHelpItem"); }
    void startSnowFromGuide() override { calls.push_back("startSnowFromGuide"); }
    bool prefillLesson(int windowNumber) override {
        calls.push_back("prefillLesson(" + std::to_string(windowNumber) + ")");
        return prefill(windowNumber);
    }
    void flurryLesson(int windowNumber) override {
        calls.push_back("flurryLesson(" + std::to_string(windowNumber) + ")");
        flurry(windowNumber);
    }
    // What the lessons do beyond being recorded; by default no scene has a drift for the window.
    std::function<bool(int)> prefill = [](int) { return false; };
    std::function<void(int)> flurry = [](int) {};
    long count(const std::string& call) const { return std::ranges::count(calls, call); }
};

// The process's own settings file and language live in a scratch home made before anything reads
// them, and the interface speaks English unless a test chooses another language.
inline void useScratchProcessHome() {
    static ScratchHome processHome;
    ensureWidgetApplication();
}

class LanguageScope {
public:
    explicit LanguageScope(Lang lang) {
        useScratchProcessHome();
        setLanguage(lang);
    }
    ~LanguageScope() { setLanguage(Lang::en); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};

struct UiFakes {
    LanguageScope language{Lang::en};
    ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json"), 0};
    Settings settings{defaults};
    FakeWeatherService weather;
    FakeNewsService news;
    FakeUpdaterService updater;
    FakeLoginItemService loginItem;
    FakeLiveWallpaperService liveWallpaper;
    FakeWallpaperAgentService agent;
    FakeSupportService support;
    FakeSaverInstallService saver;
    RecordingShell shell{settings, loginItem};
    // The shell is found until a test takes it away (before launch, or in the snapshots).
    bool shellPresent = true;

    UiServices services() {
        return {settings, weather, news, updater, loginItem, liveWallpaper, agent, support, saver};
    }
    ShellFinder finder() {
        return [this]() -> ShellLink* { return shellPresent ? &shell : nullptr; };
    }
};

// Hands every call to the windows made after the shell that calls them.
struct LaterWindows final : UserInterface {
    UserInterface* to = nullptr;
    void showMainWindow() override { to->showMainWindow(); }
    void refreshMainWindow() override { to->refreshMainWindow(); }
    bool welcomeIsOpen() const override { return to->welcomeIsOpen(); }
    void welcomeToFront() override { to->welcomeToFront(); }
    void showWelcome(bool dock, int page, std::function<void()> onDock) override {
        to->showWelcome(dock, page, std::move(onDock));
    }
    bool renderMainSnapshot(const QString& path, int height) override {
        return to->renderMainSnapshot(path, height);
    }
    bool renderWelcomeSnapshot(const QString& path, int page) override {
        return to->renderWelcomeSnapshot(path, page);
    }
    std::unique_ptr<QWidget> menuCard(const MenuCardModel& model, MenuCardActions actions) override {
        return to->menuCard(model, std::move(actions));
    }
};

} // namespace flurrin::test
