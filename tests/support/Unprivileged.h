#pragma once

// Runs a piece of code the way an ordinary user would: as root (CI runs as root) file permissions
// stop nothing, so the code runs in a child process that first drops to the "nobody" user.
#include "platform/AppError.h"

#include <QString>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

struct UnprivilegedOutcome {
    bool threw = false;
    QString message;
};

inline UnprivilegedOutcome runUnprivileged(const std::function<void()>& code)
{
    auto runHere = [&] {
        UnprivilegedOutcome outcome;
        try {
            code();
        } catch (const AppError& e) {
            outcome = {true, e.message()};
        }
        return outcome;
    };
    if (geteuid() != 0)
        return runHere();
    int fds[2];
    if (pipe(fds) != 0)
        return {true, QStringLiteral("pipe failed")};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const UnprivilegedOutcome outcome = runHere();
        const QByteArray message = outcome.message.toUtf8();
        if (write(fds[1], message.constData(), size_t(message.size())) < 0)
            _exit(4);
        _exit(outcome.threw ? 1 : 0);
    }
    close(fds[1]);
    QByteArray message;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return {true, QStringLiteral("child failed")};
    return {WEXITSTATUS(status) == 1, QString::fromUtf8(message)};
}
