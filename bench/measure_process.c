/* Runs one program and tells what it cost, as the kernel counts it:
 *
 *   measure_process PROGRAM [ARGUMENT...]
 *
 * The program inherits standard input, output and error. Once it has ended, one line goes to
 * file descriptor 3: "EXIT SECONDS CPU_SECONDS PEAK_KB" (EXIT is -1 when it ended by a signal;
 * SECONDS is the wall-clock time from the fork to its end; CPU_SECONDS its user and system time;
 * PEAK_KB wait4's ru_maxrss, the largest resident set it had).
 *
 * Why a program of its own: a child's ru_maxrss starts at the resident size of the process that
 * forked it (and exec records that size too), so the process that forks must itself be small. A
 * benchmark that built its files in memory is not; this one is. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double seconds(struct timeval t) {
    return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: measure_process PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    FILE *report = fdopen(3, "w");
    if (!report || fcntl(3, F_SETFD, FD_CLOEXEC) != 0) {
        fprintf(stderr, "measure_process: file descriptor 3 is not open\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("measure_process: fork");
        return 1;
    }
    if (pid == 0) {
        execv(argv[1], argv + 1);
        perror("measure_process: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    pid_t waited;
    while ((waited = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (waited != pid) {
        perror("measure_process: wait4");
        return 1;
    }
    fprintf(report, "%d %.6f %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9,
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss);
    return fclose(report) == 0 ? 0 : 1;
}
