// Files that once froze the reader for minutes or took gigabytes are read in a child process
// under a ceiling of memory and processor time, so that a later change cannot bring them back
// unnoticed. The time targets themselves are measured by bench/bench_spreadsheet.
#include "GeneratedWorkbooks.h"
#include "SpreadsheetBridge.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVA_ASAN 1
#endif
#endif

#ifdef TOLVA_ASAN
#include <atomic>
extern "C" {
// From the sanitizer allocator's interface (sanitizer/allocator_interface.h, which GCC does
// not install).
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                              void (*free_hook)(const volatile void *));
size_t __sanitizer_get_allocated_size(const volatile void *p);
}
#endif

namespace {

// What one read in the child may take beyond what the test process held when it forked.
constexpr size_t kMemoryCeiling = 200u << 20;
// Processor seconds: the reads take a fraction of a second in a release build; a build with
// sanitizers and without optimisation is many times slower.
#ifdef TOLVA_ASAN
constexpr int kSecondsCeiling = 120;
#else
constexpr int kSecondsCeiling = 20;
#endif
constexpr int kOverMemory = 99;
constexpr int kThrew = 98;

struct Outcome {
    int code = 0;
    int used = 0;
    long long rows = 0;
    char firstTexts[64] = {}; // of the first row read, apart by "|", to the last non-empty one
};

#ifdef TOLVA_ASAN
// The sanitizer's address space cannot be limited, so its allocator is watched instead: the
// bytes allocated since the fork, less those freed (which may have been allocated before).
std::atomic<long long> grownBytes{0};
void OnMalloc(const volatile void *, size_t size) {
    if (grownBytes.fetch_add((long long)size) + (long long)size > (long long)kMemoryCeiling) {
        static const char message[] = "the read went over its memory ceiling\n";
        (void)!write(2, message, sizeof message - 1);
        _exit(kOverMemory);
    }
}
void OnFree(const volatile void *p) {
    grownBytes.fetch_sub((long long)__sanitizer_get_allocated_size(p));
}
#endif

void LimitChild() {
    const rlimit cpu{rlim_t(kSecondsCeiling), rlim_t(kSecondsCeiling)};
    setrlimit(RLIMIT_CPU, &cpu);
#ifdef TOLVA_ASAN
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#else
    // The address space: what the process has mapped when it forks, and the ceiling on top.
    size_t mapped = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmSize: %zu kB", &mapped) == 1)
                break;
        std::fclose(status);
    }
    const rlim_t total = mapped * 1024 + kMemoryCeiling;
    const rlimit memory{total, total};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

// Reads the file in a child under the ceilings. Fails the test when the child is stopped.
std::optional<Outcome> ReadUnderCeilings(const QString &path, int columns) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        LimitChild();
        Outcome out;
        // The child never goes back to the test program, whatever happens.
        try {
            SheetRows rows;
            out.code = ReadWorkbook(path, columns, rows, out.used);
            out.rows = (long long)rows.size();
            if (!rows.empty()) {
                // The texts of the first row, apart by "|", without the empty ones at the end.
                QString texts;
                const auto first = rows.begin();
                for (const auto &[column, text] : first->second)
                    texts += text + u'|';
                while (texts.endsWith(u'|'))
                    texts.chop(1);
                std::strncpy(out.firstTexts, texts.toUtf8().left(63).constData(), 63);
            }
        } catch (const std::bad_alloc &) {
            _exit(kOverMemory);
        } catch (...) {
            _exit(kThrew);
        }
        (void)!write(fds[1], &out, sizeof out);
        _exit(0);
    }
    close(fds[1]);
    Outcome out;
    const ssize_t got = read(fds[0], &out, sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
        ADD_FAILURE() << "more than " << kSecondsCeiling << " s of processor time";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got != sizeof out) {
        const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ADD_FAILURE() << "the child ended with status " << status
                      << (exit == kOverMemory ? " (memory ceiling)"
                          : exit == kThrew    ? " (an exception)"
                                              : " (a crash)");
        return std::nullopt;
    }
    return out;
}

struct Expected {
    int code;
    int used;       // when the code is 0
    long long rows; // when the code is 0
    const char *firstTexts;
};

const std::map<std::string, Expected> kExpected = {
    // Formats no real workbook holds, and nesting deeper than any real part.
    {"xls_long_format_many_styles", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_1mb_format_1000_styles", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_30mb_format_1m_styles", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_workbook_nested_9m", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_sheet_nested", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_strings_nested", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_styles_nested", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_rels_nested", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_package_rels_nested", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xlsx_many_attributes", {kWorkbookOpenFailed, 0, 0, ""}},
    {"xls_long_format_in_cell", {kWorkbookOpenFailed, 0, 0, ""}},
    // Large tables and sparse ranges read in full.
    {"xls_60mb_string_table", {0, 1, 1, "a||a"}},
    {"xlsx_12m_empty_strings", {0, 1, 1, ""}},
    {"xlsx_a1_and_n1048576", {0, 1048576, 1048576, "a"}},
    {"xls_a1_and_n65536", {0, 65536, 65536, "1.00"}},
    {"xlsx_many_relationships", {0, 1, 1, "a"}},
    {"xlsx_many_sheets", {0, 1, 1, "a"}},
    {"xlsx_many_formats", {0, 1, 1, "1.00"}},
    {"xlsx_cell_flood", {0, 1, 1, "1.00"}},
    {"xlsx_rows_descending", {0, 300000, 300000, "1"}},
};

class HostileFiles : public ::testing::TestWithParam<generated::HostileFile> {};

} // namespace

namespace generated {
void PrintTo(const HostileFile &file, std::ostream *out) {
    *out << file.name;
}
} // namespace generated

namespace {

TEST_P(HostileFiles, AreReadOrRefusedWithinTheCeilings) {
    const generated::HostileFile &file = GetParam();
    SCOPED_TRACE(file.description);
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(file.name));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_GT(out.write(file.make()), 0);
    }
    const auto outcome = ReadUnderCeilings(path, file.columns);
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(kExpected.count(file.name)) << file.name;
    const Expected &want = kExpected.at(file.name);
    EXPECT_EQ(outcome->code, want.code);
    if (want.code == 0) {
        EXPECT_EQ(outcome->used, want.used);
        EXPECT_EQ(outcome->rows, want.rows);
        EXPECT_STREQ(outcome->firstTexts, want.firstTexts);
    } else {
        EXPECT_EQ(outcome->rows, 0);
    }
}

std::vector<generated::HostileFile> AllFiles() {
    auto files = generated::ReportedFiles();
    for (auto &file : generated::FurtherFiles())
        files.push_back(std::move(file));
    return files;
}

INSTANTIATE_TEST_SUITE_P(Generated, HostileFiles, ::testing::ValuesIn(AllFiles()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
