// The spreadsheet bridge on upload files of 10,000 rows: writing the 14-column batch transfer
// layout, reading it back, and reading a 10,000-row .xlsx. The files stay in
// $TMPDIR/tolva-bench-spreadsheet so that bench/xlrd_side_by_side.py can time python3-xlrd on
// the same files. Each benchmark reports the peak resident memory of the process so far; run
// one at a time (--benchmark_filter) for the peak of each operation alone.
#include "SpreadsheetBridge.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <gsf/gsf.h>
#include <sys/resource.h>

namespace {

constexpr int kRows = 10000;

QString BenchDir() {
    const QString dir = QDir::tempPath() + "/tolva-bench-spreadsheet";
    QDir().mkpath(dir);
    return dir;
}
QString XlsPath() {
    return BenchDir() + "/upload-10000.xls";
}
QString XlsxPath() {
    return BenchDir() + "/upload-10000.xlsx";
}

// One instruction row as the batch transfer list stores it.
RowList Instruction(int i) {
    return {QStringLiteral("62220000%1").arg(i, 8, 10, QLatin1Char('0')),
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
}

std::map<int, RowList> UploadRows() {
    std::map<int, RowList> rows;
    for (int i = 0; i < kRows; ++i)
        rows[i] = Instruction(i);
    return rows;
}

void PeakMemory(benchmark::State &state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}

QString XmlEscape(QString text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

void AddPart(GsfOutfile *zip, const char *folder, const char *name, const QByteArray &bytes) {
    GsfOutfile *dir = zip;
    GsfOutput *sub = nullptr;
    if (folder) {
        sub = gsf_outfile_new_child(zip, folder, TRUE);
        dir = GSF_OUTFILE(sub);
    }
    GsfOutput *part = gsf_outfile_new_child(dir, name, FALSE);
    gsf_output_write(part, bytes.size(), reinterpret_cast<const guint8 *>(bytes.constData()));
    gsf_output_close(part);
    g_object_unref(part);
    if (sub) {
        gsf_output_close(sub);
        g_object_unref(sub);
    }
}

// A plain .xlsx of the same rows: shared strings, one worksheet, no styles.
void WriteXlsx(const QString &path, const std::map<int, RowList> &rows) {
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"http://"
                         "schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"http://"
                       "schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    int index = 0;
    for (const auto &[key, texts] : rows) {
        const int r = key + 1;
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < texts.size(); ++c) {
            strings += "<si><t>" + XmlEscape(texts[c]).toUtf8() + "</t></si>";
            sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) +
                     "\" t=\"s\"><v>" + QByteArray::number(index++) + "</v></c>";
        }
        sheet += "</row>";
    }
    strings += "</sst>";
    sheet += "</sheetData></worksheet>";
    const QByteArray ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    GError *err = nullptr;
    GsfOutput *file = gsf_output_stdio_new(path.toUtf8().constData(), &err);
    GsfOutfile *zip = gsf_outfile_zip_new(file, &err);
    AddPart(zip, nullptr, "[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://schemas."
            "openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
            "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/"
            "workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
            "spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
            "worksheet+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\""
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
            "</Types>");
    GsfOutput *rels = gsf_outfile_new_child(zip, "_rels", TRUE);
    AddPart(GSF_OUTFILE(rels), nullptr, ".rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas."
            "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    gsf_output_close(rels);
    g_object_unref(rels);
    GsfOutput *xl = gsf_outfile_new_child(zip, "xl", TRUE);
    AddPart(GSF_OUTFILE(xl), nullptr, "workbook.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"http://schemas."
            "openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                ns +
                "\"><sheets><sheet name=\"批量转账文件\" sheetId=\"1\" r:id=\"rId1\"/>"
                "</sheets></workbook>");
    AddPart(GSF_OUTFILE(xl), "_rels", "workbook.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas."
            "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                ns +
                "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"" +
                ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    AddPart(GSF_OUTFILE(xl), "worksheets", "sheet1.xml", sheet);
    AddPart(GSF_OUTFILE(xl), nullptr, "sharedStrings.xml", strings);
    gsf_output_close(xl);
    g_object_unref(xl);
    gsf_output_close(GSF_OUTPUT(zip));
    g_object_unref(zip);
    g_object_unref(file);
}

void WriteUploadFile(benchmark::State &state) {
    const auto rows = UploadRows();
    for (auto _ : state)
        WriteWorkbook(true, XlsPath(), "批量转账文件", 0, "10000", "123456789.00", rows);
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(WriteUploadFile)->Unit(benchmark::kMillisecond);

void ReadUploadFileXls(benchmark::State &state) {
    WriteWorkbook(true, XlsPath(), "批量转账文件", 0, "10000", "123456789.00", UploadRows());
    for (auto _ : state) {
        SheetRows rows;
        int used = 0;
        if (ReadWorkbook(XlsPath(), 14, rows, used) != 0 || rows.size() != kRows + 1)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(ReadUploadFileXls)->Unit(benchmark::kMillisecond);

void ReadXlsx(benchmark::State &state) {
    gsf_init();
    WriteXlsx(XlsxPath(), UploadRows());
    for (auto _ : state) {
        SheetRows rows;
        int used = 0;
        if (ReadWorkbook(XlsxPath(), 14, rows, used) != 0 || rows.size() != kRows)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PeakMemory(state);
}
BENCHMARK(ReadXlsx)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
