#pragma once

// The interface texts, keyed by their exact Ukrainian wording. Included by Strings.cpp and the tests.

#include "foundation/Strings.h"

#include <array>

namespace flurrin::strings {

// The general interface: English, German, Polish.
inline constexpr auto rows = std::to_array<Row4>({
    {u"Пауза", u"Pause", u"Pause", u"Pauza"},
    {u"Сніг сховався: %@", u"Snow hidden: %@", u"Schnee ausgeblendet: %@", u"Śnieg ukryty: %@"},
    {u"Легкий сніг", u"Light snow", u"Leichter Schnee", u"Lekki śnieg"},
    {u"Рівний снігопад", u"Steady snowfall", u"Gleichmäßiger Schneefall", u"Równy opad śniegu"},
    {u"Хуртовина", u"Blizzard", u"Schneesturm", u"Zamieć"},
    {u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin"},
    {u"Спробувати ще раз", u"Try again", u"Erneut versuchen", u"Spróbuj ponownie"},
    {u"Як у системі (%@)", u"Same as system (%@)", u"Systemsprache (%@)", u"Język systemu (%@)"},
    {u"сильний сніг", u"heavy snow", u"starker Schneefall", u"intensywny śnieg"},
    {u"легкий сніг", u"light snow", u"leichter Schneefall", u"lekki śnieg"},
    {u"сніг", u"snow", u"Schnee", u"śnieg"},
    {u"мокрий сніг", u"sleet", u"Schneeregen", u"deszcz ze śniegiem"},
    {u"дощ", u"rain", u"Regen", u"deszcz"},
    {u"туман", u"fog", u"Nebel", u"mgła"},
    {u"ясно", u"clear", u"klar", u"bezchmurnie"},
    {u"хмарно", u"cloudy", u"bewölkt", u"pochmurno"},
    {u"без снігу", u"no snow", u"kein Schnee", u"bez śniegu"},
    {u"%@: %@, %@, вітер %@ км/год", u"%@: %@, %@, wind %@ km/h", u"%@: %@, %@, Wind %@ km/h",
     u"%@: %@, %@, wiatr %@ km/h"},
});

// The same keys in the same order: Spanish, French, Italian.
inline constexpr auto romanceRows = std::to_array<Row4>({
    {u"Пауза", u"Pausa", u"Pause", u"Pausa"},
    {u"Сніг сховався: %@", u"Nieve oculta: %@", u"Neige masquée : %@", u"Neve nascosta: %@"},
    {u"Легкий сніг", u"Nieve ligera", u"Neige légère", u"Neve leggera"},
    {u"Рівний снігопад", u"Nevada constante", u"Chute de neige régulière", u"Nevicata costante"},
    {u"Хуртовина", u"Ventisca", u"Tempête de neige", u"Bufera di neve"},
    {u"Flurrin", u"Flurrin", u"Flurrin", u"Flurrin"},
    {u"Спробувати ще раз", u"Reintentar", u"Réessayer", u"Riprova"},
    {u"Як у системі (%@)", u"Idioma del sistema (%@)", u"Langue du système (%@)", u"Lingua di sistema (%@)"},
    {u"сильний сніг", u"nieve intensa", u"fortes chutes de neige", u"neve intensa"},
    {u"легкий сніг", u"nieve ligera", u"neige légère", u"neve leggera"},
    {u"сніг", u"nieve", u"neige", u"neve"},
    {u"мокрий сніг", u"aguanieve", u"neige fondue", u"nevischio"},
    {u"дощ", u"lluvia", u"pluie", u"pioggia"},
    {u"туман", u"niebla", u"brouillard", u"nebbia"},
    {u"ясно", u"despejado", u"ciel dégagé", u"sereno"},
    {u"хмарно", u"nublado", u"nuageux", u"nuvoloso"},
    {u"без снігу", u"sin nieve", u"pas de neige", u"niente neve"},
    {u"%@: %@, %@, вітер %@ км/год", u"%@: %@, %@, viento %@ km/h", u"%@ : %@, %@, vent %@ km/h",
     u"%@: %@, %@, vento %@ km/h"},
});

// The welcome guide.
inline constexpr std::array<Row7, 0> guideRows{};

// The updater, the first-run setup page and a few labels.
inline constexpr auto updateRows = std::to_array<Row7>({
    {u"Спробувати ще раз", u"Try again", u"Erneut versuchen", u"Spróbuj ponownie", u"Reintentar",
     u"Réessayer", u"Riprova"},
});

// The contact e-mail and the smart-pause explanations.
inline constexpr auto supportRows = std::to_array<Row7>({
    {u"Є питання чи щось не працює? Пишіть на %@", u"Got a question or something not working? Write to %@",
     u"Fragen oder Probleme? Schreiben Sie an %@", u"Masz pytanie albo coś nie działa? Napisz na %@",
     u"¿Tienes una pregunta o algo no funciona? Escribe a %@", u"Une question ou un souci ? Écrivez à %@",
     u"Hai una domanda o qualcosa non funziona? Scrivi a %@"},
});

template <std::size_t N> constexpr bool sameKeys(const std::array<Row4, N>& a, const std::array<Row4, N>& b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (a[i].uk != b[i].uk) return false;
    }
    return true;
}

static_assert(sameKeys(rows, romanceRows), "rows and romanceRows must hold the same keys in the same order");
static_assert(allComplete(rows) && allComplete(romanceRows) && allComplete(guideRows) &&
                  allComplete(updateRows) && allComplete(supportRows),
              "every cell is filled and keeps its key's %@ placeholders");

} // namespace flurrin::strings
