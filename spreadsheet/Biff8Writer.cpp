#include "Biff8Writer.h"

#include "Biff8Records.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace workbook {

namespace {

using namespace biff;

// The cell formats: 0..14 are the style formats every workbook carries, 15 the default cell
// format, 16 the text format "@" (built-in number format 49).
constexpr uint16_t kGeneralXf = 15;
constexpr uint16_t kTextXf = 16;
constexpr uint16_t kTextFormatId = 49;

// Where each distinct text sits in the string table.
struct TextHash {
    size_t operator()(const QString &s) const noexcept {
        return std::hash<std::u16string_view>()(std::u16string_view(
            reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size())));
    }
};
using StringIndex = std::unordered_map<QString, uint32_t, TextHash>;
// The string table index of each text cell: [row][column].
using CellIndexes = std::vector<std::vector<uint32_t>>;

class Body {
public:
    Body &U8(uint8_t v) {
        bytes_.append(char(v));
        return *this;
    }
    Body &U16(uint16_t v) {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        bytes_.append(b, 2);
        return *this;
    }
    Body &U32(uint32_t v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char(v >> 24)};
        bytes_.append(b, 4);
        return *this;
    }
    Body &Utf16(QStringView text) {
        // Little-endian UTF-16, as QChar holds it on the platforms this builds for.
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        bytes_.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return *this;
    }
    Body &Latin1(QStringView text) {
        const qsizetype at = bytes_.size();
        bytes_.resize(at + text.size());
        char *out = bytes_.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
        return *this;
    }
    const QByteArray &bytes() const { return bytes_; }
    qsizetype size() const { return bytes_.size(); }

private:
    QByteArray bytes_;
};

void Put(QByteArray &stream, uint16_t type, const Body &body) {
    Body header;
    header.U16(type).U16(uint16_t(body.size()));
    stream += header.bytes();
    stream += body.bytes();
}

bool IsLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// ShortXLUnicodeString: the character count in one byte, then the flags byte.
Body &ShortString(Body &b, const QString &text) {
    const bool wide = !IsLatin1(text);
    b.U8(uint8_t(text.size())).U8(wide ? 1 : 0);
    return wide ? b.Utf16(text) : b.Latin1(text);
}

void Bof(QByteArray &stream, uint16_t type) {
    Body b;
    b.U16(kBiff8Version).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    Put(stream, kBof, b);
}

void Font(QByteArray &stream) {
    Body b;
    b.U16(240)       // 12 points
        .U16(0)      // no attributes
        .U16(0x7FFF) // automatic colour
        .U16(400)    // normal weight
        .U16(0)      // no super- or subscript
        .U8(0)       // no underline
        .U8(0)       // family
        .U8(134)     // GB2312 character set
        .U8(0);
    ShortString(b, QStringLiteral("宋体"));
    Put(stream, kFont, b);
}

void Xf(QByteArray &stream, uint16_t font, uint16_t format, bool style, uint8_t usedAttributes) {
    Body b;
    b.U16(font).U16(format);
    b.U16(style ? 0xFFF5 : 0x0001); // locked; a style format has no parent, a cell one has 0
    b.U8(0x20).U8(0).U8(0);         // bottom aligned, no rotation, no indent
    b.U8(usedAttributes);
    b.U32(0).U32(0);
    b.U16(0x20C0); // automatic pattern colours
    Put(stream, kXf, b);
}

// SST: every distinct text once, split over CONTINUE records at kMaxRecordData bytes. A
// string header never splits; characters continue in the next record after a flags byte.
// Also gives the EXTSST index of the string table.
void StringTable(QByteArray &stream, const QStringList &strings, uint32_t cellCount) {
    const uint32_t unique = uint32_t(strings.size());
    const uint32_t perBucket = std::max<uint32_t>(8, (unique + 127) / 128);
    Body ext;
    ext.U16(uint16_t(perBucket));

    Body current;
    uint16_t currentType = kSst;
    qsizetype currentStart = stream.size();
    const auto flush = [&](uint16_t nextType) {
        Put(stream, currentType, current);
        currentType = nextType;
        currentStart = stream.size();
        current = Body();
    };
    current.U32(cellCount).U32(unique);
    for (uint32_t i = 0; i < unique; ++i) {
        const QString &s = strings[qsizetype(i)];
        const bool wide = !IsLatin1(s);
        const int unit = wide ? 2 : 1;
        if (current.size() + 3 + (s.isEmpty() ? 0 : unit) > kMaxRecordData)
            flush(kContinue);
        if (i % perBucket == 0) {
            const qsizetype offsetInRecord = 4 + current.size();
            ext.U32(uint32_t(currentStart + offsetInRecord)).U16(uint16_t(offsetInRecord)).U16(0);
        }
        current.U16(uint16_t(s.size())).U8(wide ? 1 : 0);
        for (qsizetype done = 0; done < s.size();) {
            const qsizetype room = (kMaxRecordData - current.size()) / unit;
            if (room == 0) {
                flush(kContinue);
                current.U8(wide ? 1 : 0);
                continue;
            }
            const QStringView part = QStringView(s).mid(done, std::min(room, s.size() - done));
            wide ? current.Utf16(part) : current.Latin1(part);
            done += part.size();
        }
    }
    flush(kContinue);
    Put(stream, kExtSst, ext);
}

void Cells(QByteArray &stream, const WorkbookToWrite &book, const CellIndexes &sst) {
    const int rowCount = std::max<int>(int(book.rows.size()), book.textFormatRows);
    for (int r = 0; r < rowCount; ++r) {
        static const QStringList noTexts;
        const QStringList &texts = size_t(r) < book.rows.size() ? book.rows[size_t(r)] : noTexts;
        const bool formatted = r < book.textFormatRows;
        const int columns = std::max<int>(int(texts.size()), formatted ? kTextFormatColumns : 0);
        int blankStart = -1;
        const auto endBlanks = [&](int end) {
            if (blankStart < 0)
                return;
            Body b;
            b.U16(uint16_t(r)).U16(uint16_t(blankStart));
            if (end - blankStart == 1) {
                Put(stream, kBlank, b.U16(kTextXf));
            } else {
                for (int c = blankStart; c < end; ++c)
                    b.U16(kTextXf);
                Put(stream, kMulBlank, b.U16(uint16_t(end - 1)));
            }
            blankStart = -1;
        };
        for (int c = 0; c < columns; ++c) {
            const bool inFormat = formatted && c < kTextFormatColumns;
            const bool hasText = c < texts.size() && !texts[c].isEmpty();
            if (!hasText) {
                if (inFormat && blankStart < 0)
                    blankStart = c;
                if (!inFormat)
                    endBlanks(c);
                continue;
            }
            endBlanks(c);
            // LABELSST, the most frequent record, written without a Body.
            const uint16_t xf = inFormat ? kTextXf : kGeneralXf;
            const uint32_t index = sst[size_t(r)][size_t(c)];
            const char record[14] = {char(kLabelSst & 0xFF),
                                     char(kLabelSst >> 8),
                                     10,
                                     0,
                                     char(r & 0xFF),
                                     char(r >> 8),
                                     char(c & 0xFF),
                                     char(c >> 8),
                                     char(xf & 0xFF),
                                     char(xf >> 8),
                                     char(index & 0xFF),
                                     char((index >> 8) & 0xFF),
                                     char((index >> 16) & 0xFF),
                                     char(index >> 24)};
            stream.append(record, sizeof record);
        }
        endBlanks(std::min(columns, kTextFormatColumns));
    }
}

QByteArray DataSheet(const WorkbookToWrite &book, const CellIndexes &sst) {
    QByteArray stream;
    stream.reserve(qsizetype(book.rows.size()) * 16 * kTextFormatColumns + 1024);
    Bof(stream, kBofWorksheet);
    Put(stream, kDefColWidth, Body().U16(8));

    // Auto-fit: each column as wide as its widest text; columns without text keep the default.
    std::vector<int> widths;
    for (const QStringList &texts : book.rows) {
        if (widths.size() < size_t(texts.size()))
            widths.resize(size_t(texts.size()), 0);
        for (qsizetype c = 0; c < texts.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], TextWidthUnits(texts[c]));
    }
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0)
            continue;
        const int width = std::min(255 * 256, (widths[c] + 1) * 256);
        Body b;
        b.U16(uint16_t(c)).U16(uint16_t(c)).U16(uint16_t(width)).U16(kGeneralXf).U16(0).U16(0);
        Put(stream, kColInfo, b);
    }

    int lastRow = std::max<int>(int(book.rows.size()), book.textFormatRows);
    int lastColumn = book.textFormatRows > 0 ? kTextFormatColumns : 0;
    for (const QStringList &texts : book.rows)
        lastColumn = std::max<int>(lastColumn, int(texts.size()));
    if (lastColumn == 0)
        lastRow = 0;
    Put(stream, kDimensions,
        Body().U32(0).U32(uint32_t(lastRow)).U16(0).U16(uint16_t(lastColumn)).U16(0));
    Cells(stream, book, sst);
    // Grid lines, headers, zeros, default grid colour, outline symbols; selected and shown.
    Put(stream, kWindow2, Body().U16(0x06B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U32(0));
    Put(stream, kEof, Body());
    return stream;
}

QByteArray EmptySheet() {
    QByteArray stream;
    Bof(stream, kBofWorksheet);
    Put(stream, kDefColWidth, Body().U16(8));
    Put(stream, kDimensions, Body().U32(0).U32(0).U16(0).U16(0).U16(0));
    Put(stream, kWindow2, Body().U16(0x00B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U32(0));
    Put(stream, kEof, Body());
    return stream;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

int TextWidthUnits(const QString &text) {
    int units = 0;
    for (char32_t c : text.toUcs4())
        units += IsWide(c) ? 2 : 1;
    return units;
}

QByteArray MakeBiff8Workbook(const WorkbookToWrite &book) {
    // The string table index of every text, row by row, found with one look-up per text.
    QStringList strings;
    StringIndex sst;
    CellIndexes indexes(book.rows.size());
    uint32_t textCells = 0;
    size_t allTexts = 0;
    for (const QStringList &texts : book.rows)
        allTexts += size_t(texts.size());
    sst.reserve(allTexts);
    for (size_t r = 0; r < book.rows.size(); ++r) {
        const QStringList &texts = book.rows[r];
        indexes[r].resize(size_t(texts.size()));
        for (qsizetype c = 0; c < texts.size(); ++c) {
            if (texts[c].isEmpty())
                continue;
            ++textCells;
            const auto [it, added] = sst.try_emplace(texts[c], uint32_t(strings.size()));
            if (added)
                strings.append(texts[c]);
            indexes[r][size_t(c)] = it->second;
        }
    }

    QByteArray globals;
    Bof(globals, kBofGlobals);
    Put(globals, kCodePage, Body().U16(1200));
    // Window position and size, tabs shown, first sheet active and selected.
    Put(globals, kWindow1,
        Body().U16(0x0168).U16(0x001E).U16(0x3A98).U16(0x2328).U16(0x0038).U16(0).U16(0).U16(1).U16(
            0x0258));
    for (int i = 0; i < 4; ++i)
        Font(globals); // font index 4 does not exist in BIFF; four fonts make 0..3
    Xf(globals, 0, 0, true, 0);
    for (int i = 1; i < 15; ++i)
        Xf(globals, i < 3 ? 1 : (i < 5 ? 2 : 0), 0, true, 0xF4);
    Xf(globals, 0, 0, false, 0);
    Xf(globals, 0, kTextFormatId, false, 0x04); // the number format differs from the style
    Put(globals, kStyle, Body().U16(0x8000).U8(0).U8(0xFF)); // built-in style "Normal"

    // BOUNDSHEET records carry the stream offsets of their sheets: patched below.
    QList<qsizetype> offsetFields;
    for (const QString &name : {book.sheetName, book.secondSheetName}) {
        offsetFields.append(globals.size() + 4);
        Body b;
        b.U32(0).U8(0).U8(0);
        Put(globals, kBoundSheet, ShortString(b, name));
    }
    StringTable(globals, strings, textCells);
    Put(globals, kEof, Body());

    const QByteArray first = DataSheet(book, indexes);
    const QByteArray second = EmptySheet();
    const uint32_t offsets[] = {uint32_t(globals.size()), uint32_t(globals.size() + first.size())};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
            globals[offsetFields[i] + k] = char((offsets[i] >> (8 * k)) & 0xFF);

    QByteArray stream = globals + first + second;
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

} // namespace workbook
