#include "platform/ProcessRunner.h"

#include <QProcess>
#include <QTimer>
#include <memory>

namespace flurrin {

void QtProcessRunner::run(const QString& program, const QStringList& arguments, Done done) {
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardErrorFile(QProcess::nullDevice());
    auto finish = std::make_shared<Done>(std::move(done));
    auto end = [process, finish](int status) {
        if (!*finish) return;
        const QByteArray output = process->readAllStandardOutput();
        const Done callback = std::exchange(*finish, nullptr);
        process->deleteLater();
        callback(status, output);
    };
    QObject::connect(process, &QProcess::finished, process, [end](int code, QProcess::ExitStatus how) {
        end(how == QProcess::NormalExit ? code : -1);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) end(-1);
    });
    QTimer::singleShot(timeoutMs_, process, [process] { process->kill(); });
    process->start();
}

} // namespace flurrin
