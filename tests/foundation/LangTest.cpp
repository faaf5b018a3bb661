#include "foundation/Lang.h"

#include "foundation/Defaults.h"
#include "foundation/NotificationBus.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class LanguageTest : public ::testing::Test {
protected:
    ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json")};
    int posted = 0;
    QMetaObject::Connection connection = QObject::connect(
        &NotificationBus::shared(), &NotificationBus::posted,
        [this](const QString& name, const QString&) { posted += name == NotificationBus::language; });
    ~LanguageTest() override { QObject::disconnect(connection); }
};

TEST_F(LanguageTest, ForcedLanguageBeatsTheStoredChoiceWhichBeatsTheSystem) {
    defaults.set(QStringLiteral("language"), QStringLiteral("fr"));
    EXPECT_EQ(Language(defaults, QStringLiteral("de"), {QStringLiteral("pl-PL")}).current(), Lang::de);
    EXPECT_EQ(Language(defaults, QStringLiteral("xx"), {QStringLiteral("pl-PL")}).current(), Lang::fr);
    defaults.set(QStringLiteral("language"), QStringLiteral("auto"));
    EXPECT_EQ(Language(defaults, QString(), {QStringLiteral("pl-PL")}).current(), Lang::pl);
    defaults.set(QStringLiteral("language"), QStringLiteral("DE"));
    EXPECT_EQ(Language(defaults, QString(), {QStringLiteral("it")}).current(), Lang::it);
}

TEST(SystemLanguage, FirstPreferredLanguageWithAKnownCodeWins) {
    const std::pair<QStringList, Lang> cases[] = {
        {{QStringLiteral("pt-BR"), QStringLiteral("uk-UA")}, Lang::uk},
        {{QStringLiteral("zh-Hans")}, Lang::en},
        {{}, Lang::en},
        {{QStringLiteral("e"), QStringLiteral("es_ES.UTF-8")}, Lang::es},
        {{QStringLiteral("De-AT"), QStringLiteral("fr")}, Lang::fr},
    };
    for (const auto& [preferred, expected] : cases)
        EXPECT_EQ(systemLangFrom(preferred), expected) << preferred.join(u',').toStdString();
}

TEST_F(LanguageTest, SetLanguageStoresTheChoiceAndPostsOnlyOnAChange) {
    Language language(defaults, QString(), {QStringLiteral("en-GB")});
    language.set(std::nullopt);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("language")), QStringLiteral("auto"));
    EXPECT_EQ(posted, 0);

    language.set(Lang::fr);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("language")), QStringLiteral("fr"));
    EXPECT_EQ(language.current(), Lang::fr);
    EXPECT_EQ(posted, 1);

    language.set(std::nullopt);
    EXPECT_EQ(language.current(), Lang::en);
    EXPECT_EQ(posted, 2);
}

TEST(LangCodes, OnlyTheSevenExactCodesParse) {
    for (Lang lang : allLangs)
        EXPECT_EQ(langFromRaw(rawValue(lang)), lang);
    for (const char* bad : {"auto", "", "EN", "en-GB", "ua"})
        EXPECT_EQ(langFromRaw(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(flag(Lang::uk), QStringLiteral(u"🇺🇦"));
    EXPECT_EQ(nativeName(Lang::fr), QStringLiteral(u"Français"));
}

TEST(Translate, LooksUpTheUkrainianKey) {
    EXPECT_EQ(translate(u"Пауза", Lang::uk), QStringLiteral(u"Пауза"));
    EXPECT_EQ(translate(u"Пауза", Lang::pl), QStringLiteral(u"Pauza"));
    EXPECT_EQ(translate(u"Хуртовина", Lang::it), QStringLiteral(u"Bufera di neve"));
    EXPECT_EQ(translate(u"Пауза ", Lang::de), QStringLiteral(u"Пауза "))
        << "a key with a trailing blank misses";
    EXPECT_EQ(translate(u"Немає такого", Lang::es), QStringLiteral(u"Немає такого"));
    EXPECT_EQ(translate(u"Спробувати ще раз", Lang::de), QStringLiteral(u"Erneut versuchen"));
}

TEST(Placeholders, FillInOrderAndDropSurplusArguments) {
    const QString two = QStringLiteral("%@ and %@");
    EXPECT_EQ(fillPlaceholders(two, {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a and b"));
    EXPECT_EQ(fillPlaceholders(two, {QStringLiteral("a")}), QStringLiteral("a and %@"));
    EXPECT_EQ(fillPlaceholders(two, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("a and b"));
    EXPECT_EQ(fillPlaceholders(two, {QStringLiteral("%@"), QStringLiteral("x")}), QStringLiteral("x and %@"))
        << "an argument that holds a placeholder is filled by the next one";
    EXPECT_EQ(fillPlaceholders(QStringLiteral("100%"), {QStringLiteral("a")}), QStringLiteral("100%"));
}

TEST(NewYearCountdown, PluralRules) {
    const std::tuple<Lang, int, const char16_t*> cases[] = {
        {Lang::uk, 1, u"До Нового року: 1 день"},     {Lang::uk, 2, u"До Нового року: 2 дні"},
        {Lang::uk, 5, u"До Нового року: 5 днів"},     {Lang::uk, 11, u"До Нового року: 11 днів"},
        {Lang::uk, 12, u"До Нового року: 12 днів"},   {Lang::uk, 21, u"До Нового року: 21 день"},
        {Lang::uk, 22, u"До Нового року: 22 дні"},    {Lang::uk, 111, u"До Нового року: 111 днів"},
        {Lang::uk, 0, u"До Нового року: 0 днів"},     {Lang::en, 1, u"1 day until New Year"},
        {Lang::en, 0, u"0 days until New Year"},      {Lang::en, 2, u"2 days until New Year"},
        {Lang::de, 1, u"Bis Neujahr: 1 Tag"},         {Lang::de, 3, u"Bis Neujahr: 3 Tage"},
        {Lang::pl, 1, u"Do Nowego Roku: 1 dzień"},    {Lang::pl, 2, u"Do Nowego Roku: 2 dni"},
        {Lang::es, 1, u"Falta 1 día para Año Nuevo"}, {Lang::es, 9, u"Faltan 9 días para Año Nuevo"},
        {Lang::fr, 1, u"Nouvel An dans 1 jour"},      {Lang::fr, 4, u"Nouvel An dans 4 jours"},
        {Lang::it, 1, u"Manca 1 giorno a Capodanno"}, {Lang::it, 6, u"Mancano 6 giorni a Capodanno"},
    };
    for (const auto& [lang, days, expected] : cases)
        EXPECT_EQ(newYearCountdown(days, lang), QString::fromUtf16(expected))
            << rawValue(lang).toStdString() << days;
}

} // namespace
