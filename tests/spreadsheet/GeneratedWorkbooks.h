// Workbooks made on the fly for the tests and the benchmark: small files that once took the
// reader minutes or gigabytes, and a large genuine upload file. They are built here rather
// than committed, so the repository holds a few kilobytes of code instead of megabytes of
// blobs, and a file can be made as large as a test needs.
#pragma once

#include "StoreTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace generated {

// ---- Building blocks ----

// A zip package from (path inside the package, bytes) pairs, parts deflated or, with
// `stored`, as they are (so that a fuzzer's changes reach the XML).
QByteArray ZipOf(const std::vector<std::pair<QString, QByteArray>> &parts, bool stored = false);

// The parts of a one-sheet .xlsx. Empty styles or sharedStrings are left out of the package.
struct XlsxParts {
    QByteArray workbook = {}; // empty: a workbook naming the one sheet
    QByteArray sheet = {};    // empty: an empty worksheet
    QByteArray styles = {};
    QByteArray sharedStrings = {};
};
QByteArray Xlsx(const XlsxParts &parts, bool stored = false);

// A worksheet part around the given <sheetData> content.
QByteArray SheetXml(const QByteArray &sheetData);
// A styles part with the given numFmt and cellXfs contents.
QByteArray StylesXml(const QByteArray &numFmts, const QByteArray &cellXfs);

// A BIFF8 workbook stream, record by record. Bodies longer than a record can hold go on in
// CONTINUE records at the given split points or, without them, every 8224 bytes.
class Biff8 {
public:
    Biff8 &Record(uint16_t type, const QByteArray &body);
    // A body split into a first record of `type` and CONTINUE records at the given offsets.
    Biff8 &Continued(uint16_t type, const QByteArray &body, const std::vector<int> &splits);
    // Where the next record will start; for BOUNDSHEET offsets.
    int Offset() const { return int(stream_.size()); }
    // Writes a 32-bit value into the stream at an offset (a BOUNDSHEET's sheet position).
    void Patch(int at, uint32_t value);
    const QByteArray &Stream() const { return stream_; }

private:
    QByteArray stream_;
};

// Little-endian fields for record bodies.
QByteArray U16(uint16_t v);
QByteArray U32(uint32_t v);
QByteArray Bof(uint16_t kind);
// An XF record body that points at number format `formatId`.
QByteArray Xf(uint16_t formatId);
// An XLUnicodeString of 8-bit characters (all below U+0100).
QByteArray ShortString(const QByteArray &latin1);

// A one-sheet .xls: workbook globals (the given records between BOF and BOUNDSHEET, then the
// string table records, if any, after it) and the sheet's cell records, in an OLE2 file.
QByteArray Xls(const std::function<void(Biff8 &)> &globals, const std::function<void(Biff8 &)> &sst,
               const std::function<void(Biff8 &)> &cells);
// Cell records.
QByteArray NumberCell(int row, int column, uint16_t xf, double value);
QByteArray LabelSstCell(int row, int column, uint32_t index);

// ---- The files ----

// A file that once froze the reader or took gigabytes, with the columns to read it with.
struct HostileFile {
    const char *name;
    const char *description;
    int columns;
    std::function<QByteArray()> make;
};

// The seven files of the report that brought the read under time and memory ceilings.
std::vector<HostileFile> ReportedFiles();
// Further files of the same kind: deep nesting in every XML part, attribute floods, a long
// format in a read cell, a sparse .xls.
std::vector<HostileFile> FurtherFiles();

// The rows of a batch transfer upload file of `count` instructions (keys 0..count-1).
std::map<int, RowList> UploadRows(int count);

} // namespace generated
