#include "foundation/Lang.h"
#include "foundation/StringRows.h"
#include "foundation/Strings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace flurrin;
namespace strings = flurrin::strings;

namespace {

QString text(std::u16string_view v) {
    return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size()));
}

std::string utf8(std::u16string_view v) {
    return text(v).toStdString();
}

constexpr std::array<Lang, 6> translatedLangs{Lang::en, Lang::de, Lang::pl, Lang::es, Lang::fr, Lang::it};

// Every key of every group, in table order (the repeated key twice).
std::vector<std::u16string_view> allKeys() {
    std::vector<std::u16string_view> keys;
    for (const auto& r : strings::rows)
        keys.push_back(r.uk);
    for (const auto& r : strings::guideRows)
        keys.push_back(r.uk);
    for (const auto& r : strings::updateRows)
        keys.push_back(r.uk);
    for (const auto& r : strings::supportRows)
        keys.push_back(r.uk);
    for (const auto& r : strings::linuxRows)
        keys.push_back(r.uk);
    return keys;
}

bool hasCyrillic(const QString& s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
    }
    return false;
}

// The checks that guard the rows at compile time reject what they should.
static_assert(strings::placeholderCount(u"%@: %@, %@") == 3 && strings::placeholderCount(u"100%") == 0);
static_assert(!strings::isComplete(strings::Row4{u"Версія %@", u"Version", u"Version %@", u"Wersja %@"}));
static_assert(!strings::isComplete(strings::Row4{u"Далі", u"Next", u"", u"Dalej"}));
static_assert(!strings::isComplete(strings::Row7{u"Далі", u"Next", u"Weiter", u"Dalej", u"Siguiente", u"%@",
                                                 u"Avanti"}));

TEST(StringTable, EveryKeyIsInBothMapsAndOnlyOneKeyRepeats) {
    const auto keys = allKeys();
    for (std::u16string_view key : keys) {
        EXPECT_TRUE(strings::table().contains(key)) << utf8(key);
        EXPECT_TRUE(strings::romance().contains(key)) << utf8(key) << " would fall back to English";
    }
    // 203 + 34 + 30 + 13 rows and the Linux rows, "Спробувати ще раз" twice: a second repeat would
    // silently drop a row.
    const std::size_t rowCount = 280 + strings::linuxRows.size();
    EXPECT_EQ(keys.size(), rowCount);
    EXPECT_EQ(strings::table().size(), rowCount - 1);
    EXPECT_EQ(strings::romance().size(), rowCount - 1);
}

TEST(StringTable, EveryTranslationIsTranslatedAndKeepsPlaceholdersAndSymbols) {
    // Symbols that carry meaning (keys, menus, arrows in paths, the line break) must survive translation.
    const char16_t* kept[] = {u"%@", u"❄︎", u"⌘", u"⌥",  u"⌃", u"→", u"↑",
                              u"✓",  u"🎄",      u"🎆", u"\n", u"…", u"·"};
    for (std::u16string_view key : allKeys()) {
        const QString k = text(key);
        for (Lang lang : translatedLangs) {
            const QString t = translate(k, lang);
            const std::string where = utf8(key) + " [" + rawValue(lang).toStdString() + "]";
            EXPECT_FALSE(hasCyrillic(t)) << where << ": " << t.toStdString();
            EXPECT_EQ(t, t.trimmed()) << where;
            EXPECT_FALSE(t.contains(u"  ")) << where;
            for (const char16_t* symbol : kept)
                EXPECT_EQ(t.count(QStringView(symbol)), k.count(QStringView(symbol)))
                    << where << " changes the count of " << text(symbol).toStdString();
        }
    }
}

TEST(StringTable, TheNineGivenRowsAreExact) {
    const std::array<const char16_t*, 7> given[] = {
        {u"Пауза", u"Pause", u"Pause", u"Pauza", u"Pausa", u"Pause", u"Pausa"},
        {u"Сніг сховався: %@", u"Snow hidden: %@", u"Schnee ausgeblendet: %@", u"Śnieg ukryty: %@",
         u"Nieve oculta: %@", u"Neige masquée : %@", u"Neve nascosta: %@"},
        {u"Легкий сніг", u"Light snow", u"Leichter Schnee", u"Lekki śnieg", u"Nieve ligera", u"Neige légère",
         u"Neve leggera"},
        {u"Рівний снігопад", u"Steady snowfall", u"Gleichmäßiger Schneefall", u"Równy opad śniegu",
         u"Nevada constante", u"Chute de neige régulière", u"Nevicata costante"},
        {u"Хуртовина", u"Blizzard", u"Schneesturm", u"Zamieć", u"Ventisca", u"Tempête de neige",
         u"Bufera di neve"},
        {u"Як у системі (%@)", u"Same as system (%@)", u"Systemsprache (%@)", u"Język systemu (%@)",
         u"Idioma del sistema (%@)", u"Langue du système (%@)", u"Lingua di sistema (%@)"},
        {u"Спробувати ще раз", u"Try again", u"Erneut versuchen", u"Spróbuj ponownie", u"Reintentar",
         u"Réessayer", u"Riprova"},
        {u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin"},
        {u"Є питання чи щось не працює? Пишіть на %@",
         u"Got a question or something not working? Write to %@",
         u"Fragen oder Probleme? Schreiben Sie an %@", u"Masz pytanie albo coś nie działa? Napisz na %@",
         u"¿Tienes una pregunta o algo no funciona? Escribe a %@", u"Une question ou un souci ? Écrivez à %@",
         u"Hai una domanda o qualcosa non funziona? Scrivi a %@"},
    };
    for (const auto& row : given) {
        for (std::size_t i = 0; i < translatedLangs.size(); ++i)
            EXPECT_EQ(translate(QString::fromUtf16(row[0]), translatedLangs[i]),
                      QString::fromUtf16(row[i + 1]))
                << utf8(row[0]) << " [" << rawValue(translatedLangs[i]).toStdString() << "]";
    }
}

TEST(StringTable, LookupsPerLanguage) {
    struct Case {
        const char16_t* key;
        Lang lang;
        const char16_t* expected;
    };
    const Case cases[] = {
        // One key from each group, in several languages.
        {u"Сніг іде ❄︎", Lang::de, u"Es schneit ❄︎"},
        {u"Сніжинка ❄︎ у рядку меню вгорі — швидкі "
         u"налаштування "
         u"й "
         u"пауза.",
         Lang::en, u"The snowflake ❄︎ in the menu bar at the top — quick settings and pause."},
        {u"Вийшла нова версія %@", Lang::fr, u"Nouvelle version %@ disponible"},
        {u"Адресу скопійовано", Lang::it, u"Indirizzo copiato"},
        {u"Сім'я сніговиків", Lang::pl, u"Rodzina bałwanów"},
        {u"Необов'язково: з дозволом замет лягає точно на Dock.", Lang::es,
         u"Opcional: con permiso, el ventisquero se posa justo sobre el Dock."},
        {u"Вставте її в месенджер: ⌘V.\nФайл також збережено: Зображення → Flurrin.", Lang::en,
         u"Paste it into a chat: ⌘V.\nThe file is also saved in Pictures → Flurrin."},
        {u"%@: %@, %@, вітер %@ км/год", Lang::fr, u"%@ : %@, %@, vent %@ km/h"},
        {u"Новий рік уже завтра! 🎆", Lang::it, u"Domani è già Capodanno! 🎆"},
        // Ukrainian is the key itself, whether listed or not.
        {u"Гірлянда", Lang::uk, u"Гірлянда"},
        {u"Щось нове", Lang::uk, u"Щось нове"},
        // A key typed differently misses and shows as written: trailing blank, the snowflake without its
        // variation selector, a hyphen for the dash, a typographic apostrophe.
        {u"Гірлянда ", Lang::en, u"Гірлянда "},
        {u"Сніг іде ❄", Lang::de, u"Сніг іде ❄"},
        {u"Flurrin - пауза", Lang::pl, u"Flurrin - пауза"},
        {u"Сім’я сніговиків", Lang::es, u"Сім’я сніговиків"},
        // "Learn more" is not "More" (Ще).
        {u"Детальніше", Lang::pl, u"Szczegóły"},
        {u"Ще", Lang::pl, u"Więcej"},
        // The snow can be taken in hand, not "is easy to get the hang of".
        {u"Сніг можна брати в руки.", Lang::fr, u"On peut prendre la neige dans ses mains."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translate(QString::fromUtf16(c.key), c.lang), QString::fromUtf16(c.expected))
            << utf8(c.key) << " [" << rawValue(c.lang).toStdString() << "]";
}

TEST(StringTable, TermsMeanWhatTheKeySaysInEveryRowThatUsesThem) {
    // The desktop pictures are stills that follow the time of day: dynamic, not animated.
    // "Ялиновий" is spruce (not fir); "ялинка" is the Christmas tree.
    struct Term {
        const char16_t* inKey;
        Lang lang;
        const char16_t* required;
        const char16_t* wrong; // null: none to rule out
    };
    const Term terms[] = {
        {u"живі шпалери", Lang::es, u"dinámico", u"animado"},
        {u"живі шпалери", Lang::fr, u"dynamique", u"animé"},
        {u"живі шпалери", Lang::it, u"dinamico", u"animato"},
        {u"ялинов", Lang::es, u"píceas", u"abeto"},
        {u"ялинов", Lang::fr, u"épicéas", u"sapin"},
        {u"ялинов", Lang::it, u"abeti rossi", nullptr},
        {u"ялинк", Lang::es, u"árbol", u"abeto"},
        {u"ялинк", Lang::it, u"alber", u"abeti"},
    };
    for (const Term& term : terms) {
        int rows = 0;
        for (std::u16string_view key : allKeys()) {
            if (!text(key).contains(text(term.inKey), Qt::CaseInsensitive)) continue;
            ++rows;
            const QString t = translate(text(key), term.lang);
            EXPECT_TRUE(t.contains(text(term.required), Qt::CaseInsensitive))
                << utf8(key) << ": " << t.toStdString();
            if (term.wrong) {
                EXPECT_FALSE(t.contains(text(term.wrong), Qt::CaseInsensitive))
                    << utf8(key) << ": " << t.toStdString();
            }
        }
        EXPECT_GT(rows, 0) << utf8(term.inKey);
    }
}

TEST(StringTable, TheUpdaterRowOfTheRepeatedKeyWins) {
    const std::u16string_view key = u"Спробувати ще раз";
    const auto update = std::find_if(strings::updateRows.begin(), strings::updateRows.end(),
                                     [&](const strings::Row7& r) { return r.uk == key; });
    ASSERT_NE(update, strings::updateRows.end());
    ASSERT_NE(std::find_if(strings::rows.begin(), strings::rows.end(),
                           [&](const strings::Row4& r) { return r.uk == key; }),
              strings::rows.end());
    EXPECT_EQ(translate(text(key), Lang::de), text(update->de));
    EXPECT_EQ(translate(text(key), Lang::it), text(update->it));
}

TEST(StringTable, PlaceholdersFillInOrderInEveryLanguage) {
    for (Lang lang : translatedLangs) {
        const QString line = fillPlaceholders(
            translate(u"%@: %@, %@, вітер %@ км/год", lang),
            {QStringLiteral("Lviv"), QStringLiteral("-3°"), QStringLiteral("snow"), QStringLiteral("12")});
        EXPECT_FALSE(line.contains(u"%@")) << line.toStdString();
        EXPECT_LT(line.indexOf(u"Lviv"), line.indexOf(u"-3°")) << line.toStdString();
        EXPECT_LT(line.indexOf(u"-3°"), line.indexOf(u"snow")) << line.toStdString();
        EXPECT_LT(line.indexOf(u"snow"), line.indexOf(u"12")) << line.toStdString();
    }
}

} // namespace
