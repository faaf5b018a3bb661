#pragma once

#include "foundation/Lang.h"
#include "platform/ProcessRunner.h"
#include "services/SupportService.h"

#include <QObject>
#include <QString>
#include <functional>

namespace flurrin {

// What the support mail needs of the desktop when no mail program opens: the clipboard and a modal
// alert.
struct SupportDesk {
    std::function<void(const QString& text)> copyText;
    std::function<void(const QString& message, const QString& informative)> alert;

    // The system clipboard and a message box; needs the widgets application.
    static SupportDesk desktop();
};

// The prefilled support e-mail: a "mailto:" address handed to xdg-open when xdg-mime names a mail
// program for it; otherwise the address goes to the clipboard and an alert says so. Main thread.
class Support final : public QObject, public SupportService {
public:
    static inline const QString email = QStringLiteral("support@brisvane.ua");

    explicit Support(SupportDesk desk);

    // There is one subject only, so `aboutKey` (which callers pass false) changes nothing. Asks for
    // the mail program without blocking; the mail opens, or the fallback runs, a moment later.
    void contact(bool aboutKey) override;
    void copyAddress();

    // "Flurrin <version> Linux | <distribution> | <architecture> | <language code>".
    static QString systemLine(const QString& version, const QString& distribution,
                              const QString& architecture, Lang lang);
    // The line for this program and system in the interface language.
    static QString systemLine();
    // "mailto:" with the subject and the body, line feeds sent as CR LF and every byte outside the
    // unreserved characters percent-encoded.
    static QString mailto(const QString& subject, const QString& body);
    // The address `contact` opens, in the interface language.
    static QString contactAddress();

private:
    void open(const QString& address);

    SupportDesk desk_;
    // Asks xdg-mime for the mail program; one that takes longer than this is not waited for, and
    // the address is copied instead.
    QtProcessRunner mailQuery_{5000};
};

} // namespace flurrin
