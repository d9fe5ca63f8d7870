#include "Biff8Reader.h"

#include "Biff8Records.h"
#include "NumberFormat.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace workbook {

namespace {

using namespace biff;

uint16_t U16(const uint8_t *p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t *p) {
    return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16);
}
double F64(const uint8_t *p) {
    uint64_t bits = uint64_t(U32(p)) | (uint64_t(U32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double RkValue(uint32_t rk) {
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

struct Record {
    uint16_t type = 0;
    uint16_t size = 0;
    const uint8_t *data = nullptr;
    qsizetype offset = 0; // of the record header in the stream
};

// Steps through the records of the stream from a given offset.
class RecordCursor {
public:
    RecordCursor(const QByteArray &stream, qsizetype offset)
        : data_(reinterpret_cast<const uint8_t *>(stream.constData())), size_(stream.size()),
          pos_(offset) {}

    // False at the end of the stream; `truncated` tells whether a record was cut short.
    bool Next(Record &r) {
        if (pos_ < 0 || pos_ + 4 > size_) {
            truncated_ = pos_ != size_;
            return false;
        }
        r.type = U16(data_ + pos_);
        r.size = U16(data_ + pos_ + 2);
        if (pos_ + 4 + r.size > size_) {
            truncated_ = true;
            return false;
        }
        r.data = data_ + pos_ + 4;
        r.offset = pos_;
        pos_ += 4 + r.size;
        return true;
    }
    // The type of the next record, without moving; 0 at the end.
    uint16_t PeekType() const { return pos_ + 4 <= size_ ? U16(data_ + pos_) : 0; }
    bool truncated() const { return truncated_; }

private:
    const uint8_t *data_;
    qsizetype size_;
    qsizetype pos_;
    bool truncated_ = false;
};

// The body of a record and of the CONTINUE records after it, read as one run of bytes with
// the BIFF8 rule for strings: text split across a record boundary resumes with a fresh flags
// byte. The CONTINUE records are taken from the cursor one at a time, as the reading reaches
// them.
class ContinuedData {
public:
    // Without a cursor only the record's own body is read.
    ContinuedData(const Record &first, RecordCursor *continues)
        : data_(first.data), size_(first.size), cursor_(continues) {}

    bool AtEnd() { return !Available(); }
    bool ok() const { return ok_; }

    uint8_t U8() {
        if (off_ < size_)
            return data_[off_++];
        uint8_t b = 0;
        Bytes(&b, 1);
        return b;
    }
    uint16_t U16() {
        if (off_ + 2 <= size_) {
            off_ += 2;
            return workbook::U16(data_ + off_ - 2);
        }
        uint8_t b[2] = {};
        Bytes(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    uint32_t U32() {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return uint32_t(b[0] | (b[1] << 8) | (b[2] << 16)) | (uint32_t(b[3]) << 24);
    }
    void Skip(uint64_t n) {
        while (n > 0 && ok_) {
            if (!Available()) {
                ok_ = false;
                return;
            }
            const uint64_t take = std::min<uint64_t>(n, size_ - off_);
            off_ += size_t(take);
            n -= take;
        }
    }

    // An XLUnicodeRichExtendedString (or, with rich and ext flags clear, an XLUnicodeString).
    QString String() {
        QString text;
        ReadString(&text);
        return ok_ ? text : QString();
    }
    void SkipString() { ReadString(nullptr); }

private:
    // True when bytes are left, moving on to the next CONTINUE record when this one is used up.
    bool Available() {
        while (off_ >= size_)
            if (!NextRecord())
                return false;
        return true;
    }
    bool NextRecord() {
        Record r;
        if (!cursor_ || cursor_->PeekType() != kContinue || !cursor_->Next(r))
            return false;
        data_ = r.data;
        size_ = r.size;
        off_ = 0;
        return true;
    }
    void Bytes(uint8_t *out, size_t n) {
        while (n > 0 && ok_) {
            if (!Available()) {
                ok_ = false;
                return;
            }
            const size_t take = std::min(n, size_ - off_);
            std::memcpy(out, data_ + off_, take);
            out += take;
            off_ += take;
            n -= take;
        }
    }
    void ReadString(QString *text) {
        const uint16_t cch = U16();
        const uint8_t flags = U8();
        uint16_t runs = 0;
        uint32_t extSize = 0;
        if (flags & 0x08)
            runs = U16();
        if (flags & 0x04)
            extSize = U32();
        if (!ok_)
            return;
        Chars(cch, flags & 0x01, text);
        Skip(uint64_t(runs) * 4);
        Skip(extSize);
    }
    // The characters of a string, appended to `text` when it is given.
    void Chars(uint16_t cch, bool highByte, QString *text) {
        if (text)
            text->reserve(cch);
        size_t left = cch;
        while (left > 0 && ok_) {
            if (off_ >= size_) {
                // The characters go on in the next record, which starts with a flags byte.
                if (!NextRecord()) {
                    ok_ = false;
                    break;
                }
                if (size_ > 0)
                    highByte = data_[off_++] & 0x01;
                continue;
            }
            const uint8_t *p = data_ + off_;
            const size_t avail = size_ - off_;
            if (highByte) {
                const size_t units = std::min(left, avail / 2);
                if (text)
                    for (size_t i = 0; i < units; ++i)
                        text->append(QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8))));
                off_ += units * 2;
                left -= units;
                // A UTF-16 unit cut in two by a record boundary: no writer that Excel reads
                // does this, and no reading of it is sure to give the text written.
                if (left > 0 && off_ < size_) {
                    ok_ = false;
                    break;
                }
            } else {
                const size_t units = std::min(left, avail);
                if (text)
                    for (size_t i = 0; i < units; ++i)
                        text->append(QChar(char16_t(p[i])));
                off_ += units;
                left -= units;
            }
        }
    }

    const uint8_t *data_;
    size_t size_;
    size_t off_ = 0;
    RecordCursor *cursor_;
    bool ok_ = true;
};

struct BoundSheet {
    uint32_t offset;
    uint8_t type;
};

// Cells name their format by a 16-bit index, and sheets are chosen by a 16-bit tab number:
// formats and sheets past these are never used.
constexpr size_t kMaxUsable = 0x10000;

struct Globals {
    int activeTab = 0;
    bool sawWindow1 = false;
    FormatTable formats;
    std::vector<uint16_t> xfFormats;
    std::vector<BoundSheet> sheets;
    // Where the string table starts, or -1 without one.
    qsizetype sstOffset = -1;
};

bool IsBiff8Bof(const Record &r, uint16_t type) {
    return r.type == kBof && r.size >= 4 && U16(r.data) == kBiff8Version && U16(r.data + 2) == type;
}

bool ReadGlobals(const QByteArray &stream, Globals &g) {
    RecordCursor cursor(stream, 0);
    Record r;
    if (!cursor.Next(r) || !IsBiff8Bof(r, kBofGlobals))
        return false;
    while (cursor.Next(r)) {
        switch (r.type) {
        case kEof:
            return true;
        case kFilePass:
            return false;
        case kWindow1:
            if (r.size < 18)
                return false;
            if (!g.sawWindow1)
                g.activeTab = U16(r.data + 10);
            g.sawWindow1 = true;
            break;
        case kFormat: {
            if (r.size < 2)
                return false;
            ContinuedData d(r, &cursor);
            d.Skip(2);
            const QString code = d.String();
            if (!d.ok() || !g.formats.Define(U16(r.data), code))
                return false;
            break;
        }
        case kXf:
            if (r.size < 4)
                return false;
            if (g.xfFormats.size() < kMaxUsable)
                g.xfFormats.push_back(U16(r.data + 2));
            break;
        case kBoundSheet:
            if (r.size < 6)
                return false;
            if (g.sheets.size() < kMaxUsable)
                g.sheets.push_back({U32(r.data), r.data[5]});
            break;
        case kSst:
            // Read once the sheet tells which strings it needs.
            if (g.sstOffset < 0)
                g.sstOffset = r.offset;
            break;
        default:
            break;
        }
    }
    // A stream that ends without EOF after whole records is still taken; a cut record is not.
    return !cursor.truncated();
}

class SheetReader {
public:
    SheetReader(const Globals &g, SheetData &sheet) : sheet_(sheet) {
        kinds_.reserve(g.xfFormats.size());
        for (uint16_t id : g.xfFormats)
            kinds_.push_back(g.formats.KindOf(id));
    }

    bool Read(const QByteArray &stream, uint32_t offset) {
        if (offset >= uint64_t(stream.size()))
            return false;
        RecordCursor cursor(stream, offset);
        Record r;
        if (!cursor.Next(r) || !IsBiff8Bof(r, kBofWorksheet))
            return false;
        int nested = 0;
        while (cursor.Next(r)) {
            if (r.type == kBof) {
                ++nested; // an embedded substream, such as a chart on the sheet
                continue;
            }
            if (r.type == kEof) {
                if (nested == 0)
                    return true;
                --nested;
                continue;
            }
            if (nested > 0)
                continue;
            if (!Cells(r, cursor))
                return false;
        }
        return !cursor.truncated();
    }

private:
    bool PutNumber(int row, int column, uint16_t xf, double v) {
        const NumberKind kind = xf < kinds_.size() ? kinds_[xf] : NumberKind::Plain;
        if (kind != NumberKind::Plain)
            return sheet_.PutRefused(row, column);
        return sheet_.PutNumber(row, column, v);
    }
    static int RowOf(const uint8_t *p) { return U16(p) + 1; }
    static int ColumnOf(const uint8_t *p) { return U16(p + 2) + 1; }

    bool Cells(const Record &r, RecordCursor &cursor) {
        const uint8_t *p = r.data;
        switch (r.type) {
        case kLabelSst:
            if (r.size < 10)
                return false;
            return sheet_.PutShared(RowOf(p), ColumnOf(p), U32(p + 6));
        case kLabel:
        case kRString: {
            if (r.size < 9)
                return false;
            if (ColumnOf(p) > sheet_.keptColumns)
                return sheet_.PutEmpty(RowOf(p), ColumnOf(p)); // for the used range only
            ContinuedData d(r, nullptr);
            d.Skip(6);
            QString text = d.String(); // the runs of an RSTRING follow the text
            if (!d.ok())
                return false;
            return sheet_.PutText(RowOf(p), ColumnOf(p), std::move(text));
        }
        case kNumber:
            if (r.size < 14)
                return false;
            return PutNumber(RowOf(p), ColumnOf(p), U16(p + 4), F64(p + 6));
        case kRk:
            if (r.size < 10)
                return false;
            return PutNumber(RowOf(p), ColumnOf(p), U16(p + 4), RkValue(U32(p + 6)));
        case kMulRk: {
            if (r.size < 12 || (r.size - 6) % 6 != 0)
                return false;
            const int count = (r.size - 6) / 6;
            const int row = RowOf(p), first = ColumnOf(p);
            for (int i = 0; i < count; ++i) {
                const uint8_t *item = p + 4 + 6 * i;
                if (!PutNumber(row, first + i, U16(item), RkValue(U32(item + 2))))
                    return false;
            }
            return true;
        }
        case kBlank:
            if (r.size < 6)
                return false;
            return sheet_.PutEmpty(RowOf(p), ColumnOf(p));
        case kMulBlank: {
            if (r.size < 8 || (r.size - 6) % 2 != 0)
                return false;
            const int count = (r.size - 6) / 2;
            const int row = RowOf(p), first = ColumnOf(p);
            for (int i = 0; i < count; ++i)
                if (!sheet_.PutEmpty(row, first + i))
                    return false;
            return true;
        }
        case kBoolErr:
            if (r.size < 8)
                return false;
            return sheet_.PutRefused(RowOf(p), ColumnOf(p));
        case kFormula:
            if (r.size < 20)
                return false;
            return Formula(r, cursor);
        default:
            return true;
        }
    }

    bool Formula(const Record &r, RecordCursor &cursor) {
        const uint8_t *p = r.data;
        const uint8_t *value = p + 6;
        const int row = RowOf(p), column = ColumnOf(p);
        if (U16(value + 6) != 0xFFFF)
            return PutNumber(row, column, U16(p + 4), F64(value));
        switch (value[0]) {
        case 0: {
            // A text result: the text follows in a STRING record, after any shared or array
            // formula records.
            Record s;
            while (cursor.PeekType() != 0 && cursor.PeekType() != kString &&
                   cursor.PeekType() != kEof && !IsCellRecord(cursor.PeekType()))
                if (!cursor.Next(s))
                    return false;
            if (cursor.PeekType() != kString || !cursor.Next(s))
                return false;
            ContinuedData d(s, &cursor);
            QString text = d.String();
            if (!d.ok())
                return false;
            return sheet_.PutText(row, column, std::move(text));
        }
        case 3:
            return sheet_.PutText(row, column, QString());
        default: // boolean or error result
            return sheet_.PutRefused(row, column);
        }
    }

    static bool IsCellRecord(uint16_t type) {
        switch (type) {
        case kLabelSst:
        case kLabel:
        case kRString:
        case kNumber:
        case kRk:
        case kMulRk:
        case kBlank:
        case kMulBlank:
        case kBoolErr:
        case kFormula:
            return true;
        default:
            return false;
        }
    }

    SheetData &sheet_;
    std::vector<NumberKind> kinds_;
};

} // namespace

// Gives the sheet the texts of the shared strings its cells refer to. The whole table is
// walked, so that a malformed one refuses the file whether or not a read cell uses it.
bool ResolveSharedStrings(const QByteArray &stream, const Globals &g, SheetData &sheet) {
    const std::vector<uint32_t> indexes = sheet.SharedIndexes();
    if (g.sstOffset < 0)
        return indexes.empty();
    RecordCursor cursor(stream, g.sstOffset);
    Record r;
    if (!cursor.Next(r))
        return false;
    ContinuedData d(r, &cursor);
    d.Skip(4);
    const uint32_t unique = d.U32();
    if (!d.ok())
        return false;
    // The count may lie: read what is there, at most the count. Each string takes at least
    // three bytes, so a claimed count cannot make us loop past the data.
    size_t next = 0;
    for (uint32_t i = 0; i < unique && !d.AtEnd(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            QString text = d.String();
            if (!d.ok() || !sheet.AddSharedText(std::move(text)))
                return false;
            ++next;
        } else {
            d.SkipString();
            if (!d.ok())
                return false;
        }
    }
    return sheet.ResolveShared(indexes);
}

bool ReadBiff8Workbook(const QByteArray &stream, SheetData &sheet) {
    Globals g;
    if (!ReadGlobals(stream, g) || g.sheets.empty())
        return false;
    const size_t active = size_t(g.activeTab) < g.sheets.size() ? size_t(g.activeTab) : 0;
    if (g.sheets[active].type != 0)
        return false; // a chart or macro sheet has no cells to read
    return SheetReader(g, sheet).Read(stream, g.sheets[active].offset) &&
           ResolveSharedStrings(stream, g, sheet);
}

} // namespace workbook
