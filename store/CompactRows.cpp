/*
 * Keeps each row as one record of 16-bit units inside large anonymous mappings. An append measures
 * its texts, gets room from reserve, which also notes the record's place in rows_, and then writes
 * header, lengths and characters. Reading turns that place back into a Row, a few pointers into
 * the record, so no text is copied. New records go into the last block, whose filled part used_
 * counts, and written records never move; views therefore hold until the blocks are unmapped.
 */
#include "CompactRows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

// A row's record: its number of texts (two units, low first), whether its lengths take two
// units each (one unit holds lengths up to 0xFFFF), the lengths, then the characters of every
// text one after the other.

namespace {

// 1 MiB a block: a few of them hold an upload file of 65,536 rows; a row too long for one gets
// a block of its own.
constexpr size_t kBlockUnits = size_t(1) << 19;
constexpr size_t kHeaderUnits = 3;

size_t pageRounded(size_t units) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t bytes = units * sizeof(char16_t);
    // Rounds up to whole pages: with pages of 4096 bytes, 600,000 units are 1,200,000 bytes, which
    // become 293 pages or 600,064 units.
    return (bytes + page - 1) / page * page / sizeof(char16_t);
}

char16_t *mapUnits(size_t units) {
    void *memory = ::mmap(nullptr, units * sizeof(char16_t), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char16_t *>(memory);
}

} // namespace

QStringView CompactRows::Row::value(qsizetype column) const {
    if (column < 0 || column >= count_)
        return {};
    const auto lengthAt = [this](qsizetype c) {
        // A wide length of 70,000 is stored as 4464 and 1, and read back as 4464 + 1 * 65,536.
        return wide_ ? qsizetype(lengths_[2 * c]) | (qsizetype(lengths_[2 * c + 1]) << 16)
                     : qsizetype(lengths_[c]);
    };
    qsizetype start = 0;
    // No offsets are stored, so the lengths before the column are added up on each call; views()
    // walks a whole row in one pass instead.
    for (qsizetype c = 0; c < column; ++c)
        start += lengthAt(c);
    return QStringView(chars_ + start, lengthAt(column));
}

qsizetype CompactRows::Row::views(QStringView *out, qsizetype max) const {
    const qsizetype count = std::min(max, count_);
    const char16_t *text = chars_;
    for (qsizetype c = 0; c < count; ++c) {
        const qsizetype length =
            wide_ ? qsizetype(lengths_[2 * c]) | (qsizetype(lengths_[2 * c + 1]) << 16)
                  : qsizetype(lengths_[c]);
        out[c] = QStringView(text, length);
        text += length;
    }
    return count;
}

RowList CompactRows::Row::toList() const {
    RowList texts;
    texts.reserve(count_);
    for (qsizetype c = 0; c < count_; ++c)
        texts.append(value(c).toString());
    return texts;
}

CompactRows::~CompactRows() {
    clear();
}

CompactRows::CompactRows(CompactRows &&other) noexcept
    : blocks_(std::move(other.blocks_)), used_(other.used_), rows_(std::move(other.rows_)) {
    // Emptied so that the destructor of `other` unmaps nothing and a later append to it starts a
    // new block.
    other.blocks_.clear();
    other.used_ = 0;
    other.rows_.clear();
}

CompactRows &CompactRows::operator=(CompactRows &&other) noexcept {
    if (this != &other) {
        clear();
        std::swap(blocks_, other.blocks_);
        std::swap(used_, other.used_);
        std::swap(rows_, other.rows_);
    }
    return *this;
}

// The caller keeps `row` within 0 to size() - 1; it is not checked here.
CompactRows::Row CompactRows::operator[](qsizetype row) const {
    Row out;
    const Place place = rows_[size_t(row)];
    const char16_t *record = blocks_[place.block].data + place.unit;
    out.count_ = qsizetype(record[0]) | (qsizetype(record[1]) << 16);
    out.wide_ = record[2] != 0;
    out.lengths_ = record + kHeaderUnits;
    // With three texts the characters start at unit 6 of a narrow record and at unit 9 of a wide
    // one.
    out.chars_ = out.lengths_ + (out.wide_ ? 2 : 1) * out.count_;
    return out;
}

void CompactRows::append(const RowList &texts) {
    std::vector<QStringView> views(texts.cbegin(), texts.cend());
    append(views.data(), qsizetype(views.size()));
}

void CompactRows::append(const QStringView *texts, qsizetype count) {
    // One text above 0xFFFF units makes every length of its row take two units.
    const bool wide =
        std::any_of(texts, texts + count, [](QStringView text) { return text.size() > 0xFFFF; });
    size_t chars = 0;
    for (qsizetype c = 0; c < count; ++c)
        chars += size_t(texts[c].size());
    char16_t *record = reserve(kHeaderUnits + (wide ? 2 : 1) * size_t(count) + chars);
    record[0] = char16_t(quint64(count) & 0xFFFF);
    record[1] = char16_t(quint64(count) >> 16);
    record[2] = wide ? 1 : 0;
    char16_t *length = record + kHeaderUnits;
    char16_t *out = length + (wide ? 2 : 1) * count;
    for (qsizetype c = 0; c < count; ++c) {
        const size_t size = size_t(texts[c].size());
        *length++ = char16_t(size & 0xFFFF);
        if (wide)
            *length++ = char16_t(size >> 16);
        if (size > 0) // a null text has no characters to copy from
            std::memcpy(out, texts[c].utf16(), size * sizeof(char16_t));
        out += size;
    }
}

char16_t *CompactRows::reserve(size_t units) {
    if (blocks_.empty() || blocks_.back().units - used_ < units) {
        const size_t size = pageRounded(std::max(units, kBlockUnits));
        // Room for the entry is made before the mapping, so that push_back cannot throw and lose a
        // block just mapped.
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({mapUnits(size), size});
        used_ = 0;
    }
    rows_.push_back({uint32_t(blocks_.size() - 1), uint32_t(used_)});
    char16_t *at = blocks_.back().data + used_;
    used_ += units;
    return at;
}

void CompactRows::clear() {
    for (const Block &block : blocks_)
        ::munmap(block.data, block.units * sizeof(char16_t));
    blocks_.clear();
    used_ = 0;
    rows_.clear();
    // clear() alone would keep the index's capacity, which bytes() counts.
    rows_.shrink_to_fit();
}

qint64 CompactRows::bytes() const {
    qint64 total = qint64(rows_.capacity() * sizeof(Place));
    for (const Block &block : blocks_)
        total += qint64(block.units * sizeof(char16_t));
    return total;
}
