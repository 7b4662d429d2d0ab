#pragma once

#include "core/SideFileJournal.h"

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// What a function run in a child process returned.
struct ChildResult
{
    bool ran = false; // the child ended normally and reported
    bool ok = false;  // the function's own result
    QString error;    // the error text it left
};

// What a forked child wrote to its end of a pipe, and how it ended (waitpid's status).
struct ChildOutput
{
    QByteArray out;
    int status = 0;
};

// In the parent after fork(): closes the pipe's writing end, reads what the child writes until it closes its end or
// dies, and waits for the child.
inline ChildOutput collectChild(pid_t pid, int fds[2])
{
    ::close(fds[1]);
    ChildOutput r;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        r.out.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(pid, &r.status, 0);
    return r;
}

// Forks a child that runs child(fd), fd the writing end of a pipe (for reportAndKill), and ends with exit code 1 if
// child returns. In the parent: what the child wrote and how it ended (collectChild); nothing when no pipe or no
// process could be made.
inline std::optional<ChildOutput> runReportingChild(const std::function<void(int fd)>& child)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        ::_exit(1);
    }
    return collectChild(pid, fds);
}

// In a child: writes n to the pipe and ends the process with SIGKILL, as a crash would end it right after (no
// destructor, no rollback, no checkpoint).
[[noreturn]] inline void reportAndKill(int fd, qint64 n)
{
    const QByteArray out = QByteArray::number(n);
    if (::write(fd, out.constData(), size_t(out.size())) == out.size())
        ::kill(::getpid(), SIGKILL);
    ::_exit(1);
}

// In the parent: the number a child reported through reportAndKill() before it was killed; nothing when it ended
// otherwise.
inline std::optional<qint64> reportedBeforeKill(const ChildOutput& child)
{
    if (!WIFSIGNALED(child.status) || WTERMSIG(child.status) != SIGKILL)
        return std::nullopt;
    bool ok = false;
    const qint64 n = child.out.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Runs fn in a forked child process after prepare() (limits, another user) and reports what it returned. fn must
// not touch windows; it reports its success and an error text.
inline ChildResult runInChild(const std::function<void()>& prepare, const std::function<bool(QString*)>& fn)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::close(fds[0]);
        if (prepare)
            prepare();
        QString error;
        bool ok = false;
        try {
            ok = fn(&error);
        } catch (...) {
            error = QStringLiteral("unexpected exception");
        }
        const QByteArray out = QByteArray(ok ? "1" : "0") + error.toUtf8();
        const ssize_t n = ::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(n == out.size() ? 0 : 1);
    }
    const ChildOutput child = collectChild(pid, fds);
    ChildResult r;
    r.ran = WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0 && !child.out.isEmpty();
    r.ok = child.out.startsWith('1');
    r.error = QString::fromUtf8(child.out.mid(1));
    return r;
}

// Runs fn in a child process whose files may not grow past limit bytes: the stand-in for a disk that fills up
// during a save. SIGXFSZ is ignored there, so a write past the limit fails with EFBIG as on a full disk instead
// of ending the process.
inline ChildResult runUnderSizeLimit(rlim_t limit, const std::function<bool(QString*)>& fn)
{
    return runInChild(
        [limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        },
        fn);
}

// The same stand-in for a filling disk within this process, for as long as the object lives: for window tests,
// whose widgets cannot be driven in a forked child. Only files written meanwhile are held to the limit; the
// limit and the handling of SIGXFSZ are given back at the end.
class ScopedSizeLimit
{
public:
    explicit ScopedSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit rl{limit, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    ~ScopedSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ScopedSizeLimit(const ScopedSizeLimit&) = delete;
    ScopedSizeLimit& operator=(const ScopedSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The unprivileged user that runAsUnprivileged() becomes when the tests run as root.
constexpr uid_t UnprivilegedId = 65534;

// Runs fn in a child process as an ordinary user: as root the child becomes nobody (65534), for whom permissions
// count; otherwise it runs as the current user.
inline ChildResult runAsUnprivileged(const std::function<bool(QString*)>& fn)
{
    return runInChild(
        [] {
            if (::geteuid() == 0) {
                if (::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0)
                    ::_exit(2);
            }
        },
        fn);
}

// Runs fn in a child process that is killed (SIGKILL: no destructor, no rollback, no cleanup) when it reaches the
// side-file journal's fault point `point` for the nth time (SideFileJournal::setFaultHook). Returns whether the
// kill happened; a child that ends otherwise has not reached it.
inline bool killedAtFaultPoint(const std::function<void()>& fn, const QString& point, int nth)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int seen = 0;
        SideFileJournal::setFaultHook([&](const char* reached) {
            if (QLatin1String(reached) == point && ++seen == nth)
                ::kill(::getpid(), SIGKILL);
        });
        try {
            fn();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
