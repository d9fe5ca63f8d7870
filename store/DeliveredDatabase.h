// Builds the database file that is delivered with the program: every table of schema.sql,
// userinfo empty, and the bank categories, provinces, cities and a starter bank directory
// filled from the reference data compiled into this library.
#pragma once

#include <QString>

struct DeliveryResult {
    bool ok = false;
    QString error; // why it failed, for the person running the tool
};

// Writes a fresh database to `path`. An existing file is refused unless `replace` is set; then
// it is replaced only once the new file is complete. On failure nothing is left at `path`
// that was not there before.
DeliveryResult CreateDeliveredDatabase(const QString &path, bool replace);

// The schema text (for tests and tools).
QString DeliveredSchema();
