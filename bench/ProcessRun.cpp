/*
 * Starts a program through a helper process and collects its output and cost over two pipes. One
 * pipe carries standard output and error, the other a line of figures that the helper writes to
 * descriptor 3. The parent drains both pipes before it reaps the child, then parses the figures.
 */
#include "ProcessRun.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray readAll(int fd) {
    QByteArray all;
    char buffer[4096];
    ssize_t got;
    // A read broken off by a signal is retried; 0 means every write end is closed.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            all.append(buffer, got);
    }
    return all;
}

} // namespace

ProcessCost RunMeasured(const QString &program, const QStringList &arguments) {
    ProcessCost cost;
    // The program runs under measure_process, a small program of its own, so that its peak is
    // its own and not the size of this process (see measure_process.c). Everything the child
    // needs is made before the fork: it only calls async-signal-safe functions.
    std::vector<QByteArray> texts{QByteArrayLiteral(TOLVA_MEASURE_PROCESS),
                                  QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    // argv points into the buffers of texts, so texts must stay unchanged until the exec.
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    int out[2];
    int report[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return cost;
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return cost;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so that
        // case clears the flag itself.
        if (report[1] == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(report[1], 3);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(report[1]);
    if (pid > 0) {
        // Reading before waitpid keeps a child with much output from blocking on a full pipe.
        cost.out = readAll(out[0]);
        const QByteArray line = readAll(report[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const QList<QByteArray> figures = line.trimmed().split(' ');
        // The figures are exit status, wall seconds, processor seconds and peak kilobytes: a peak
        // of 20480 becomes 20 MiB. Otherwise ran stays false.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.size() == 4) {
            cost.ran = true;
            cost.exitStatus = figures[0].toInt();
            cost.seconds = figures[1].toDouble();
            cost.cpuSeconds = figures[2].toDouble();
            cost.peakMiB = figures[3].toDouble() / 1024.0; // kilobytes on Linux
        }
    }
    ::close(out[0]);
    ::close(report[0]);
    return cost;
}

double Median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Four sorted values 1, 2, 3, 4 take indexes 1 and 2, giving 2.5.
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
