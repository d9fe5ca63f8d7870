// Runs a program in a fresh process and takes what it cost: the time from the start to its end,
// the processor time (user and system) and the peak resident size, as the kernel counts them
// (wait4's rusage: ru_maxrss is the largest resident set the process had), through the small
// program measure_process.
#pragma once

#include <QString>
#include <QStringList>

struct ProcessCost {
    bool ran = false;      // the program was started and ended (by an exit or a signal)
    int exitStatus = -1;   // its exit status, -1 when it ended by a signal (127: no such program)
    double seconds = 0;    // wall-clock time from its fork to its end
    double cpuSeconds = 0; // user + system time
    double peakMiB = 0;    // peak resident set size
    QByteArray out;        // what it wrote on standard output and error
};

// Runs `program` with `arguments`, what it writes on standard output and error captured.
ProcessCost RunMeasured(const QString &program, const QStringList &arguments);

// The median of the values (the mean of the middle two for an even count); 0 for none.
double Median(QList<double> values);
