#include "app/DeveloperSwitches.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace flurrin;

namespace {

const char* usage = "Usage: flurrin [--version] [--help]\n"
                    "\n"
                    "Snow that falls over the desktop.\n"
                    "\n"
                    "Developer switches (environment):\n"
                    "  VELTA_PHASES=1   print today's phases of the day every half hour and exit\n"
                    "  VELTA_DEBUG=1    write debug lines to standard error\n"
                    "  VELTA_LANG=xx    force the interface language (uk en de pl es fr it)\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Flurrin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FLURRIN_VERSION));
    QTextStream out(stdout);

    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--version"))) {
        out << "Flurrin " << FLURRIN_VERSION << '\n';
        return 0;
    }
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << usage;
        return 0;
    }
    if (const auto status = runDeveloperSwitch(out)) return *status;
    if (!args.isEmpty()) {
        QTextStream(stderr) << "flurrin: unknown argument " << args.first() << "\n\n" << usage;
        return 2;
    }
    out << usage;
    return 0;
}
