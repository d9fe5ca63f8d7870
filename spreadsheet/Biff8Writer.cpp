#include "Biff8Writer.h"

#include "Biff8Records.h"

#include <QHashFunctions>
#include <algorithm>
#include <vector>

namespace workbook {

namespace {

using namespace biff;

// The cell formats: 0..14 are the style formats every workbook carries, 15 the default cell
// format, 16 the text format "@" (built-in number format 49).
constexpr uint16_t kGeneralXf = 15;
constexpr uint16_t kTextXf = 16;
constexpr uint16_t kTextFormatId = 49;

// The stream as it is written: its position, and what is not handed on yet. Without an output it
// only counts, which lays the workbook out.
class Stream {
public:
    explicit Stream(const StreamOutput *out = nullptr) : out_(out) {
        if (out_)
            buffer_.reserve(kPiece + kMaxRecordData + 4);
    }
    void append(const char *data, qsizetype size) {
        position_ += size;
        if (!out_)
            return;
        buffer_.insert(buffer_.end(), data, data + size);
        if (buffer_.size() >= kPiece)
            flush();
    }
    void flush() {
        if (out_ && !buffer_.empty())
            (*out_)(buffer_.data(), qsizetype(buffer_.size()));
        buffer_.clear();
    }
    qint64 position() const { return position_; }
    bool counting() const { return out_ == nullptr; }

private:
    static constexpr size_t kPiece = 64 * 1024;
    const StreamOutput *out_;
    std::vector<char> buffer_;
    qint64 position_ = 0;
};

// The body of one record, made before its header.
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

void Put(Stream &stream, uint16_t type, const Body &body) {
    const char header[4] = {char(type & 0xFF), char(type >> 8), char(body.size() & 0xFF),
                            char(body.size() >> 8)};
    stream.append(header, 4);
    stream.append(body.bytes().constData(), body.size());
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

// The texts of the sheet's rows: the first row, then the compact rows cut to their columns.
class SheetTexts {
public:
    explicit SheetTexts(const WorkbookToWrite &book) : book_(book) {}

    int rowCount() const {
        return int(book_.firstRow.isEmpty() ? 0 : 1) + int(book_.rows ? book_.rows->size() : 0);
    }
    // The texts of sheet row r (from 0) into `texts`; they stay valid as long as the book.
    void row(int r, std::vector<QStringView> &texts) const {
        texts.clear();
        if (!book_.firstRow.isEmpty()) {
            if (r == 0) {
                texts.assign(book_.firstRow.cbegin(), book_.firstRow.cend());
                return;
            }
            --r;
        }
        const CompactRows::Row row = (*book_.rows)[r];
        const qsizetype count =
            book_.columns < 0 ? row.size() : std::min<qsizetype>(row.size(), book_.columns);
        texts.resize(size_t(count));
        row.views(texts.data(), count);
    }

private:
    const WorkbookToWrite &book_;
};

// Every distinct text once, in the order of its first cell, and where each sits in the string
// table. The texts are views into the rows, which outlive the table.
class StringIndex {
public:
    // Adds the text unless it is there.
    void add(QStringView text) {
        if ((strings_.size() + 1) * 2 > slots_.size())
            grow();
        size_t slot = slotOf(text);
        if (slots_[slot] == 0) {
            strings_.push_back(text);
            slots_[slot] = uint32_t(strings_.size());
        }
    }
    // The index of a text added before.
    uint32_t indexOf(QStringView text) const { return slots_[slotOf(text)] - 1; }
    const std::vector<QStringView> &strings() const { return strings_; }

private:
    // The slot of the text, or the empty slot where it would go (linear probing).
    size_t slotOf(QStringView text) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = qHash(text) & mask;
        while (slots_[slot] != 0 && strings_[slots_[slot] - 1] != text)
            slot = (slot + 1) & mask;
        return slot;
    }
    void grow() {
        slots_.assign(std::max<size_t>(1024, slots_.size() * 2), 0);
        const size_t mask = slots_.size() - 1;
        for (size_t i = 0; i < strings_.size(); ++i) {
            size_t slot = qHash(strings_[i]) & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = uint32_t(i + 1);
        }
    }

    std::vector<uint32_t> slots_; // index + 1 of the text in strings_, 0 for an empty slot
    std::vector<QStringView> strings_;
};

void Bof(Stream &stream, uint16_t type) {
    Body b;
    b.U16(kBiff8Version).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    Put(stream, kBof, b);
}

void Font(Stream &stream) {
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

void Xf(Stream &stream, uint16_t font, uint16_t format, bool style, uint8_t usedAttributes) {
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
void StringTable(Stream &stream, const std::vector<QStringView> &strings, uint32_t cellCount) {
    const uint32_t unique = uint32_t(strings.size());
    const uint32_t perBucket = std::max<uint32_t>(8, (unique + 127) / 128);
    Body ext;
    ext.U16(uint16_t(perBucket));

    Body current;
    uint16_t currentType = kSst;
    qint64 currentStart = stream.position();
    const auto flush = [&](uint16_t nextType) {
        Put(stream, currentType, current);
        currentType = nextType;
        currentStart = stream.position();
        current = Body();
    };
    current.U32(cellCount).U32(unique);
    for (uint32_t i = 0; i < unique; ++i) {
        const QStringView s = strings[i];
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
            const QStringView part = s.mid(done, std::min(room, s.size() - done));
            wide ? current.Utf16(part) : current.Latin1(part);
            done += part.size();
        }
    }
    flush(kContinue);
    Put(stream, kExtSst, ext);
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

// What the first reading of the rows finds: the string table, the column widths, the extent of
// the sheet and the size of each part of the stream.
struct Biff8Workbook::Layout {
    explicit Layout(const WorkbookToWrite &toWrite) : book(toWrite), texts(book) {}

    const WorkbookToWrite book;
    const SheetTexts texts;
    StringIndex sst;
    uint32_t textCells = 0;
    std::vector<int> widths; // of each column, in units of "0"
    int lastRow = 0;
    int lastColumn = 0;
    qint64 globalsSize = 0;
    qint64 firstSheetSize = 0;
    qint64 size = 0; // without the padding

    void Globals(Stream &stream) const;
    void Cells(Stream &stream) const;
    void DataSheet(Stream &stream) const;
    static void EmptySheet(Stream &stream);
};

void Biff8Workbook::Layout::Globals(Stream &stream) const {
    Bof(stream, kBofGlobals);
    Put(stream, kCodePage, Body().U16(1200));
    // Window position and size, tabs shown, first sheet active and selected.
    Put(stream, kWindow1,
        Body().U16(0x0168).U16(0x001E).U16(0x3A98).U16(0x2328).U16(0x0038).U16(0).U16(0).U16(1).U16(
            0x0258));
    for (int i = 0; i < 4; ++i)
        Font(stream); // font index 4 does not exist in BIFF; four fonts make 0..3
    Xf(stream, 0, 0, true, 0);
    for (int i = 1; i < 15; ++i)
        Xf(stream, i < 3 ? 1 : (i < 5 ? 2 : 0), 0, true, 0xF4);
    Xf(stream, 0, 0, false, 0);
    Xf(stream, 0, kTextFormatId, false, 0x04); // the number format differs from the style
    Put(stream, kStyle, Body().U16(0x8000).U8(0).U8(0xFF)); // built-in style "Normal"

    // BOUNDSHEET records carry the stream offsets of their sheets, which follow the globals.
    const uint32_t offsets[] = {uint32_t(globalsSize), uint32_t(globalsSize + firstSheetSize)};
    const QString names[] = {book.sheetName, book.secondSheetName};
    for (int i = 0; i < 2; ++i) {
        Body b;
        b.U32(offsets[i]).U8(0).U8(0);
        Put(stream, kBoundSheet, ShortString(b, names[i]));
    }
    StringTable(stream, sst.strings(), textCells);
    Put(stream, kEof, Body());
}

void Biff8Workbook::Layout::Cells(Stream &stream) const {
    const int rowCount = std::max(texts.rowCount(), book.textFormatRows);
    std::vector<QStringView> row;
    for (int r = 0; r < rowCount; ++r) {
        if (r < texts.rowCount())
            texts.row(r, row);
        else
            row.clear();
        const bool formatted = r < book.textFormatRows;
        const int columns = std::max<int>(int(row.size()), formatted ? kTextFormatColumns : 0);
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
            const bool hasText = size_t(c) < row.size() && !row[size_t(c)].isEmpty();
            if (!hasText) {
                if (inFormat && blankStart < 0)
                    blankStart = c;
                if (!inFormat)
                    endBlanks(c);
                continue;
            }
            endBlanks(c);
            // LABELSST, the most frequent record, written without a Body. Laying out needs its
            // size only.
            const uint16_t xf = inFormat ? kTextXf : kGeneralXf;
            const uint32_t index = stream.counting() ? 0 : sst.indexOf(row[size_t(c)]);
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

void Biff8Workbook::Layout::DataSheet(Stream &stream) const {
    Bof(stream, kBofWorksheet);
    Put(stream, kDefColWidth, Body().U16(8));
    // Auto-fit: each column as wide as its widest text; columns without text keep the default.
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0)
            continue;
        const int width = std::min(255 * 256, (widths[c] + 1) * 256);
        Body b;
        b.U16(uint16_t(c)).U16(uint16_t(c)).U16(uint16_t(width)).U16(kGeneralXf).U16(0).U16(0);
        Put(stream, kColInfo, b);
    }
    Put(stream, kDimensions,
        Body().U32(0).U32(uint32_t(lastRow)).U16(0).U16(uint16_t(lastColumn)).U16(0));
    Cells(stream);
    // Grid lines, headers, zeros, default grid colour, outline symbols; selected and shown.
    Put(stream, kWindow2, Body().U16(0x06B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U32(0));
    Put(stream, kEof, Body());
}

void Biff8Workbook::Layout::EmptySheet(Stream &stream) {
    Bof(stream, kBofWorksheet);
    Put(stream, kDefColWidth, Body().U16(8));
    Put(stream, kDimensions, Body().U32(0).U32(0).U16(0).U16(0).U16(0));
    Put(stream, kWindow2, Body().U16(0x00B6).U16(0).U16(0).U16(64).U16(0).U16(0).U16(0).U32(0));
    Put(stream, kEof, Body());
}

Biff8Workbook::Biff8Workbook(const WorkbookToWrite &book)
    : layout_(std::make_unique<Layout>(book)) {
    Layout &l = *layout_;
    // The string table index of every text in the order of its first cell, the widths and the
    // extent of the sheet.
    std::vector<QStringView> row;
    for (int r = 0; r < l.texts.rowCount(); ++r) {
        l.texts.row(r, row);
        if (l.widths.size() < row.size())
            l.widths.resize(row.size(), 0);
        for (size_t c = 0; c < row.size(); ++c) {
            l.widths[c] = std::max(l.widths[c], TextWidthUnits(row[c]));
            if (row[c].isEmpty())
                continue;
            ++l.textCells;
            l.sst.add(row[c]);
        }
        l.lastColumn = std::max<int>(l.lastColumn, int(row.size()));
    }
    l.lastRow = std::max(l.texts.rowCount(), book.textFormatRows);
    if (book.textFormatRows > 0)
        l.lastColumn = std::max(l.lastColumn, kTextFormatColumns);
    if (l.lastColumn == 0)
        l.lastRow = 0;

    // The sizes of the parts: the sheets' offsets stand in the globals before them.
    Stream globals;
    l.Globals(globals);
    l.globalsSize = globals.position();
    Stream first;
    l.DataSheet(first);
    l.firstSheetSize = first.position();
    Stream second;
    Layout::EmptySheet(second);
    l.size = l.globalsSize + l.firstSheetSize + second.position();
}

Biff8Workbook::~Biff8Workbook() = default;

qint64 Biff8Workbook::size() const {
    return std::max<qint64>(layout_->size, 4096);
}

void Biff8Workbook::write(const StreamOutput &out) const {
    Stream stream(&out);
    layout_->Globals(stream);
    layout_->DataSheet(stream);
    Layout::EmptySheet(stream);
    static const char zeros[4096] = {};
    if (stream.position() < 4096)
        stream.append(zeros, 4096 - stream.position());
    stream.flush();
}

int TextWidthUnits(QStringView text) {
    int units = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        }
        units += IsWide(c) ? 2 : 1;
    }
    return units;
}

} // namespace workbook
