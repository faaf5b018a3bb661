#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace flurrin {

class Defaults;

// The seven interface languages, in their listing order.
enum class Lang { uk, en, de, pl, es, fr, it };

inline constexpr std::array<Lang, 7> allLangs{Lang::uk, Lang::en, Lang::de, Lang::pl,
                                              Lang::es, Lang::fr, Lang::it};

// The two-letter code.
QString rawValue(Lang lang);
// Exactly one of the seven codes, case-sensitive; anything else ("auto" included) gives none.
std::optional<Lang> langFromRaw(QStringView code);
QString nativeName(Lang lang);
// The emoji flag: two regional-indicator symbols.
QString flag(Lang lang);

// The first preferred language whose first two characters are one of the seven codes; en otherwise.
Lang systemLangFrom(const QStringList& preferredLanguages);

// The process's interface language: forced by VELTA_LANG, else the stored choice under "language",
// else the system's. Changing it posts the language notification.
class Language {
public:
    Language(Defaults& defaults, const QString& forcedCode, const QStringList& preferredLanguages);

    // Made on first use from VELTA_LANG, the standard defaults and the system's preferred languages.
    static Language& shared();

    Lang current() const { return current_; }
    Lang system() const { return system_; }
    // Stores the choice (none = "auto", follow the system) and switches the language.
    void set(std::optional<Lang> choice);

private:
    Defaults& defaults_;
    Lang system_;
    Lang current_;
};

inline Lang currentLang() {
    return Language::shared().current();
}
inline Lang systemLang() {
    return Language::shared().system();
}
inline void setLanguage(std::optional<Lang> choice) {
    Language::shared().set(choice);
}

// Keys are literals at the call, L(u"…") or L(u"…", {…}), so a test can check each is in the table.
// The Ukrainian text `key` in the current language.
QString L(QStringView key);
// The same, with each "%@" filled in order by the next argument; surplus arguments are dropped.
QString L(QStringView key, const QStringList& arguments);
// The lookup in a given language (L uses the current one).
QString translate(QStringView key, Lang lang);
// Fills the "%@" placeholders of `text` in order.
QString fillPlaceholders(QString text, const QStringList& arguments);

// How many days are left until New Year, in `lang`.
QString newYearCountdown(int days, Lang lang);
inline QString newYearCountdown(int days) {
    return newYearCountdown(days, currentLang());
}

} // namespace flurrin
