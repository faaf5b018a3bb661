#include "services/Support.h"

#include "foundation/Log.h"
#include "platform/freedesktop/DesktopOpen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace flurrin {
namespace {

QByteArray encoded(QString text) {
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text.toUtf8().toPercentEncoding("-._~");
}

} // namespace

SupportDesk SupportDesk::desktop() {
    return {[](const QString& text) { QGuiApplication::clipboard()->setText(text); },
            [](const QString& message, const QString& informative) {
                QMessageBox box;
                box.setIcon(QMessageBox::Information);
                box.setTextFormat(Qt::PlainText);
                box.setText(message);
                box.setInformativeText(informative);
                box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
                box.exec();
            }};
}

Support::Support(SupportDesk desk)
    : desk_(std::move(desk)) {}

QString Support::systemLine(const QString& version, const QString& distribution, const QString& architecture,
                            Lang lang) {
    return QStringLiteral("Flurrin %1 Linux | %2 | %3 | %4")
        .arg(version.isEmpty() ? QStringLiteral("?") : version, distribution, architecture, rawValue(lang));
}

QString Support::systemLine() {
    return systemLine(QStringLiteral(FLURRIN_VERSION), QSysInfo::prettyProductName(),
                      QSysInfo::buildCpuArchitecture(), currentLang());
}

QString Support::mailto(const QString& subject, const QString& body) {
    return QStringLiteral("mailto:") + email + QStringLiteral("?subject=") +
           QString::fromLatin1(encoded(subject)) + QStringLiteral("&body=") +
           QString::fromLatin1(encoded(body));
}

QString Support::contactAddress() {
    return mailto(L(u"Flurrin: питання"), L(u"Опишіть, будь ласка, ваше питання або що сталося:") +
                                              QStringLiteral("\n\n\n\n----------\n") + systemLine());
}

void Support::contact(bool) {
    const QString address = contactAddress();
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!QUrl(address, QUrl::StrictMode).isValid() || query.isEmpty()) {
        copyAddress();
        return;
    }
    // The answer is dropped when this object is gone by then.
    mailQuery_.run(
        query,
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")},
        [self = QPointer<Support>(this), address](int status, const QByteArray& output) {
            if (!self) return;
            if (status == 0 && !output.trimmed().isEmpty())
                self->open(address);
            else
                self->copyAddress();
        });
}

void Support::open(const QString& address) {
    if (openWithDesktop(address)) {
        dlog([] { return QStringLiteral("contact: mail app opened (general)"); });
        return;
    }
    copyAddress();
}

void Support::copyAddress() {
    dlog([] { return QStringLiteral("contact: no mail app — address copied"); });
    desk_.copyText(email);
    desk_.alert(L(u"Адресу скопійовано"),
                L(u"Поштова програма не відкрилася. Адреса %@ уже в буфері обміну — вставте її у свою пошту.",
                  {email}));
}

} // namespace flurrin
