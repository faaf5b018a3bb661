#include "services/Support.h"

#include "support/EventLoop.h"
#include "support/ScratchHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

TEST(SupportMail, AddressEncodesEveryByteOutsideTheUnreservedCharacters) {
    const QString address = Support::mailto(QStringLiteral("Flurrin: питання?"),
                                            QStringLiteral("Рядок 1\nA&B = ~ok-_.\n----------\nÄ"));
    EXPECT_EQ(address,
              QStringLiteral("mailto:") + Support::email +
                  QStringLiteral("?subject=Flurrin%3A%20%D0%BF%D0%B8%D1%82%D0%B0%D0%BD%D0%BD%D1%8F%3F"
                                 "&body=%D0%A0%D1%8F%D0%B4%D0%BE%D0%BA%201%0D%0AA%26B%20%3D%20~ok-_."
                                 "%0D%0A----------%0D%0A%C3%84"));
}

TEST(SupportMail, SystemLineNamesVersionDistributionArchitectureAndLanguage) {
    EXPECT_EQ(Support::systemLine(QStringLiteral("2.4"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                  QStringLiteral("x86_64"), Lang::uk),
              QStringLiteral("Flurrin 2.4 Linux | Debian GNU/Linux 12 (bookworm) | x86_64 | uk"));
    EXPECT_TRUE(Support::systemLine(QString(), QStringLiteral("d"), QStringLiteral("a"), Lang::en)
                    .startsWith(QStringLiteral("Flurrin ? Linux")));
    EXPECT_TRUE(Support::systemLine().startsWith(QStringLiteral("Flurrin " FLURRIN_VERSION " Linux | ")));
}

// Runs contact() with stand-ins for xdg-mime and xdg-open on PATH.
class SupportContactTest : public ::testing::Test {
protected:
    SupportContactTest() {
        ensureCoreApplication();
        desk.copyText = [this](const QString& text) { copied = text; };
        desk.alert = [this](const QString& message, const QString& informative) {
            alerts.push_back(message + u'|' + informative);
        };
    }

    void stub(const char* name, const QByteArray& body) {
        const QString path = bin.path() + u'/' + QLatin1String(name);
        ASSERT_TRUE(writeFile(path, "#!/bin/sh\n" + body));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString opened() const { return QString::fromUtf8(readFile(bin.path() + QStringLiteral("/opened"))); }

    // Contacts and waits for the answer: the mail opened or the address copied.
    void contact() {
        Support support(desk);
        support.contact(false);
        waitUntil([&] { return !opened().isEmpty() || copied.has_value(); });
        spinFor(50);
    }

    QTemporaryDir bin;
    EnvGuard onlyStubs{"PATH", QFile::encodeName(bin.path())};
    SupportDesk desk;
    std::optional<QString> copied;
    QStringList alerts;
};

TEST_F(SupportContactTest, WithAMailProgramTheAddressOpens) {
    stub("xdg-mime", "echo thunderbird.desktop\n");
    stub("xdg-open", "printf '%s' \"$1\" > \"${0%/*}/opened\"\n");
    contact();
    EXPECT_EQ(opened(), Support::contactAddress());
    EXPECT_FALSE(copied);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(SupportContactTest, WithoutAMailProgramTheAddressIsCopiedAndAnAlertSaysSo) {
    const struct {
        const char* name;
        QByteArray xdgMime; // empty: no xdg-mime at all
        bool xdgOpen;
    } cases[] = {
        {"no handler named", "exit 0\n", true},
        {"query fails", "exit 4\n", true},
        {"no xdg-mime", {}, true},
        {"no xdg-open", "echo thunderbird.desktop\n", false},
    };
    for (const auto& c : cases) {
        QFile::remove(bin.path() + QStringLiteral("/xdg-mime"));
        QFile::remove(bin.path() + QStringLiteral("/xdg-open"));
        if (!c.xdgMime.isEmpty()) stub("xdg-mime", c.xdgMime);
        if (c.xdgOpen) stub("xdg-open", "printf '%s' \"$1\" > \"${0%/*}/opened\"\n");
        copied.reset();
        alerts.clear();
        contact();
        EXPECT_EQ(copied, Support::email) << c.name;
        ASSERT_EQ(alerts.size(), 1) << c.name;
        EXPECT_EQ(
            alerts.front(),
            L(u"Адресу скопійовано") + u'|' +
                L(u"Поштова програма не відкрилася. Адреса %@ уже в буфері обміну — вставте її у свою пошту.",
                  {Support::email}));
        EXPECT_TRUE(opened().isEmpty()) << c.name;
    }
}

} // namespace
