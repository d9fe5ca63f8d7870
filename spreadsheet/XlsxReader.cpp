#include "XlsxReader.h"

#include "NumberFormat.h"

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
// phonetic runs <rPh>. The reader stands on the start element and ends on its end element.
QString ReadStringItem(QXmlStreamReader &reader) {
    QString text;
    int depth = 1;
    int skipDepth = 0;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (skipDepth == 0 && reader.name() == u"rPh")
                skipDepth = depth;
            else if (skipDepth == 0 && reader.name() == u"t") {
                // Reading the text also consumes the end of the <t> element.
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (reader.isEndElement()) {
            if (depth == skipDepth)
                skipDepth = 0;
            --depth;
        }
    }
    return DecodeEscapes(text);
}

bool ReadSharedStrings(const ZipPackage &package, const QString &part, std::vector<QString> &sst) {
    const auto xml = package.ReadPart(part);
    if (!xml)
        return false;
    QXmlStreamReader reader(*xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si")
            sst.push_back(ReadStringItem(reader));
    }
    return !reader.hasError();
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
bool ParseReference(QStringView ref, int &row, int &column) {
    qsizetype i = 0;
    int col = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        if (col > kMaxColumns)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxRows)
            return false;
    }
    if (r == 0)
        return false;
    row = r;
    column = col;
    return true;
}

bool ParseNumber(QStringView text, double &value) {
    const QByteArray latin = text.trimmed().toLatin1();
    if (latin.isEmpty())
        return false;
    const char *end = latin.constData() + latin.size();
    const auto res = std::from_chars(latin.constData(), end, value);
    return res.ec == std::errc() && res.ptr == end;
}

class WorksheetReader {
public:
    WorksheetReader(const std::vector<QString> &sst, const std::vector<NumberKind> &kinds,
                    SheetData &sheet)
        : sst_(sst), kinds_(kinds), sheet_(sheet) {}

    bool Read(const QByteArray &xml) {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"row") {
                const auto r = reader.attributes().value(QLatin1StringView("r"));
                if (r.isEmpty()) {
                    ++row_;
                } else {
                    bool ok = false;
                    row_ = r.toInt(&ok);
                    if (!ok || row_ < 1 || row_ > kMaxRows)
                        return false;
                }
                column_ = 0;
            } else if (reader.name() == u"c") {
                if (!ReadCell(reader))
                    return false;
            }
        }
        return !reader.hasError();
    }

private:
    bool ReadCell(QXmlStreamReader &reader) {
        const auto attrs = reader.attributes();
        const auto ref = attrs.value(QLatin1StringView("r"));
        int row = row_, column = column_ + 1;
        if (!ref.isEmpty()) {
            if (!ParseReference(ref, row, column))
                return false;
        } else if (row < 1 || column > kMaxColumns) {
            return false;
        }
        row_ = row;
        column_ = column;
        const QString type = attrs.value(QLatin1StringView("t")).toString();
        const bool styled = !attrs.value(QLatin1StringView("s")).isEmpty();
        const int style = attrs.value(QLatin1StringView("s")).toInt();

        QString value;
        bool hasValue = false, hasFormula = false, hasInline = false;
        QString inlineText;
        while (reader.readNextStartElement()) {
            if (reader.name() == u"v") {
                value = reader.readElementText();
                hasValue = true;
            } else if (reader.name() == u"is") {
                inlineText = ReadStringItem(reader);
                hasInline = true;
            } else {
                hasFormula = hasFormula || reader.name() == u"f";
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError())
            return false;

        Cell cell;
        if (type == u"inlineStr") {
            cell = Cell{CellKind::Text, 0, inlineText};
        } else if (!hasValue) {
            if (hasFormula) {
                cell.kind = CellKind::Refused; // a formula whose result the file does not hold
            } else if (!styled && !hasInline) {
                return true; // an empty cell without a format is not used
            }
        } else if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (!ok || index < 0 || size_t(index) >= sst_.size())
                return false;
            cell = Cell{CellKind::Text, 0, sst_[size_t(index)]};
        } else if (type == u"str") {
            cell = Cell{CellKind::Text, 0, DecodeEscapes(value)};
        } else if (type.isEmpty() || type == u"n") {
            double number = 0;
            if (!ParseNumber(value, number))
                return false;
            const NumberKind kind = styled && style >= 0 && size_t(style) < kinds_.size()
                                        ? kinds_[size_t(style)]
                                        : NumberKind::Plain;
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
