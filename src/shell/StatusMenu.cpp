#include "shell/StatusMenu.h"

#include "foundation/Lang.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "services/UpdaterService.h"
#include "shell/AppIcon.h"
#include "shell/LayerMode.h"
#include "shell/PauseControl.h"
#include "shell/ShellActions.h"
#include "shell/SmartPause.h"
#include "shell/UserInterface.h"

#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

namespace flurrin {

StatusMenu::StatusMenu(Wiring wiring)
    : w_(std::move(wiring)) {}

StatusItem::Menu StatusMenu::builders() {
    return {[this](QMenu& menu, bool withCard) { fill(menu, withCard); },
            [this](std::function<void()> close) -> std::unique_ptr<QWidget> {
                return makeCard(std::move(close));
            }};
}

MenuCardModel StatusMenu::cardModel(const QDateTime& now) const {
    MenuCardModel m;
    m.paused = w_.settings.paused();
    const SnowStatus status = w_.pause.status();
    switch (status) {
    case SnowStatus::noCompositor:
        m.status = L(u"Сніг не видно: немає композитора вікон");
        break;
    case SnowStatus::paused:
        m.status = L(u"Сніг на паузі");
        break;
    case SnowStatus::hidden:
        m.status = L(u"Сніг сховався: %@", {title(*w_.smart.reason())});
        break;
    case SnowStatus::snowing:
        m.status = L(u"Сніг іде") + QStringLiteral(" · ") + ShellActions::newYearCountdown(now);
        break;
    }
    m.snowing = status == SnowStatus::snowing;
    m.weather = rawValue(w_.settings.weather());
    m.realWeather = w_.settings.realWeather();
    if (w_.updater.state() == UpdaterState::available) m.update = w_.updater.newest();
    return m;
}

std::unique_ptr<QWidget> StatusMenu::makeCard(std::function<void()> close) {
    MenuCardActions a;
    a.pause = [this, close] {
        close();
        w_.pause.toggle();
    };
    a.weather = [this, close](int raw) {
        w_.settings.setWeather(raw >= 0 && raw <= 2 ? static_cast<Weather>(raw) : Weather::steady);
        w_.ui.refreshMainWindow();
        close();
    };
    a.santa = [this, close] {
        close();
        w_.actions.callSanta();
    };
    a.fireworks = [this, close] {
        close();
        w_.actions.fireworksNow();
    };
    a.update = [this, close] {
        close();
        w_.updater.install();
        w_.ui.showMainWindow();
    };
    return w_.ui.menuCard(cardModel(QDateTime::currentDateTime()), std::move(a));
}

void StatusMenu::fill(QMenu& menu, bool withCard) {
    menu.clear();
    if (withCard) {
        auto* card = new QWidgetAction(&menu);
        QPointer<QMenu> owner(&menu);
        card->setDefaultWidget(makeCard([owner] {
                                   if (owner) owner->close();
                               }).release());
        menu.addAction(card);
    }
    if (w_.smart.reason() && !w_.settings.paused()) {
        QAction* anyway = menu.addAction(L(u"Все одно показати сніг"));
        anyway->setIcon(QIcon(appIcon(32)));
        QObject::connect(anyway, &QAction::triggered, &menu, [this] { w_.actions.showSnowAnyway(); });
    }
    menu.addSeparator();
    QAction* open = menu.addAction(L(u"Відкрити Flurrin…"));
    QObject::connect(open, &QAction::triggered, &menu, [this] { w_.ui.showMainWindow(); });
    QAction* contact = menu.addAction(L(u"Зв'язатися з нами") + u'…');
    QObject::connect(contact, &QAction::triggered, &menu, [this] { w_.actions.contactUs(); });
    if (veltaDebug()) {
        QMenu* layers = menu.addMenu(L(u"Шар снігу (тест свайпу)"));
        const qint64 current = w_.settings.layer();
        for (int i = 0; i < layerNames().size(); ++i) {
            QAction* item = layers->addAction(layerNames().at(i));
            item->setCheckable(true);
            item->setChecked(i == current);
            QObject::connect(item, &QAction::triggered, &menu, [this, i] {
                w_.settings.setLayer(i);
                w_.rebuildOverlays();
            });
        }
    }
    menu.addSeparator();
    QAction* quit = menu.addAction(L(u"Вийти зі Flurrin"));
    QObject::connect(quit, &QAction::triggered, &menu, [this] { w_.quit(); });
}

} // namespace flurrin
