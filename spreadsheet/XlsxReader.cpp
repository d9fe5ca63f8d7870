#include "XlsxReader.h"

#include "NumberFormat.h"
#include "XmlScanner.h"

#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace workbook {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct Relationship {
    QString type;
    QString target;
};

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

// The relationships part of `part`: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::unordered_map<QString, Relationship> ReadRelationships(const ZipPackage &package,
                                                            const QString &part) {
    std::unordered_map<QString, Relationship> rels;
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsPath = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
                             QStringLiteral(".rels");
    const auto xml = package.ReadPart(relsPath);
    if (!xml)
        return rels;
    QXmlStreamReader reader(*xml);
    const QString folder = FolderOf(part);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Relationship") {
            const auto attrs = reader.attributes();
            if (attrs.value(QLatin1StringView("TargetMode")) == u"External")
                continue;
            rels[attrs.value(QLatin1StringView("Id")).toString()] = {
                attrs.value(QLatin1StringView("Type")).toString(),
                ResolveTarget(folder, attrs.value(QLatin1StringView("Target")).toString())};
        }
    }
    return rels;
}

const Relationship *FindByType(const std::unordered_map<QString, Relationship> &rels,
                               QStringView typeEnd) {
    for (const auto &[id, rel] : rels)
        if (rel.type.endsWith(typeEnd))
            return &rel;
    return nullptr;
}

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
QString ReadStringItem(XmlScanner &xml) {
    QString text;
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0) {
        switch (xml.Next()) {
        case XmlScanner::StartElement:
            ++depth;
            if (skipDepth == 0 && xml.Name() == "rPh") {
                skipDepth = depth;
            } else if (skipDepth == 0 && xml.Name() == "t") {
                // Reading the text also consumes the end of the <t> element.
                text += xml.ElementText();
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
            return QString();
        }
    }
    return DecodeEscapes(text);
}

bool ReadSharedStrings(const ZipPackage &package, const QString &part, std::vector<QString> &sst) {
    const auto bytes = package.ReadPart(part);
    if (!bytes)
        return false;
    XmlScanner xml(*bytes);
    for (;;) {
        switch (xml.Next()) {
        case XmlScanner::StartElement:
            if (xml.Name() == "si")
                sst.push_back(ReadStringItem(xml));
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

bool ReadStyles(const ZipPackage &package, const QString &part, std::vector<NumberKind> &kinds) {
    const auto xml = package.ReadPart(part);
    if (!xml)
        return false;
    std::unordered_map<int, QString> formats;
    std::vector<int> xfFormats;
    QXmlStreamReader reader(*xml);
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"numFmt") {
                const auto attrs = reader.attributes();
                formats[attrs.value(QLatin1StringView("numFmtId")).toInt()] =
                    attrs.value(QLatin1StringView("formatCode")).toString();
            } else if (reader.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && reader.name() == u"xf") {
                xfFormats.push_back(
                    reader.attributes().value(QLatin1StringView("numFmtId")).toInt());
                reader.skipCurrentElement();
            }
        } else if (reader.isEndElement() && reader.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (reader.hasError())
        return false;
    for (int id : xfFormats) {
        const auto own = formats.find(id);
        kinds.push_back(ClassifyFormat(
            id, own == formats.end() ? std::nullopt : std::optional<QString>(own->second)));
    }
    return true;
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

class WorksheetReader {
public:
    WorksheetReader(const std::vector<QString> &sst, const std::vector<NumberKind> &kinds,
                    SheetData &sheet)
        : sst_(sst), kinds_(kinds), sheet_(sheet) {}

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

        bool hasValue = false, hasFormula = false;
        QString inlineText;
        for (int depth = 1; depth > 0;) {
            switch (xml.Next()) {
            case XmlScanner::StartElement:
                if (depth == 1 && xml.Name() == "v") {
                    if (!xml.ElementTextUtf8(value_))
                        return false;
                    hasValue = true;
                } else if (depth == 1 && xml.Name() == "is") {
                    inlineText = ReadStringItem(xml);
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

        Cell cell;
        if (type == "inlineStr") {
            cell = Cell{CellKind::Text, 0, inlineText};
        } else if (!hasValue) {
            if (hasFormula)
                cell.kind = CellKind::Refused; // a formula whose result the file does not hold
            else if (!styled)
                return true; // an empty cell without a format is not used
        } else if (type == "s") {
            int index = 0;
            if (!ParseIndex(value_, index) || size_t(index) >= sst_.size())
                return false;
            cell = Cell{CellKind::Text, 0, sst_[size_t(index)]};
        } else if (type == "str") {
            cell = Cell{CellKind::Text, 0,
                        DecodeEscapes(QString::fromUtf8(value_.data(), qsizetype(value_.size())))};
        } else if (type.empty() || type == "n") {
            double number = 0;
            if (!ParseNumber(value_, number))
                return false;
            const NumberKind kind =
                styled && size_t(style) < kinds_.size() ? kinds_[size_t(style)] : NumberKind::Plain;
            cell = kind == NumberKind::Plain ? Cell{CellKind::Number, number, {}}
                                             : Cell{CellKind::Refused, 0, {}};
        } else {
            cell.kind = CellKind::Refused; // booleans, errors, ISO dates
        }
        sheet_.Put(row, column, std::move(cell));
        return true;
    }

    const std::vector<QString> &sst_;
    const std::vector<NumberKind> &kinds_;
    SheetData &sheet_;
    int row_ = 0;
    int column_ = 0;
    std::string value_;
};

} // namespace

bool ReadXlsxWorkbook(const ZipPackage &package, SheetData &sheet) {
    // The package names its workbook part; most put it at xl/workbook.xml.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const auto packageRels = ReadRelationships(package, QString());
    if (const Relationship *office = FindByType(packageRels, u"/officeDocument"))
        workbookPart = office->target;
    const auto workbookXml = package.ReadPart(workbookPart);
    if (!workbookXml)
        return false;

    int activeTab = 0;
    bool sawView = false;
    QStringList sheetIds;
    QXmlStreamReader reader(*workbookXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"workbookView") {
            // The first view is the one a spreadsheet program opens with.
            if (!sawView)
                activeTab = reader.attributes().value(QLatin1StringView("activeTab")).toInt();
            sawView = true;
        } else if (reader.name() == u"sheet") {
            QString id;
            for (const auto &attr : reader.attributes())
                if (attr.name() == u"id" && !attr.namespaceUri().isEmpty())
                    id = attr.value().toString();
            sheetIds.append(id);
        }
    }
    if (reader.hasError() || sheetIds.isEmpty())
        return false;
    if (activeTab < 0 || activeTab >= sheetIds.size())
        activeTab = 0;

    const auto rels = ReadRelationships(package, workbookPart);
    const auto active = rels.find(sheetIds[activeTab]);
    if (active == rels.end() || !active->second.type.endsWith(u"/worksheet"))
        return false;

    std::vector<QString> sst;
    if (const Relationship *strings = FindByType(rels, u"/sharedStrings"))
        if (!ReadSharedStrings(package, strings->target, sst))
            return false;
    std::vector<NumberKind> kinds;
    if (const Relationship *styles = FindByType(rels, u"/styles"))
        if (!ReadStyles(package, styles->target, kinds))
            return false;

    const auto sheetXml = package.ReadPart(active->second.target);
    if (!sheetXml)
        return false;
    return WorksheetReader(sst, kinds, sheet).Read(*sheetXml);
}

} // namespace workbook
