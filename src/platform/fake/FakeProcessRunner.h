#pragma once

#include "platform/ProcessRunner.h"

#include <vector>

namespace flurrin {

// Records every run and answers at once: with `answer` for that run when set, else with `status` and
// `output`.
class FakeProcessRunner final : public ProcessRunner {
public:
    struct Answer {
        int status = 0;
        QByteArray output;
    };
    std::vector<QStringList> runs; // program, then its arguments
    int status = 0;
    QByteArray output;
    std::function<Answer(const QStringList& run)> answer;

    void run(const QString& program, const QStringList& arguments, Done done) override {
        runs.push_back(QStringList{program} + arguments);
        const Answer a = answer ? answer(runs.back()) : Answer{status, output};
        if (done) done(a.status, a.output);
    }
};

} // namespace flurrin
