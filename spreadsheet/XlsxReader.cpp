#include "XlsxReader.h"

#include "NumberFormat.h"
#include "XmlScanner.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace workbook {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The longest text a cell may hold here. Excel holds 32,767 characters in a cell; a text of a
// million is no cell of a real workbook, and refusing it keeps one text from taking the read's
// whole share of memory.
constexpr qsizetype kMaxTextLength = 1 << 20;

// OOXML writes characters that XML cannot hold as _xHHHH_.
QString DecodeEscapes(const QString &text) {
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// The text of an <si> or <is> element: its own <t> and the <t> of its runs, never the
// phonetic runs <rPh>. The scanner stands on the start element and ends on its end element.
// False on malformed XML or a text longer than kMaxTextLength.
bool ReadStringItem(XmlScanner &xml, QString &text) {
    text.clear();
    std::string utf8;
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0) {
        switch (xml.Next()) {
        case XmlScanner::StartElement:
            ++depth;
            if (skipDepth == 0 && xml.Name() == "rPh") {
                skipDepth = depth;
            } else if (skipDepth == 0 && xml.Name() == "t") {
                // Reading the text also consumes the end of the <t> element. UTF-8 takes at
                // most four bytes a character.
                if (!xml.ElementTextUtf8(utf8) || utf8.size() > size_t(4 * kMaxTextLength))
                    return false;
                text += QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
                if (text.size() > kMaxTextLength)
                    return false;
                --depth;
            }
            break;
        case XmlScanner::EndElement:
            if (depth == skipDepth)
                skipDepth = 0;
            --depth;
            break;
        case XmlScanner::Text:
            break;
        default:
            return false;
        }
    }
    text = DecodeEscapes(text);
    return true;
}

// The folder of a part, with its trailing slash: "xl/" for "xl/workbook.xml".
QString FolderOf(const QString &part) {
    return part.left(part.lastIndexOf(u'/') + 1);
}

// Resolves a relationship target against the folder of its source part.
QString ResolveTarget(const QString &sourceFolder, const QString &target) {
    QStringList parts;
    const QString full = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    for (const QString &name : full.split(u'/', Qt::SkipEmptyParts)) {
        if (name == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (name != u".") {
            parts.append(name);
        }
    }
    return parts.join(u'/');
}

// The relationships of a part that the reader follows: one by its id, the others by their
// type. Each is the first of its kind; targets are paths in the package.
struct Links {
    QString wantedId;
    QString byId;
    QString byIdType;
    QString officeDocument;
    QString styles;
    QString sharedStrings;
};

// Reads the relationships of `part` from "xl/_rels/workbook.xml.rels" for "xl/workbook.xml",
// "_rels/.rels" for the package (given as ""). A part without a relationships part has none;
// a malformed one refuses the file.
bool ReadRelationships(const ZipPackage &package, const QString &part, Links &links) {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsPath = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
                             QStringLiteral(".rels");
    const auto bytes = package.ReadPart(relsPath);
    if (!bytes)
        return true;
    const QString folder = FolderOf(part);
    XmlScanner xml(*bytes);
    for (;;) {
        switch (xml.Next()) {
        case XmlScanner::StartElement: {
            if (xml.Depth() != 2 || xml.Name() != "Relationship" ||
                xml.Attribute("TargetMode") == "External")
                break;
            const QString type = xml.AttributeText("Type");
            const auto take = [&](QString &link) {
                if (link.isEmpty())
                    link = ResolveTarget(folder, xml.AttributeText("Target"));
            };
            if (links.byId.isEmpty() && !links.wantedId.isEmpty() &&
                xml.AttributeText("Id") == links.wantedId) {
                take(links.byId);
                links.byIdType = type;
            }
            if (type.endsWith(u"/officeDocument"))
                take(links.officeDocument);
            else if (type.endsWith(u"/styles"))
                take(links.styles);
            else if (type.endsWith(u"/sharedStrings"))
                take(links.sharedStrings);
            break;
        }
        case XmlScanner::End:
            return true;
        case XmlScanner::Error:
            return false;
        default:
            break;
        }
    }
}

// The relationship id of the active sheet: the sheet at the first view's activeTab, or the
// first sheet. Two passes over the part, so that nothing is kept of the sheets before it.
bool ActiveSheetId(const QByteArray &workbookXml, QString &id) {
    int activeTab = 0;
    int sheets = 0;
    {
        bool sawView = false;
        XmlScanner xml(workbookXml);
        for (XmlScanner::Token t; (t = xml.Next()) != XmlScanner::End;) {
            if (t == XmlScanner::Error)
                return false;
            if (t != XmlScanner::StartElement)
                continue;
            if (xml.Name() == "workbookView" && !sawView) {
                // The first view is the one a spreadsheet program opens with.
                sawView = true;
                if (!ParseIndex(xml.Attribute("activeTab"), activeTab))
                    activeTab = 0;
            } else if (xml.Name() == "sheet" && xml.Depth() == 3) {
                ++sheets;
            }
        }
    }
    if (sheets == 0)
        return false;
    if (activeTab >= sheets)
        activeTab = 0;
    XmlScanner xml(workbookXml);
    for (int index = 0;;) {
        const XmlScanner::Token t = xml.Next();
        if (t == XmlScanner::End || t == XmlScanner::Error)
            return false;
        if (t == XmlScanner::StartElement && xml.Name() == "sheet" && xml.Depth() == 3 &&
            index++ == activeTab) {
            id = xml.AttributeText("id", /*prefixed=*/true);
            return true;
        }
    }
}

// Gives the sheet the texts of the shared strings its cells refer to. The whole table is
// walked, so that a malformed one refuses the file whether or not a read cell uses it.
bool ResolveSharedStrings(const ZipPackage &package, const QString &part, SheetData &sheet) {
    const std::vector<uint32_t> indexes = sheet.SharedIndexes();
    if (part.isEmpty())
        return indexes.empty();
    const auto bytes = package.ReadPart(part);
    if (!bytes)
        return false;
    XmlScanner xml(*bytes);
    size_t next = 0;
    QString text;
    for (uint32_t i = 0;;) {
        switch (xml.Next()) {
        case XmlScanner::StartElement:
            if (xml.Depth() != 2 || xml.Name() != "si")
                break;
            if (next < indexes.size() && indexes[next] == i) {
                if (!ReadStringItem(xml, text) || !sheet.AddSharedText(text))
                    return false;
                ++next;
            } else {
                xml.SkipElement();
            }
            ++i;
            break;
        case XmlScanner::End:
            return sheet.ResolveShared(indexes);
        case XmlScanner::Error:
            return false;
        default:
            break;
        }
    }
}

// The kind of number each cell format shows, by the index cells give in their s attribute.
bool ReadStyles(const ZipPackage &package, const QString &part, std::vector<NumberKind> &kinds) {
    const auto bytes = package.ReadPart(part);
    if (!bytes)
        return false;
    FormatTable formats;
    // Cells address their format by an index that real workbooks keep below 65,536 (Excel
    // holds 64,000); a cell pointing past the table reads as a plain number.
    constexpr size_t kMaxCellFormats = 0x10000;
    std::vector<int> xfFormats;
    int numFmtsDepth = 0, cellXfsDepth = 0;
    XmlScanner xml(*bytes);
    for (;;) {
        switch (xml.Next()) {
        case XmlScanner::StartElement:
            if (xml.Name() == "numFmts") {
                numFmtsDepth = xml.Depth();
            } else if (xml.Name() == "cellXfs") {
                cellXfsDepth = xml.Depth();
            } else if (numFmtsDepth && xml.Depth() == numFmtsDepth + 1 && xml.Name() == "numFmt") {
                int id = 0;
                if (!ParseIndex(xml.Attribute("numFmtId"), id) ||
                    xml.Attribute("formatCode").size() > size_t(8 * kMaxFormatCodeLength) ||
                    !formats.Define(id, xml.AttributeText("formatCode")))
                    return false;
            } else if (cellXfsDepth && xml.Depth() == cellXfsDepth + 1 && xml.Name() == "xf" &&
                       xfFormats.size() < kMaxCellFormats) {
                int id = 0;
                if (!ParseIndex(xml.Attribute("numFmtId"), id))
                    id = 0;
                xfFormats.push_back(id);
            }
            break;
        case XmlScanner::EndElement:
            if (xml.Depth() + 1 == numFmtsDepth)
                numFmtsDepth = 0;
            if (xml.Depth() + 1 == cellXfsDepth)
                cellXfsDepth = 0;
            break;
        case XmlScanner::End:
            kinds.reserve(xfFormats.size());
            for (int id : xfFormats)
                kinds.push_back(formats.KindOf(id));
            return true;
        case XmlScanner::Error:
            return false;
        default:
            break;
        }
    }
}

// "BC12" gives column 55 and row 12; false for anything that is no cell reference in range.
bool ParseReference(std::string_view ref, int &row, int &column) {
    size_t i = 0;
    int col = 0;
    for (; i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'));
         ++i) {
        col = col * 26 + ((ref[i] & ~0x20) - 'A' + 1);
        if (col > kMaxColumns)
            return false;
    }
    int r = 0;
    if (i == 0 || !ParseIndex(ref.substr(i), r) || r < 1 || r > kMaxRows)
        return false;
    row = r;
    column = col;
    return true;
}

bool ParseNumber(const std::string &text, double &value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\n' || text[b] == '\r' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\n' || text[e - 1] == '\r' ||
                     text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    const auto res = std::from_chars(text.data() + b, text.data() + e, value);
    return res.ec == std::errc() && res.ptr == text.data() + e;
}

// An empty value: no characters but XML white space.
bool IsBlank(const std::string &text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

class WorksheetReader {
public:
    WorksheetReader(const std::vector<NumberKind> &kinds, SheetData &sheet)
        : kinds_(kinds), sheet_(sheet) {}

    bool Read(const QByteArray &bytes) {
        XmlScanner xml(bytes);
        for (;;) {
            switch (xml.Next()) {
            case XmlScanner::StartElement:
                if (xml.Name() == "row") {
                    bool found = false;
                    const std::string_view r = xml.Attribute("r", &found);
                    if (!found) {
                        ++row_;
                    } else if (!ParseIndex(r, row_)) {
                        return false;
                    }
                    if (row_ < 1 || row_ > kMaxRows)
                        return false;
                    column_ = 0;
                } else if (xml.Name() == "c") {
                    if (!ReadCell(xml))
                        return false;
                }
                break;
            case XmlScanner::End:
                return true;
            case XmlScanner::Error:
                return false;
            default:
                break;
            }
        }
    }

private:
    bool ReadCell(XmlScanner &xml) {
        bool hasRef = false;
        const std::string_view ref = xml.Attribute("r", &hasRef);
        int row = row_, column = column_ + 1;
        if (hasRef) {
            if (!ParseReference(ref, row, column))
                return false;
        } else if (row < 1 || column > kMaxColumns) {
            return false;
        }
        row_ = row;
        column_ = column;
        const std::string_view type = xml.Attribute("t");
        bool styled = false;
        int style = 0;
        const std::string_view styleText = xml.Attribute("s", &styled);
        if (styled && !ParseIndex(styleText, style))
            return false;
        const bool kept = column <= sheet_.keptColumns;

        bool hasValue = false, hasFormula = false, hasInline = false;
        QString inlineText;
        for (int depth = 1; depth > 0;) {
            switch (xml.Next()) {
            case XmlScanner::StartElement:
                if (depth == 1 && xml.Name() == "v") {
                    if (!xml.ElementTextUtf8(value_))
                        return false;
                    hasValue = true;
                } else if (depth == 1 && xml.Name() == "is" && kept) {
                    if (!ReadStringItem(xml, inlineText))
                        return false;
                    hasInline = true;
                } else {
                    hasFormula = hasFormula || xml.Name() == "f";
                    xml.SkipElement();
                }
                break;
            case XmlScanner::EndElement:
                --depth;
                break;
            case XmlScanner::Text:
                break;
            default:
                return false;
            }
        }
        if (xml.HasError())
            return false;

        // A formula's result is its cached value. Libraries such as openpyxl write formulas
        // with an empty or no <v>: the result is unknown until a spreadsheet program computes
        // it. Only a text result (t="str") may be the empty text.
        const bool noValue = !hasValue || (type != "str" && IsBlank(value_));
        if (type == "inlineStr")
            return sheet_.PutText(row, column, hasInline ? inlineText : QString());
        if (noValue) {
            if (hasFormula)
                return sheet_.PutRefused(row, column);
            // An empty cell without a format is not used.
            return styled ? sheet_.PutEmpty(row, column) : true;
        }
        if (type == "s") {
            int index = 0;
            if (!ParseIndex(value_, index))
                return false;
            return sheet_.PutShared(row, column, uint32_t(index));
        }
        if (type == "str") {
            if (!kept)
                return sheet_.PutEmpty(row, column); // for the used range only
            if (value_.size() > size_t(4 * kMaxTextLength))
                return false;
            QString text =
                DecodeEscapes(QString::fromUtf8(value_.data(), qsizetype(value_.size())));
            if (text.size() > kMaxTextLength)
                return false;
            return sheet_.PutText(row, column, std::move(text));
        }
        if (type.empty() || type == "n") {
            double number = 0;
            if (!ParseNumber(value_, number))
                return false;
            const NumberKind kind =
                styled && size_t(style) < kinds_.size() ? kinds_[size_t(style)] : NumberKind::Plain;
            return kind == NumberKind::Plain ? sheet_.PutNumber(row, column, number)
                                             : sheet_.PutRefused(row, column);
        }
        return sheet_.PutRefused(row, column); // booleans, errors, ISO dates
    }

    const std::vector<NumberKind> &kinds_;
    SheetData &sheet_;
    int row_ = 0;
    int column_ = 0;
    std::string value_;
};

} // namespace

bool ReadXlsxWorkbook(const ZipPackage &package, SheetData &sheet) {
    // The package names its workbook part; most put it at xl/workbook.xml.
    Links packageLinks;
    if (!ReadRelationships(package, QString(), packageLinks))
        return false;
    const QString workbookPart = packageLinks.officeDocument.isEmpty()
                                     ? QStringLiteral("xl/workbook.xml")
                                     : packageLinks.officeDocument;
    Links links;
    {
        const auto workbookXml = package.ReadPart(workbookPart);
        if (!workbookXml || !ActiveSheetId(*workbookXml, links.wantedId))
            return false;
    }
    if (links.wantedId.isEmpty() || !ReadRelationships(package, workbookPart, links) ||
        links.byId.isEmpty() || !links.byIdType.endsWith(u"/worksheet"))
        return false;

    std::vector<NumberKind> kinds;
    if (!links.styles.isEmpty() && !ReadStyles(package, links.styles, kinds))
        return false;
    {
        // One large part at a time: the worksheet goes before the shared strings come in.
        const auto sheetXml = package.ReadPart(links.byId);
        if (!sheetXml || !WorksheetReader(kinds, sheet).Read(*sheetXml))
            return false;
    }
    return ResolveSharedStrings(package, links.sharedStrings, sheet);
}

} // namespace workbook
