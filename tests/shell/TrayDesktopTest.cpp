/*
 * Runs a real tint2 panel, shows a TrayStatusItem in its system tray and clicks the embedded icon
 * through xdotool with buttons 1 and 3. For each click it checks that the menu appears, that the
 * menu callback filled it exactly once as it opened, and that the callback was asked to include
 * the card. The item is shown only after the tray reports itself available.
 */
#include "shell/TrayStatusItem.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace flurrin;
using test::waitUntil;

namespace {

TEST(TrayDesktopTest, TheMenuOpensOnEitherButtonInThePanelsTray) {
    test::ensureWidgetApplication();
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
    QProcess panel;
    panel.start(QStringLiteral("tint2"), {});
    ASSERT_TRUE(panel.waitForStarted()) << "scripts/deps installs tint2";
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));

    TrayStatusItem item;
    int fills = 0;
    bool withCard = false;
    // The callback records how often the menu was built and with which card flag; clearing first
    // keeps a rebuild from stacking Quit entries.
    item.setMenu({[&](QMenu& menu, bool card) {
                      ++fills;
                      withCard = card;
                      menu.clear();
                      menu.addAction(QStringLiteral("Quit"));
                  },
                  {}});
    item.show();
    ASSERT_TRUE(waitUntil([&] { return item.icon().geometry().width() > 0; }, 10000))
        << "embedded in the tray";

    // The tray maps the icon a moment after it embedded it.
    test::spinFor(500);
    const QPoint at = item.icon().geometry().center();
    // Linux trays open the menu on either button.
    for (const char* button : {"1", "3"}) {
        SCOPED_TRACE(button);
        // Reset for each button so every click must build the menu afresh.
        fills = 0;
        withCard = false;
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("click"), QString::fromLatin1(button)});
        EXPECT_TRUE(waitUntil([&] { return item.menu().isVisible(); }));
        EXPECT_EQ(fills, 1) << "built as it opens";
        EXPECT_TRUE(withCard) << "an embedding tray shows the card in the menu";
        item.menu().close();
        ASSERT_TRUE(waitUntil([&] { return !item.menu().isVisible(); }));
    }

    panel.terminate();
    panel.waitForFinished(3000);
}

} // namespace
