#pragma once

#include "support/ScratchHome.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace flurrin::test {

struct ProgramRun {
    // The exit status; -1 when the program crashed, was killed or did not end within three minutes (a
    // hang: painting the village six times under the sanitizers takes over a minute on a busy machine).
    int status = -1;
    QString out;
    QString err;
};

// Runs the program without a display (unless `environment` names one) in the scratch home, with the
// extra `environment` entries ("NAME=value") and `arguments`, and waits for it to end.
inline ProgramRun runProgram(const ScratchHome& home, const QStringList& environment,
                             const QStringList& arguments = {}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.configHome());
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.stateHome());
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(FLURRIN_PROGRAM), arguments);
    if (!program.waitForFinished(180000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

} // namespace flurrin::test
