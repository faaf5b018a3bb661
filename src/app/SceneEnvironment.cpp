#include "app/SceneEnvironment.h"

#include <charconv>
#include <cmath>

namespace flurrin {
namespace {

std::optional<double> numberIn(const QProcessEnvironment& env, const QString& name) {
    if (!env.contains(name)) return std::nullopt;
    const QByteArray raw = env.value(name).toUtf8();
    return decimalNumber(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
}

SceneSwitches::TestCall testCall(const QProcessEnvironment& env) {
    const QString name = QStringLiteral("VELTA_TEST_SANTA");
    if (!env.contains(name)) return SceneSwitches::TestCall::none;
    const QString value = env.value(name);
    if (value == QStringLiteral("birds")) return SceneSwitches::TestCall::birds;
    if (value == QStringLiteral("fireworks")) return SceneSwitches::TestCall::fireworks;
    return SceneSwitches::TestCall::santa;
}

} // namespace

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

SceneSwitches sceneSwitches(const QProcessEnvironment& env) {
    const auto set = [&](const char* name) { return env.contains(QLatin1String(name)); };
    SceneSwitches s;
    s.debug = set("VELTA_DEBUG");
    s.frameLog = set("VELTA_FRAMES");
    s.testThrow = set("VELTA_TEST_THROW");
    s.testStars = set("VELTA_TEST_STARS");
    if (set("VELTA_TEST_SNOWMAN"))
        s.testSnowmanX = numberIn(env, QStringLiteral("VELTA_TEST_SNOWMAN_X")).value_or(300);
    s.testCall = testCall(env);
    if (set("VELTA_TEST_SANTA_DIR"))
        s.santaFromLeft = env.value(QStringLiteral("VELTA_TEST_SANTA_DIR")) == QStringLiteral("right");
    // A negative or unreadable absence is none.
    const double away = numberIn(env, QStringLiteral("VELTA_TEST_AWAY")).value_or(0);
    if (away > 0) s.testAway = std::make_shared<TestAbsence>(away);
    return s;
}

} // namespace flurrin
