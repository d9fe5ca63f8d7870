// The yardstick of the directory update: the same work as a plain C loop over SQLite's C API, as
// an experienced C programmer would write it for one file on one database.
//
//   dirupdate_plain_loop DB FILE
//
// Reads the CP936 directory file line by line (getline), cuts each line at its first CR, removes
// the spaces at its ends, skips empty lines, converts the line to UTF-8 with iconv and splits it
// at its commas into the five fields; then, per line, runs the store's own existence query for
// the bank number and the store's update or insert, all in one transaction on one connection,
// with the three statements prepared once and the values bound in place (SQLITE_STATIC). Prints
// "added=N updated=M" like `bankdb directory-update`. No Qt, no C++ library: C with the store's
// statement texts, which are compiled in from Statements.h so that both run the same SQL.
//
// It checks nothing that the update checks (line length, invalid bytes only stop it) and keeps no
// copy of the directory: it is the least a program can do to store the file.
#include "Statements.h"

#include <iconv.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

int fail(sqlite3 *db, const char *what) {
    fprintf(stderr, "dirupdate_plain_loop: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: dirupdate_plain_loop DB FILE\n");
        return 2;
    }
    FILE *in = fopen(argv[2], "rb");
    if (!in)
        return fail(nullptr, "cannot open the file");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(db, "cannot open the database");
    iconv_t cd = iconv_open("UTF-8", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return fail(nullptr, "no CP936 converter");

    sqlite3_stmt *select = nullptr, *update = nullptr, *insert = nullptr;
    if (sqlite3_exec(db, "begin immediate;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, Sql::UnionPayBankInf::SelectByBankNo, -1, &select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, Sql::UnionPayBankInf::Update, -1, &update, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, Sql::UnionPayBankInf::Insert, -1, &insert, nullptr) != SQLITE_OK)
        return fail(db, "cannot begin");

    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    static char text[4 * 4096];
    long added = 0, updated = 0, number = 0;
    while ((length = getline(&line, &capacity, in)) >= 0) {
        ++number;
        size_t end = strcspn(line, "\r\n");
        size_t begin = 0;
        while (begin < end && line[begin] == ' ')
            ++begin;
        while (end > begin && line[end - 1] == ' ')
            --end;
        if (begin == end)
            continue;
        char *from = line + begin;
        size_t fromLeft = end - begin;
        char *to = text;
        size_t toLeft = sizeof text;
        if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1) || fromLeft) {
            fprintf(stderr, "dirupdate_plain_loop: line %ld: invalid bytes\n", number);
            return 1;
        }
        const char *field[5] = {"", "", "", "", ""};
        int size[5] = {0, 0, 0, 0, 0};
        const char *p = text;
        for (int f = 0; f < 5 && p <= to; ++f) {
            const char *comma = static_cast<const char *>(memchr(p, ',', size_t(to - p)));
            const char *stop = comma ? comma : to;
            field[f] = p;
            size[f] = int(stop - p);
            p = stop + 1;
            if (!comma)
                break;
        }

        sqlite3_bind_text(select, 1, field[0], size[0], SQLITE_STATIC);
        const int found = sqlite3_step(select);
        sqlite3_reset(select);
        if (found != SQLITE_ROW && found != SQLITE_DONE)
            return fail(db, "cannot read");
        sqlite3_stmt *write = found == SQLITE_ROW ? update : insert;
        // The update takes the number last, the insert first.
        const int order[2][5] = {{1, 2, 3, 4, 0}, {0, 1, 2, 3, 4}};
        for (int k = 0; k < 5; ++k) {
            const int f = order[write == insert][k];
            sqlite3_bind_text(write, k + 1, field[f], size[f], SQLITE_STATIC);
        }
        if (sqlite3_step(write) != SQLITE_DONE)
            return fail(db, "cannot write");
        sqlite3_reset(write);
        ++(write == insert ? added : updated);
    }
    free(line);
    fclose(in);
    iconv_close(cd);
    sqlite3_finalize(select);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db, "cannot commit");
    sqlite3_close(db);
    printf("added=%ld updated=%ld\n", added, updated);
    return 0;
}
