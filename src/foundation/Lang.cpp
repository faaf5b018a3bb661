#include "foundation/Lang.h"

#include "foundation/Defaults.h"
#include "foundation/NotificationBus.h"
#include "foundation/Settings.h"
#include "foundation/Strings.h"

#include <QLocale>

namespace flurrin {
namespace {

struct LangInfo {
    Lang lang;
    const char16_t* code;
    const char16_t* nativeName;
    const char16_t* flag;
};

constexpr LangInfo infos[] = {
    {Lang::uk, u"uk", u"Українська", u"🇺🇦"}, {Lang::en, u"en", u"English", u"🇬🇧"},
    {Lang::de, u"de", u"Deutsch", u"🇩🇪"},    {Lang::pl, u"pl", u"Polski", u"🇵🇱"},
    {Lang::es, u"es", u"Español", u"🇪🇸"},    {Lang::fr, u"fr", u"Français", u"🇫🇷"},
    {Lang::it, u"it", u"Italiano", u"🇮🇹"},
};

const LangInfo& info(Lang lang) {
    return infos[static_cast<int>(lang)];
}

QString fromView(std::u16string_view v) {
    return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size()));
}

} // namespace

QString rawValue(Lang lang) {
    return QString::fromUtf16(info(lang).code);
}
QString nativeName(Lang lang) {
    return QString::fromUtf16(info(lang).nativeName);
}
QString flag(Lang lang) {
    return QString::fromUtf16(info(lang).flag);
}

std::optional<Lang> langFromRaw(QStringView code) {
    for (const LangInfo& i : infos) {
        if (code == QStringView(i.code)) return i.lang;
    }
    return std::nullopt;
}

Lang systemLangFrom(const QStringList& preferredLanguages) {
    for (const QString& preferred : preferredLanguages) {
        if (auto lang = langFromRaw(QStringView(preferred).left(2))) return *lang;
    }
    return Lang::en;
}

Language::Language(Defaults& defaults, const QString& forcedCode, const QStringList& preferredLanguages)
    : defaults_(defaults)
    , system_(systemLangFrom(preferredLanguages)) {
    if (auto forced = langFromRaw(forcedCode))
        current_ = *forced;
    else if (auto stored = langFromRaw(defaults_.stringValue(SettingKeys::language.key).value_or(QString())))
        current_ = *stored;
    else
        current_ = system_;
}

Language& Language::shared() {
    static Language instance(Defaults::standard(), qEnvironmentVariable("VELTA_LANG"),
                             QLocale::system().uiLanguages());
    return instance;
}

void Language::set(std::optional<Lang> choice) {
    defaults_.set(SettingKeys::language.key.toString(), choice ? rawValue(*choice) : QStringLiteral("auto"));
    const Lang next = choice.value_or(system_);
    if (next == current_) return;
    current_ = next;
    NotificationBus::shared().post(NotificationBus::language);
}

QString translate(QStringView key, Lang lang) {
    if (lang == Lang::uk) return key.toString();
    const std::u16string_view k(key.utf16(), std::size_t(key.size()));
    const auto& table = strings::table();
    const auto row = table.find(k);
    if (row == table.end()) return key.toString();
    switch (lang) {
    case Lang::en:
        return fromView(row->second.a);
    case Lang::de:
        return fromView(row->second.b);
    case Lang::pl:
        return fromView(row->second.c);
    default:
        break;
    }
    const auto& romance = strings::romance();
    const auto r = romance.find(k);
    if (r == romance.end()) return fromView(row->second.a);
    switch (lang) {
    case Lang::es:
        return fromView(r->second.a);
    case Lang::fr:
        return fromView(r->second.b);
    default:
        return fromView(r->second.c);
    }
}

QString fillPlaceholders(QString text, const QStringList& arguments) {
    // Each argument goes into the first "%@" left in the text as filled so far.
    for (const QString& argument : arguments) {
        const qsizetype at = text.indexOf(u"%@");
        if (at < 0) break;
        text.replace(at, 2, argument);
    }
    return text;
}

QString L(QStringView key) {
    return translate(key, currentLang());
}

QString L(QStringView key, const QStringList& arguments) {
    return fillPlaceholders(L(key), arguments);
}

QString newYearCountdown(int days, Lang lang) {
    const QString n = QString::number(days);
    const bool one = days == 1;
    switch (lang) {
    case Lang::uk: {
        const int mod10 = ((days % 10) + 10) % 10;
        const int mod100 = ((days % 100) + 100) % 100;
        const char16_t* word = u"днів";
        if (mod10 == 1 && mod100 != 11)
            word = u"день";
        else if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
            word = u"дні";
        return QStringLiteral(u"До Нового року: ") + n + u' ' + QString::fromUtf16(word);
    }
    case Lang::en:
        return n + (one ? QStringLiteral(" day") : QStringLiteral(" days")) +
               QStringLiteral(" until New Year");
    case Lang::de:
        return QStringLiteral("Bis Neujahr: ") + n + (one ? QStringLiteral(" Tag") : QStringLiteral(" Tage"));
    case Lang::pl:
        return QStringLiteral("Do Nowego Roku: ") + n +
               (one ? QStringLiteral(u" dzień") : QStringLiteral(" dni"));
    case Lang::es:
        return one ? QStringLiteral(u"Falta 1 día para Año Nuevo")
                   : QStringLiteral("Faltan ") + n + QStringLiteral(u" días para Año Nuevo");
    case Lang::fr:
        return one ? QStringLiteral("Nouvel An dans 1 jour")
                   : QStringLiteral("Nouvel An dans ") + n + QStringLiteral(" jours");
    case Lang::it:
        return one ? QStringLiteral("Manca 1 giorno a Capodanno")
                   : QStringLiteral("Mancano ") + n + QStringLiteral(" giorni a Capodanno");
    }
    return n;
}

} // namespace flurrin
