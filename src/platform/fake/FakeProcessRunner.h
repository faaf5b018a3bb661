#pragma once

#include "platform/ProcessRunner.h"

#include <vector>

namespace flurrin {

// Records every run and answers at once with `status` (and `output`).
class FakeProcessRunner final : public ProcessRunner {
public:
    std::vector<QStringList> runs; // program, then its arguments
    int status = 0;
    QByteArray output;
    void run(const QString& program, const QStringList& arguments, Done done) override {
        runs.push_back(QStringList{program} + arguments);
        if (done) done(status, output);
    }
};

} // namespace flurrin
