#include "Biff8Reader.h"

#include "Biff8Records.h"
#include "NumberFormat.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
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

// The bodies of a record and the CONTINUE records after it, read as one run of bytes with the
// BIFF8 rule for strings: text split across a record boundary resumes with a fresh flags byte.
class ContinuedData {
public:
    void Add(const Record &r) {
        if (r.size > 0)
            segments_.push_back({r.data, r.size});
    }
    // Appends every CONTINUE record that follows.
    void AddContinues(RecordCursor &cursor) {
        Record r;
        while (cursor.PeekType() == kContinue && cursor.Next(r))
            Add(r);
    }
    bool AtEnd() {
        SkipExhausted();
        return seg_ >= segments_.size();
    }
    bool ok() const { return ok_; }

    uint8_t U8() {
        uint8_t b = 0;
        Bytes(&b, 1);
        return b;
    }
    uint16_t U16() {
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
            if (!SkipExhausted()) {
                ok_ = false;
                return;
            }
            const uint64_t take = std::min<uint64_t>(n, Available());
            off_ += take;
            n -= take;
        }
    }

    // An XLUnicodeRichExtendedString (or, with rich and ext flags clear, an XLUnicodeString).
    QString String() {
        const uint16_t cch = U16();
        const uint8_t flags = U8();
        uint16_t runs = 0;
        uint32_t extSize = 0;
        if (flags & 0x08)
            runs = U16();
        if (flags & 0x04)
            extSize = U32();
        QString text = Chars(cch, flags & 0x01);
        Skip(uint64_t(runs) * 4);
        Skip(extSize);
        return ok_ ? text : QString();
    }

private:
    struct Segment {
        const uint8_t *data;
        size_t size;
    };

    size_t Available() const { return segments_[seg_].size - off_; }
    // Moves past used-up segments; false when no bytes are left.
    bool SkipExhausted() {
        while (seg_ < segments_.size() && off_ >= segments_[seg_].size) {
            ++seg_;
            off_ = 0;
        }
        return seg_ < segments_.size();
    }
    void Bytes(uint8_t *out, size_t n) {
        while (n > 0 && ok_) {
            if (!SkipExhausted()) {
                ok_ = false;
                return;
            }
            const size_t take = std::min(n, Available());
            std::memcpy(out, segments_[seg_].data + off_, take);
            out += take;
            off_ += take;
            n -= take;
        }
    }
    QString Chars(uint16_t cch, bool highByte) {
        QString text;
        text.reserve(cch);
        size_t left = cch;
        bool first = true;
        while (left > 0 && ok_) {
            if (!first || Available0()) {
                // The characters go on in the next record, which starts with a flags byte.
                if (!SkipExhausted()) {
                    ok_ = false;
                    break;
                }
                highByte = segments_[seg_].data[off_] & 0x01;
                ++off_;
                if (!SkipExhausted()) {
                    ok_ = false;
                    break;
                }
            }
            first = false;
            const uint8_t *p = segments_[seg_].data + off_;
            const size_t avail = Available();
            if (highByte) {
                const size_t units = std::min(left, avail / 2);
                if (units == 0) {
                    ok_ = false; // half a UTF-16 unit
                    break;
                }
                for (size_t i = 0; i < units; ++i)
                    text.append(QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8))));
                off_ += units * 2;
                left -= units;
            } else {
                const size_t units = std::min(left, avail);
                for (size_t i = 0; i < units; ++i)
                    text.append(QChar(char16_t(p[i])));
                off_ += units;
                left -= units;
            }
        }
        return text;
    }
    // True when the current segment is used up, so the characters start in the next one.
    bool Available0() const { return seg_ < segments_.size() && off_ >= segments_[seg_].size; }

    std::vector<Segment> segments_;
    size_t seg_ = 0;
    size_t off_ = 0;
    bool ok_ = true;
};

struct BoundSheet {
    uint32_t offset;
    uint8_t type;
};

struct Globals {
    int activeTab = 0;
    bool sawWindow1 = false;
    std::unordered_map<int, QString> formats;
    std::vector<uint16_t> xfFormats;
    std::vector<BoundSheet> sheets;
    std::vector<QString> sst;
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
            ContinuedData d;
            d.Add(r);
            d.AddContinues(cursor);
            d.Skip(2);
            QString code = d.String();
            if (!d.ok())
                return false;
            g.formats[U16(r.data)] = std::move(code);
            break;
        }
        case kXf:
            if (r.size < 4)
                return false;
            g.xfFormats.push_back(U16(r.data + 2));
            break;
        case kBoundSheet:
            if (r.size < 6)
                return false;
            g.sheets.push_back({U32(r.data), r.data[5]});
            break;
        case kSst: {
            ContinuedData d;
            d.Add(r);
            d.AddContinues(cursor);
            d.Skip(4);
            const uint32_t unique = d.U32();
            if (!d.ok())
                return false;
            // The count may lie: read what is there, at most the count. Each string takes at
            // least three bytes, so a claimed count cannot make us loop past the data.
            for (uint32_t i = 0; i < unique && !d.AtEnd(); ++i) {
                g.sst.push_back(d.String());
                if (!d.ok())
                    return false;
            }
            break;
        }
        default:
            break;
        }
    }
    // A stream that ends without EOF after whole records is still taken; a cut record is not.
    return !cursor.truncated();
}

class SheetReader {
public:
    SheetReader(const Globals &g, SheetData &sheet) : g_(g), sheet_(sheet) {
        kinds_.reserve(g.xfFormats.size());
        for (uint16_t id : g.xfFormats) {
            const auto own = g.formats.find(id);
            kinds_.push_back(ClassifyFormat(
                id, own == g.formats.end() ? std::nullopt : std::optional<QString>(own->second)));
        }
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
    Cell NumberCell(uint16_t xf, double v) const {
        const NumberKind kind = xf < kinds_.size() ? kinds_[xf] : NumberKind::Plain;
        if (kind != NumberKind::Plain)
            return Cell{CellKind::Refused, 0, {}};
        return Cell{CellKind::Number, v, {}};
    }

    bool Cells(const Record &r, RecordCursor &cursor) {
        const uint8_t *p = r.data;
        switch (r.type) {
        case kLabelSst: {
            if (r.size < 10)
                return false;
            const uint32_t index = U32(p + 6);
            if (index >= g_.sst.size())
                return false;
            Put(p, Cell{CellKind::Text, 0, g_.sst[index]});
            return true;
        }
        case kLabel:
        case kRString: {
            if (r.size < 9)
                return false;
            ContinuedData d;
            d.Add(r);
            d.Skip(6);
            QString text = d.String(); // the runs of an RSTRING follow the text
            if (!d.ok())
                return false;
            Put(p, Cell{CellKind::Text, 0, std::move(text)});
            return true;
        }
        case kNumber:
            if (r.size < 14)
                return false;
            Put(p, NumberCell(U16(p + 4), F64(p + 6)));
            return true;
        case kRk:
            if (r.size < 10)
                return false;
            Put(p, NumberCell(U16(p + 4), RkValue(U32(p + 6))));
            return true;
        case kMulRk: {
            if (r.size < 12 || (r.size - 6) % 6 != 0)
                return false;
            const int count = (r.size - 6) / 6;
            const int row = U16(p), first = U16(p + 2);
            for (int i = 0; i < count; ++i) {
                const uint8_t *item = p + 4 + 6 * i;
                sheet_.Put(row + 1, first + i + 1, NumberCell(U16(item), RkValue(U32(item + 2))));
            }
            return true;
        }
        case kBlank:
            if (r.size < 6)
                return false;
            Put(p, Cell{});
            return true;
        case kMulBlank: {
            if (r.size < 8 || (r.size - 6) % 2 != 0)
                return false;
            const int count = (r.size - 6) / 2;
            const int row = U16(p), first = U16(p + 2);
            for (int i = 0; i < count; ++i)
                sheet_.Put(row + 1, first + i + 1, Cell{});
            return true;
        }
        case kBoolErr:
            if (r.size < 8)
                return false;
            Put(p, Cell{CellKind::Refused, 0, {}});
            return true;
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
        if (U16(value + 6) != 0xFFFF) {
            Put(p, NumberCell(U16(p + 4), F64(value)));
            return true;
        }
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
            ContinuedData d;
            d.Add(s);
            d.AddContinues(cursor);
            QString text = d.String();
            if (!d.ok())
                return false;
            Put(p, Cell{CellKind::Text, 0, std::move(text)});
            return true;
        }
        case 3:
            Put(p, Cell{CellKind::Text, 0, QString()});
            return true;
        default: // boolean or error result
            Put(p, Cell{CellKind::Refused, 0, {}});
            return true;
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

    void Put(const uint8_t *p, Cell cell) {
        sheet_.Put(U16(p) + 1, U16(p + 2) + 1, std::move(cell));
    }

    const Globals &g_;
    SheetData &sheet_;
    std::vector<NumberKind> kinds_;
};

} // namespace

bool ReadBiff8Workbook(const QByteArray &stream, SheetData &sheet) {
    Globals g;
    if (!ReadGlobals(stream, g) || g.sheets.empty())
        return false;
    const size_t active = size_t(g.activeTab) < g.sheets.size() ? size_t(g.activeTab) : 0;
    if (g.sheets[active].type != 0)
        return false; // a chart or macro sheet has no cells to read
    return SheetReader(g, sheet).Read(stream, g.sheets[active].offset);
}

} // namespace workbook
