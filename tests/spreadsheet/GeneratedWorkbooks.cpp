/*
 * Builds .xls and .xlsx files in memory, most of them valid in outline but extreme in size, depth
 * or count, as input for a spreadsheet reader. An .xlsx goes from XML strings through
 * PackageParts, which fills in default parts, to ZipOf; an .xls goes through Xls, which appends
 * records to a Biff8 stream and wraps it in an OLE file. The two file lists pair a name and
 * description with a lambda, so the large byte arrays come into being when an entry's lambda is
 * called, not when the list is made. UploadRows is separate and gives plain table rows.
 */
#include "GeneratedWorkbooks.h"

#include "GsfContainers.h"
#include "SpreadsheetBridge.h"

#include <gsf/gsf.h>

#include <cstring>
#include <stdexcept>

namespace generated {

namespace {

// The most data one BIFF8 record may carry. Longer content goes on in CONTINUE records, with the
// type and size header of each not counted here.
constexpr int kMaxRecordData = 8224;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kXfRecord = 0x00E0;
constexpr uint16_t kWindow1 = 0x003D;

// These byte arrays, like kOneSheet below, are filled during static initialization, so the
// builders must not be called from another file's static initializer.
const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

QByteArray Repeat(const QByteArray &piece, qsizetype times) {
    return piece.repeated(times);
}

// An element nested `depth` times around nothing, as "<x><x>...</x></x>".
QByteArray Nested(qsizetype depth) {
    // One level costs 7 bytes, 3 to open and 4 to close, so a depth of 2,000,000 gives 14 MB and
    // 9,000,000 gives 63 MB.
    return Repeat("<x>", depth) + Repeat("</x>", depth);
}

QByteArray WorkbookXml(const QByteArray &inner) {
    return kXmlHead + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">" + inner +
           "</workbook>";
}

// rId1 has to match the worksheet id in WorkbookRels, and the r: prefix is declared by
// WorkbookXml, so this text works only inside that element.
const QByteArray kOneSheet = "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";

QByteArray Relationship(const char *id, const char *type, const char *target) {
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + kRelNs + "/" + type +
           "\" Target=\"" + target + "\"/>";
}

QByteArray RelationshipsXml(const QByteArray &inner) {
    return kXmlHead +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
           "relationships\">" +
           inner + "</Relationships>";
}

// Links styles and shared strings under the same condition by which PackageParts adds those parts,
// so no link points to an absent part. `extra` follows the normal links; relationships in it need
// ids other than rId1 to rId3.
QByteArray WorkbookRels(const XlsxParts &parts, const QByteArray &extra = {}) {
    QByteArray inner = Relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    if (!parts.styles.isEmpty())
        inner += Relationship("rId2", "styles", "styles.xml");
    if (!parts.sharedStrings.isEmpty())
        inner += Relationship("rId3", "sharedStrings", "sharedStrings.xml");
    return RelationshipsXml(inner + extra);
}

QByteArray PackageRels() {
    return RelationshipsXml(Relationship("rId1", "officeDocument", "xl/workbook.xml"));
}

// Types are given by file extension alone, so the workbook, sheet and styles are all plain
// application/xml here. What role a part plays can be learned from the relationships.
QByteArray ContentTypes() {
    return kXmlHead +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/"
           "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
           "ContentType=\"application/xml\"/></Types>";
}

// The parts of an .xlsx, with any part replaced by the caller.
std::vector<std::pair<QString, QByteArray>>
PackageParts(const XlsxParts &parts, const std::map<QString, QByteArray> &replaced = {}) {
    // An empty workbook or sheet in `parts` means the default one: a workbook with one sheet, or a
    // sheet without rows.
    std::vector<std::pair<QString, QByteArray>> out = {
        {"[Content_Types].xml", ContentTypes()},
        {"_rels/.rels", PackageRels()},
        {"xl/workbook.xml", parts.workbook.isEmpty() ? WorkbookXml(kOneSheet) : parts.workbook},
        {"xl/_rels/workbook.xml.rels", WorkbookRels(parts)},
        {"xl/worksheets/sheet1.xml", parts.sheet.isEmpty() ? SheetXml({}) : parts.sheet},
    };
    if (!parts.styles.isEmpty())
        out.emplace_back("xl/styles.xml", parts.styles);
    if (!parts.sharedStrings.isEmpty())
        out.emplace_back("xl/sharedStrings.xml", parts.sharedStrings);
    // Replaces the bytes of parts already in the list; a path in `replaced` that is not there is
    // ignored and adds no part.
    for (auto &[path, bytes] : out)
        if (const auto it = replaced.find(path); it != replaced.end())
            bytes = it->second;
    return out;
}

// `count` is written as given and not checked against `items`, so the caller has to keep the two
// in step.
QByteArray SharedStringsXml(const QByteArray &items, qsizetype count) {
    return kXmlHead + "<sst xmlns=\"" + kMainNs + "\" count=\"" + QByteArray::number(count) +
           "\" uniqueCount=\"" + QByteArray::number(count) + "\">" + items + "</sst>";
}

// A format code of `length` characters that classifies as a plain number.
QByteArray LongFormatCode(qsizetype length) {
    // `length` must be at least 4, the size of the "0.00" it starts with. For 1 << 20 it adds
    // 1,048,572 zeros.
    return QByteArray("0.00") + QByteArray(length - 4, '0');
}

// The globals of a one-sheet .xls with one long number format that every XF shares.
QByteArray XlsWithLongFormat(int formatLength, int xfCount) {
    // The length field has 16 bits, so formatLength may be 65,535 at most. That length is cut into
    // 8,219 characters in the FORMAT record, after its 5 leading bytes, then six CONTINUE records
    // of 8,223 and one of 7,978. The cell uses XF index 20, so xfCount has to be at least 21.
    return Xls(
        [&](Biff8 &b) {
            // ifmt, cch, flags, then the characters; CONTINUE records start with a flags byte.
            const QByteArray chars(formatLength, '0');
            std::vector<QByteArray> pieces;
            QByteArray first = U16(164) + U16(uint16_t(formatLength)) + QByteArray(1, '\0');
            qsizetype at = std::min<qsizetype>(kMaxRecordData - first.size(), chars.size());
            pieces.push_back(first + chars.left(at));
            // `at` counts characters, not record bytes: each CONTINUE gives up one byte to its
            // flags, hence the limit of kMaxRecordData - 1.
            while (at < chars.size()) {
                const qsizetype n = std::min<qsizetype>(kMaxRecordData - 1, chars.size() - at);
                pieces.push_back(QByteArray(1, '\0') + chars.mid(at, n));
                at += n;
            }
            b.Record(kFormat, pieces[0]);
            for (size_t i = 1; i < pieces.size(); ++i)
                b.Record(kContinue, pieces[i]);
            for (int i = 0; i < xfCount; ++i)
                b.Record(kXfRecord, Xf(164));
        },
        {}, [](Biff8 &b) { b.Record(0x0203, NumberCell(0, 0, 20, 1)); });
}

// An .xls whose string table holds `bytes` bytes of strings, alternately empty and one
// character long, split over CONTINUE records between strings.
QByteArray XlsWithLargeStringTable(qsizetype bytes) {
    std::vector<QByteArray> pieces;
    QByteArray current;
    current.reserve(kMaxRecordData);
    qsizetype count = 0;
    // A string is a 16-bit length, a flags byte of 0 for 8-bit characters, then the characters: 3
    // bytes when empty, 4 for "a".
    const QByteArray empty = U16(0) + QByteArray(1, '\0');
    const QByteArray one = U16(1) + QByteArray(1, '\0') + "a";
    current = U32(0) + U32(0); // counts, patched below
    // Runs until at least `bytes` bytes of strings are written, not counting the 8 bytes of
    // counts. For 60,000,000 it stops at 60,000,003 bytes with 17,142,858 strings.
    for (qsizetype done = 0; done < bytes; ++count) {
        const QByteArray &s = count % 2 ? one : empty;
        // The piece is closed before a string that would not fit, so no string is cut in two. A
        // CONTINUE that starts with a whole string takes no flags byte, unlike the format pieces
        // above.
        if (current.size() + s.size() > kMaxRecordData) {
            pieces.push_back(current);
            current.clear();
        }
        current += s;
        done += s.size();
    }
    pieces.push_back(current);
    // The number of strings is known only after the loop. The same value serves as both the total
    // and the unique count, though just two different strings occur.
    std::memcpy(pieces[0].data(), U32(uint32_t(count)).constData(), 4);
    std::memcpy(pieces[0].data() + 4, U32(uint32_t(count)).constData(), 4);
    return Xls(
        {},
        [&](Biff8 &b) {
            b.Record(kSst, pieces[0]);
            for (size_t i = 1; i < pieces.size(); ++i)
                b.Record(kContinue, pieces[i]);
        },
        [&](Biff8 &b) {
            // Odd indexes hold "a" and even ones are empty, so A1 reads "a" and B1 is empty. C1
            // takes the last string, which makes a reader get through the whole table.
            b.Record(0x00FD, LabelSstCell(0, 0, 1));
            b.Record(0x00FD, LabelSstCell(0, 1, 0));
            b.Record(0x00FD, LabelSstCell(0, 2, uint32_t(count - 1)));
        });
}

} // namespace

// ---- Building blocks ----

QByteArray ZipOf(const std::vector<std::pair<QString, QByteArray>> &parts, bool stored) {
    gsf_init();
    GError *err = nullptr;
    GsfOutput *sink = gsf_output_memory_new();
    GsfOutfile *zip = gsf_outfile_zip_new(sink, &err);
    if (!zip)
        throw std::runtime_error("cannot make a zip package");
    // Folders stay open until the end, so that later parts can go into them too.
    std::vector<std::pair<QString, GsfOutfile *>> folders;
    // Finds or makes the folder for a path, one level at a time. "xl/worksheets/sheet1.xml" passes
    // "xl/" and "xl/worksheets/" and stops before the file name; a path without a slash gives the
    // package root. A folder is recorded after its parent, and the closing loop depends on that
    // order.
    const auto folderOf = [&](const QString &path) {
        GsfOutfile *dir = zip;
        QString sofar;
        const QStringList names = path.split(u'/');
        for (qsizetype i = 0; i + 1 < names.size(); ++i) {
            sofar += names[i] + u'/';
            GsfOutfile *found = nullptr;
            for (const auto &[p, f] : folders)
                if (p == sofar)
                    found = f;
            if (!found) {
                found =
                    GSF_OUTFILE(gsf_outfile_new_child(dir, names[i].toUtf8().constData(), TRUE));
                folders.emplace_back(sofar, found);
            }
            dir = found;
        }
        return dir;
    };
    for (const auto &[path, bytes] : parts) {
        GsfOutfile *dir = folderOf(path);
        // The arguments after FALSE are property names with their values, ended by the null
        // pointer. `stored` keeps the part uncompressed in the package.
        GsfOutput *part = gsf_outfile_new_child_full(
            dir, path.section(u'/', -1).toUtf8().constData(), FALSE, "compression-level",
            stored ? GSF_ZIP_STORED : GSF_ZIP_DEFLATED, nullptr);
        gsf_output_write(part, size_t(bytes.size()),
                         reinterpret_cast<const guint8 *>(bytes.constData()));
        gsf_output_close(part);
        g_object_unref(part);
    }
    // Going backwards closes a folder before the parent it was made in.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        gsf_output_close(GSF_OUTPUT(it->second));
        g_object_unref(it->second);
    }
    // Closing the package writes the zip directory into the sink, so it has to come before the
    // size and bytes are read.
    gsf_output_close(GSF_OUTPUT(zip));
    g_object_unref(zip);
    // Makes a deep copy, needed because the sink owns the buffer and is released next.
    const QByteArray out(
        reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        qsizetype(gsf_output_size(sink)));
    g_object_unref(sink);
    return out;
}

QByteArray Xlsx(const XlsxParts &parts, bool stored) {
    return ZipOf(PackageParts(parts), stored);
}

QByteArray SheetXml(const QByteArray &sheetData) {
    return kXmlHead + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
}

QByteArray StylesXml(const QByteArray &numFmts, const QByteArray &cellXfs) {
    return kXmlHead + "<styleSheet xmlns=\"" + kMainNs + "\"><numFmts>" + numFmts +
           "</numFmts><cellXfs>" + cellXfs + "</cellXfs></styleSheet>";
}

// A body of 8,224 bytes still fits in one record; one more byte sends it to Continued. That cut
// goes by size alone and adds no flags byte, so text that needs one at the cut has to be split by
// the caller, as XlsWithLongFormat does.
Biff8 &Biff8::Record(uint16_t type, const QByteArray &body) {
    if (body.size() > kMaxRecordData)
        return Continued(type, body, {});
    stream_ += U16(type) + U16(uint16_t(body.size())) + body;
    return *this;
}

// `splits` holds ascending offsets into `body` where a new CONTINUE starts. They are used as
// given, so the caller must keep each piece within kMaxRecordData. With none given the cuts fall
// at multiples of the limit: 20,000 bytes become 8,224, 8,224 and 3,552.
Biff8 &Biff8::Continued(uint16_t type, const QByteArray &body, const std::vector<int> &splits) {
    std::vector<int> at = splits;
    if (at.empty())
        for (int i = kMaxRecordData; i < body.size(); i += kMaxRecordData)
            at.push_back(i);
    int from = 0;
    // Makes one pass more than there are splits, as the last piece runs from the final split to
    // the end. With no splits at all this writes one plain record.
    for (size_t i = 0; i <= at.size(); ++i) {
        const int to = i < at.size() ? at[i] : int(body.size());
        const QByteArray piece = body.mid(from, to - from);
        stream_ += U16(i == 0 ? type : kContinue) + U16(uint16_t(piece.size())) + piece;
        from = to;
    }
    return *this;
}

// Overwrites 4 bytes in place without growing the stream, so all four must already have been
// written.
void Biff8::Patch(int at, uint32_t value) {
    std::memcpy(stream_.data() + at, U32(value).constData(), 4);
}

// Low byte first, whatever the byte order of the host: 0x0809 becomes 09 08.
QByteArray U16(uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    return QByteArray(b, 2);
}

QByteArray U32(uint32_t v) {
    return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16));
}

QByteArray Bof(uint16_t kind) {
    return U16(0x0600) + U16(kind) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6);
}

// The 20-byte body of a cell style. The number format id is its second field, which ties the style
// to a FORMAT record with the same id.
QByteArray Xf(uint16_t formatId) {
    return U16(0) + U16(formatId) + U16(0x0001) + QByteArray(14, '\0');
}

// The length field has 16 bits and the flags byte 0 means one byte per character. Nothing is split
// here, so the caller has to see that the result fits its record.
QByteArray ShortString(const QByteArray &latin1) {
    return U16(uint16_t(latin1.size())) + QByteArray(1, '\0') + latin1;
}

// Writes two substreams, the workbook globals and then one sheet, both from a BOF to an EOF
// record. The callbacks add records at fixed places: `globals` before the sheet entry, `sst` after
// it, `cells` inside the sheet. An empty callback is skipped.
QByteArray Xls(const std::function<void(Biff8 &)> &globals, const std::function<void(Biff8 &)> &sst,
               const std::function<void(Biff8 &)> &cells) {
    Biff8 b;
    b.Record(0x0809, Bof(0x0005));
    b.Record(kWindow1, QByteArray(18, '\0'));
    if (globals)
        globals(b);
    // The sheet's position is the first field of the next record's body, 4 bytes on, past the
    // record's type and size.
    const int boundSheet = b.Offset() + 4;
    // The name is given as length 1, flags 0 and "s". The explicit size of 3 is needed because a
    // zero byte inside the literal would otherwise end it.
    b.Record(kBoundSheet, U32(0) + U16(0) + QByteArray("\x01\x00s", 3));
    if (sst)
        sst(b);
    b.Record(kEof, {});
    // Has to stand between the globals' EOF and the sheet's BOF: at this moment the end of the
    // stream is where the sheet begins.
    b.Patch(boundSheet, uint32_t(b.Offset()));
    b.Record(0x0809, Bof(0x0010));
    if (cells)
        cells(b);
    b.Record(kEof, {});
    return workbook::MakeOleFile("Workbook", b.Stream());
}

QByteArray NumberCell(int row, int column, uint16_t xf, double value) {
    QByteArray body = U16(uint16_t(row)) + U16(uint16_t(column)) + U16(xf);
    char bits[8];
    // Copies the double in the host's byte order, which is the file's order on a little-endian
    // machine.
    std::memcpy(bits, &value, 8);
    return body + QByteArray(bits, 8);
}

QByteArray LabelSstCell(int row, int column, uint32_t index) {
    return U16(uint16_t(row)) + U16(uint16_t(column)) + U16(15) + U32(index);
}

// ---- The files ----

std::vector<HostileFile> ReportedFiles() {
    return {
        {"xls_long_format_many_styles",
         ".xls, 120,000 cell styles sharing one 65,535-character number format", 14,
         [] { return XlsWithLongFormat(65535, 120000); }},
        {"xlsx_1mb_format_1000_styles", ".xlsx, 1,000 styles, one 1 MB number format", 14,
         [] {
             // All 1,000 styles name format 164, whose code has 1,048,576 characters. A reader
             // that kept a copy for each style would need about 1 GB for a file whose XML is near
             // 1 MB.
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"),
                          .styles = StylesXml("<numFmt numFmtId=\"164\" formatCode=\"" +
                                                  LongFormatCode(1 << 20) + "\"/>",
                                              Repeat("<xf numFmtId=\"164\"/>", 1000))});
         }},
        {"xlsx_30mb_format_1m_styles", ".xlsx, 1,000,000 styles, one 30 MB format", 14,
         [] {
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"),
                          .styles = StylesXml("<numFmt numFmtId=\"164\" formatCode=\"" +
                                                  LongFormatCode(30 << 20) + "\"/>",
                                              Repeat("<xf numFmtId=\"164\"/>", 1000000))});
         }},
        {"xlsx_workbook_nested_9m", ".xlsx whose workbook part nests 9 million elements", 14,
         [] { return Xlsx({.workbook = WorkbookXml(kOneSheet + Nested(9000000))}); }},
        {"xls_60mb_string_table",
         ".xls whose shared-string table holds 60 MB of empty or one-character strings", 14,
         [] { return XlsWithLargeStringTable(60000000); }},
        {"xlsx_12m_empty_strings", ".xlsx with 12.5 million empty shared strings", 14,
         [] {
             // Indexes count from 0, so 12499999 is the last of the 12,500,000 strings. At 5 bytes
             // each, the items take 62.5 MB of XML.
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                            "<c r=\"B1\" t=\"s\"><v>12499999</v></c></row>"),
                          .sharedStrings = SharedStringsXml(Repeat("<si/>", 12500000), 12500000)});
         }},
        {"xlsx_a1_and_n1048576", ".xlsx with cells only in A1 and N1048576", 14,
         [] {
             // N is the 14th column, so a reader that fills the whole rectangle between the two
             // cells would make 1,048,576 * 14 = 14,680,064 cells for two values.
             return Xlsx({.sheet = SheetXml(
                              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
                              "<row r=\"1048576\"><c r=\"N1048576\"><v>1</v></c></row>")});
         }},
    };
}

std::vector<HostileFile> FurtherFiles() {
    constexpr qsizetype kDeep = 2000000;
    // The lambdas below run after this function has returned, so they capture these byte arrays by
    // value; a reference would dangle.
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const QByteArray oneString = "<si><t>a</t></si>";
    std::vector<HostileFile> files = {
        {"xlsx_sheet_nested", ".xlsx whose worksheet nests 2 million elements in a cell", 14,
         [=] {
             // The nesting stands before the value, so a reader has to get past all of it to find
             // the 1.
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\">" + Nested(kDeep) +
                                            "<v>1</v></c></row>")});
         }},
        {"xlsx_strings_nested", ".xlsx whose shared strings nest 2 million elements", 14,
         [=] {
             return Xlsx({.sheet = SheetXml(cell),
                          .sharedStrings = SharedStringsXml("<si>" + Nested(kDeep) + "</si>", 1)});
         }},
        {"xlsx_styles_nested", ".xlsx whose styles nest 2 million elements", 14,
         [=] {
             return Xlsx({.sheet = SheetXml(cell),
                          .styles = StylesXml(Nested(kDeep), "<xf numFmtId=\"0\"/>"),
                          .sharedStrings = SharedStringsXml(oneString, 1)});
         }},
        {"xlsx_rels_nested", ".xlsx whose workbook relationships nest 2 million elements", 14,
         [=] {
             XlsxParts parts{.sheet = SheetXml(cell),
                             .sharedStrings = SharedStringsXml(oneString, 1)};
             // XlsxParts is not given the relationships here; they are swapped in by path. The
             // nesting comes after the genuine links, which stay usable.
             return ZipOf(PackageParts(
                 parts, {{"xl/_rels/workbook.xml.rels", WorkbookRels(parts, Nested(kDeep))}}));
         }},
        {"xlsx_package_rels_nested", ".xlsx whose package relationships nest 2 million elements",
         14,
         [=] {
             return ZipOf(PackageParts(
                 {}, {{"_rels/.rels",
                       RelationshipsXml(Relationship("rId1", "officeDocument", "xl/workbook.xml") +
                                        Nested(kDeep))}}));
         }},
        {"xlsx_many_attributes", ".xlsx with a cell of 10 million attributes", 14,
         [] {
             // At 5 bytes each the attributes take 50 MB inside one tag. They all have the same
             // name, which XML does not allow within an element, so a parser may reject the tag.
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\" " +
                                            Repeat("a=\"\" ", 10000000) + "><v>1</v></c></row>")});
         }},
        {"xlsx_many_relationships", ".xlsx with 1 million workbook relationships", 14,
         [=] {
             XlsxParts parts{.sheet = SheetXml(cell),
                             .sharedStrings = SharedStringsXml(oneString, 1)};
             QByteArray extra;
             // The ids x0 to x999999 cannot clash with the rId ones, so the sheet and its strings
             // are still found.
             for (int i = 0; i < 1000000; ++i)
                 extra += "<Relationship Id=\"x" + QByteArray::number(i) +
                          "\" Type=\"t\" Target=\"" + QByteArray::number(i) + "\"/>";
             return ZipOf(
                 PackageParts(parts, {{"xl/_rels/workbook.xml.rels", WorkbookRels(parts, extra)}}));
         }},
        {"xlsx_many_sheets", ".xlsx naming 2 million sheets", 14,
         [=] {
             // All the entries share rId1, so 2 million sheets lead to a single worksheet part.
             return Xlsx({.workbook = WorkbookXml(
                              "<sheets>" + Repeat("<sheet r:id=\"rId1\"/>", 2000000) + "</sheets>"),
                          .sheet = SheetXml(cell),
                          .sharedStrings = SharedStringsXml(oneString, 1)});
         }},
        {"xlsx_many_formats", ".xlsx with 1 million number formats", 14,
         [] {
             QByteArray formats;
             // The ids run from 164 to 60163 and then start again, so they are defined 16 or 17
             // times over. Id 200, which the cell's style uses, is among them; the code is the
             // same each time, so it does not matter which definition wins.
             for (int i = 0; i < 1000000; ++i)
                 formats += "<numFmt numFmtId=\"" + QByteArray::number(164 + i % 60000) +
                            "\" formatCode=\"0.00_);[Red](0.00)\"/>";
             return Xlsx({.sheet = SheetXml("<row r=\"1\"><c r=\"A1\" s=\"0\"><v>1</v></c></row>"),
                          .styles = StylesXml(formats, "<xf numFmtId=\"200\"/>")});
         }},
        {"xlsx_cell_flood", ".xlsx repeating one cell 3 million times", 14,
         [] {
             return Xlsx(
                 {.sheet = SheetXml("<row r=\"1\">" + Repeat("<c r=\"A1\"><v>1</v></c>", 3000000) +
                                    "</row>")});
         }},
        {"xlsx_rows_descending", ".xlsx with 300,000 rows in descending order", 14,
         [] {
             QByteArray rows;
             // The cells carry no reference, so their column follows from their place in the row.
             // Each text is its row number, which shows whether a row ended up where it belongs.
             for (int r = 300000; r >= 1; --r)
                 rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>" +
                         QByteArray::number(r) + "</t></is></c></row>";
             return Xlsx({.sheet = SheetXml(rows)});
         }},
        {"xls_a1_and_n65536", ".xls with cells only in A1 and N65536", 14,
         [] {
             return Xls({}, {}, [](Biff8 &b) {
                 b.Record(0x0203, NumberCell(0, 0, 15, 1));
                 // Rows and columns count from 0 here: 65535 and 13 are N65536, in the last row
                 // that the 16-bit field can name. The full rectangle would be 65,536 * 14 =
                 // 917,504 cells.
                 b.Record(0x0203, NumberCell(65535, 13, 15, 2));
             });
         }},
        {"xls_long_format_in_cell", ".xls, one 8,000-character date format on a read cell", 14,
         [] {
             return Xls(
                 [](Biff8 &b) {
                     QByteArray code = "yyyy" + QByteArray(7996, '0');
                     // With the id and the string's 3 leading bytes the body is 8,005 bytes, so it
                     // fits in one FORMAT record without a CONTINUE.
                     b.Record(kFormat, U16(164) + ShortString(code));
                     // Gives XF indexes 0 to 20; the cell below uses the last.
                     for (int i = 0; i < 21; ++i)
                         b.Record(kXfRecord, Xf(164));
                 },
                 {}, [](Biff8 &b) { b.Record(0x0203, NumberCell(0, 0, 20, 1)); });
         }},
    };
    return files;
}

// Gives `count` rows keyed from 0, the same on each run. Row 2, for example, has
// "6222000000000002" first, the account "9558800015838" and the amount "26.02". As 7919 shares no
// factor with 100000000, the accounts do not repeat. The product i * 7919 is an int, so `count`
// must not exceed 271,182.
std::map<int, RowList> UploadRows(int count) {
    std::map<int, RowList> rows;
    for (int i = 0; i < count; ++i)
        rows[i] = {
            QStringLiteral("62220000%1").arg(i, 8, 10, QLatin1Char('0')),
            QStringLiteral("北京某某科技有限公司"),
            QStringLiteral("1"),
            QStringLiteral("102100099996"),
            QStringLiteral("中国工商银行北京市分行营业部"),
            QStringLiteral("95588%1").arg(i * 7919 % 100000000, 8, 10, QLatin1Char('0')),
            QStringLiteral("收款人%1").arg(i),
            QStringLiteral("0"),
            QStringLiteral("%1.%2").arg(i * 13 % 100000).arg(i % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i % 5),
            QStringLiteral("货款"),
            QStringLiteral("110000"),
            QStringLiteral("01"),
            QStringLiteral("第%1笔").arg(i)};
    return rows;
}

} // namespace generated
