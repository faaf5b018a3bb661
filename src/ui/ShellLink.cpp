/*
 * Provides the process-wide ShellLink the windows use. A private forwarder turns each interface
 * call into the matching call on the published AppDelegate, mostly through its actions().
 * runningShell looks the delegate up on every call and returns null while none is published, so
 * callers fetch it again each time instead of keeping the pointer.
 */
#include "ui/ShellLink.h"

#include "shell/AppDelegate.h"

namespace flurrin {

namespace {

// Forwards to the published delegate; made only while one exists.
class DelegateShell final : public ShellLink {
public:
    // Holds a reference and does not own the delegate. runningShell compares addresses before each
    // reuse so that a forwarder is not handed out for a delegate that is no longer the published
    // one.
    explicit DelegateShell(AppDelegate& d)
        : d_(d) {}

    void applyPause() override { d_.applyPause(); }
    void toggleRealWeather() override { d_.actions().toggleRealWeather(); }
    void askCity() override { d_.actions().askCity(); }
    void toggleSmart() override { d_.actions().toggleSmart(); }
    void toggleLogin() override { d_.actions().toggleLogin(); }
    std::optional<PauseReason> smartReason() const override { return d_.actions().smartReason(); }
    std::optional<QString> smartHeadline() const override { return d_.actions().smartHeadline(); }
    QString smartComesBack() const override { return d_.actions().smartComesBack(); }
    void showSnowAnyway() override { d_.actions().showSnowAnyway(); }
    void callSanta() override { d_.actions().callSanta(); }
    void callBirds() override { d_.actions().callBirds(); }
    void fireworksNow() override { d_.actions().fireworksNow(); }
    void shovel() override { d_.actions().shovel(); }
    void showHelpItem() override { d_.actions().showHelpItem(); }
    void startSnowFromGuide() override { d_.actions().startSnowFromGuide(); }
    bool prefillLesson(int windowNumber) override { return d_.actions().prefillLesson(windowNumber); }
    void flurryLesson(int windowNumber) override { d_.actions().flurryLesson(windowNumber); }

    // Lets runningShell compare the delegate this forwarder serves with the one that is published
    // now.
    AppDelegate& delegate() const { return d_; }

private:
    AppDelegate& d_;
};

} // namespace

ShellLink* runningShell() {
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate) return nullptr;
    // One forwarder per delegate: a delegate made after another one went gets its own.
    static std::optional<DelegateShell> link;
    // The forwarder is rebuilt in place only when the published delegate's address differs. While
    // the same delegate stays published, every call returns the same pointer.
    if (!link || &link->delegate() != delegate) link.emplace(*delegate);
    return &*link;
}

} // namespace flurrin
