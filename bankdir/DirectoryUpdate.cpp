#include "DirectoryUpdate.h"

#include "KeptCopies.h"
#include "LocalStore.h"
#include "NumberChecks.h"
#include "Statements.h"
#include "TextConversion.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Bytes read from the source at a time.
constexpr qint64 kReadChunk = 64 * 1024;
// The progress is told after this many lines.
constexpr int kLinesPerProgress = 256;
// A batch is committed early when its lines' fields hold this many bytes of UTF-8 text, so that a
// file of long lines keeps the batch small.
constexpr qsizetype kMaxPendingBytes = 4 * 1024 * 1024;
// The page cache of the update's transactions: a batch changes pages all over the directory's
// table and its index, and the pages that do not fit the cache are written out and read back
// before the commit (the default cache of 2 MiB makes that some 6 reads and writes of a page per
// line). Three times the default halves them, well within the update's memory.
constexpr int kPageCacheKiB = 6 * 1024;
// The most UTF-8 bytes that the fields of one line give: a byte of the file gives at most a
// character of three (CP936) and the line is never longer than the limit.
constexpr qsizetype kMaxLineBytes = 4 * DirectoryLineLimit;

// Reads the directory file line by line. A line's content ends at its first CR; it is never held
// beyond DirectoryLineLimit + 1 bytes, whatever the file holds.
class LineReader {
public:
    enum class Result { Line, End, TooLong, ReadFailed };

    explicit LineReader(QIODevice &source) : source_(source) {}

    // Looks at the start of the file: the UTF-8 byte-order mark makes it UTF-8 (the mark is
    // skipped). Returns false when the source cannot be read.
    bool start() {
        while (buffer_.size() < 3 && !atEnd_) {
            if (!fill())
                return false;
        }
        if (buffer_.startsWith("\xEF\xBB\xBF")) {
            utf8_ = true;
            pos_ = 3;
        }
        return true;
    }

    bool utf8() const { return utf8_; }
    // The number of the line that next() last gave (1-based).
    qint64 lineNumber() const { return number_; }
    // The bytes of the lines given so far (the mark included).
    qint64 bytesDone() const { return read_ - (buffer_.size() - pos_); }

    // The next line's content, after the CR cut and before the spaces are removed.
    Result next(QByteArray &line) {
        line.resize(0); // keeps the buffer for the next line
        bool cut = false;
        bool any = false; // a byte of this line was seen (a last line without LF)
        while (true) {
            if (pos_ == buffer_.size()) {
                buffer_.clear();
                pos_ = 0;
                if (!atEnd_ && !fill()) {
                    ++number_;
                    return Result::ReadFailed;
                }
                if (buffer_.isEmpty()) {
                    if (!any)
                        return Result::End;
                    ++number_;
                    return Result::Line;
                }
            }
            any = true;
            const char *begin = buffer_.constData() + pos_;
            const qsizetype left = buffer_.size() - pos_;
            const auto *lf = static_cast<const char *>(std::memchr(begin, '\n', left));
            const qsizetype segment = lf ? lf - begin : left;
            if (!cut) {
                const auto *cr = static_cast<const char *>(std::memchr(begin, '\r', segment));
                const qsizetype keep = cr ? cr - begin : segment;
                // Never hold more than one byte beyond the limit.
                line.append(begin, std::min<qsizetype>(keep, DirectoryLineLimit + 1 - line.size()));
                cut = cr != nullptr;
                if (line.size() > DirectoryLineLimit) {
                    ++number_;
                    return Result::TooLong;
                }
            }
            if (lf) {
                pos_ += segment + 1;
                ++number_;
                return Result::Line;
            }
            pos_ = buffer_.size();
        }
    }

private:
    // Appends the next chunk; false when the read failed. An empty read means the end.
    bool fill() {
        const qsizetype old = buffer_.size();
        buffer_.resize(old + kReadChunk);
        const qint64 got = source_.read(buffer_.data() + old, kReadChunk);
        if (got < 0) {
            buffer_.resize(old);
            return false;
        }
        buffer_.resize(old + got);
        read_ += got;
        if (got == 0)
            atEnd_ = true;
        return true;
    }

    QIODevice &source_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool utf8_ = false;
    qint64 number_ = 0;
    qint64 read_ = 0;
};

// Strict decoding of the directory file's text into the UTF-8 that the store binds: a byte
// sequence that is not valid in the file's encoding, or a zero byte (no text file holds one; a
// UTF-16 file is full of them), is refused instead of being replaced, so that no garbled bank name
// is stored. The text is what the program's wide text gives in the store: UTF-8 is kept as it is
// (a U+FEFF that starts a field included), CP936 is converted by iconv.
//
// The encoding: UTF-8 when the file begins with the byte-order mark. Otherwise the first line
// that holds a byte beyond ASCII decides (the lines before it read the same in both): UTF-8 when
// that line is valid UTF-8, else CP936 (GBK). Text in GBK with Chinese characters is practically
// never valid UTF-8 (its lead and trail bytes do not fall into UTF-8's patterns beyond a
// character or two), while UTF-8 text is always; so a file saved as UTF-8 without the mark by a
// modern editor is read as UTF-8, and a GBK file as GBK. A later line that is not valid in the
// encoding decided stops the update there, as any line with bytes that cannot be read does.
class FieldDecoder {
public:
    enum class Encoding { Undecided, Utf8, Cp936 };

    explicit FieldDecoder(bool utf8) : encoding_(utf8 ? Encoding::Utf8 : Encoding::Undecided) {}
    ~FieldDecoder() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    FieldDecoder(const FieldDecoder &) = delete;
    FieldDecoder &operator=(const FieldDecoder &) = delete;

    // Decides the encoding by a line (after the CR cut) while it is undecided: see above.
    void decideBy(QByteArrayView line) {
        if (encoding_ != Encoding::Undecided || isAscii(line))
            return;
        encoding_ = validUtf8(line) ? Encoding::Utf8 : Encoding::Cp936;
    }

    // Appends the text of `bytes` to `utf8`; false, with nothing appended, when the bytes are not
    // valid text.
    bool decode(QByteArrayView bytes, QByteArray &utf8) {
        if (bytes.isEmpty())
            return true;
        if (std::memchr(bytes.data(), '\0', bytes.size()))
            return false;
        // ASCII is the same text in both encodings (numbers, codes): no conversion needed.
        if (isAscii(bytes)) {
            utf8.append(bytes);
            return true;
        }
        switch (encoding_) {
        case Encoding::Utf8:
            if (!validUtf8(bytes))
                return false;
            utf8.append(bytes); // as it is: a U+FEFF that starts a field stays
            return true;
        case Encoding::Undecided: // ASCII only so far: read alike in both
        case Encoding::Cp936:
            return decodeCp936(bytes, utf8);
        }
        return false;
    }

private:
    static bool isAscii(QByteArrayView bytes) {
        unsigned char any = 0;
        for (const char c : bytes)
            any |= static_cast<unsigned char>(c);
        return any < 0x80;
    }

    bool decodeCp936(QByteArrayView bytes, QByteArray &utf8) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            // The ANSI code page of the program is CP936, as in TextConversion.
            cd_ = iconv_open("UTF-8", "CP936");
            if (cd_ == reinterpret_cast<iconv_t>(-1))
                throw ConversionError(kConversionFailedText);
        }
        // One CP936 byte or byte pair gives one character of at most three UTF-8 bytes; room for
        // four per byte is plenty.
        const qsizetype old = utf8.size();
        const size_t room = static_cast<size_t>(bytes.size()) * 4;
        utf8.resize(old + static_cast<qsizetype>(room));
        char *in = const_cast<char *>(bytes.data());
        size_t inLeft = static_cast<size_t>(bytes.size());
        char *out = utf8.data() + old;
        size_t outLeft = room;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            iconv(cd_, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) {
            utf8.resize(old);
            return false;
        }
        utf8.resize(old + static_cast<qsizetype>(room - outLeft));
        return true;
    }

    // Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF, no sequence
    // cut short.
    static bool validUtf8(QByteArrayView bytes) {
        const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
        const qsizetype n = bytes.size();
        for (qsizetype i = 0; i < n;) {
            const unsigned char c = s[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            int length;
            char32_t code;
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
                code = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                code = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                code = c & 0x07;
            } else {
                return false;
            }
            if (n - i < length)
                return false;
            for (int k = 1; k < length; ++k) {
                if ((s[i + k] & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (s[i + k] & 0x3F);
            }
            if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
                return false;
            if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
                return false;
            i += length;
        }
        return true;
    }

    Encoding encoding_;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Removes the spaces (byte 32 only) at both ends, in place.
void trimSpaces(QByteArray &line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin] == ' ')
        ++begin;
    while (end > begin && line[end - 1] == ' ')
        --end;
    line.truncate(end);
    line.remove(0, begin);
}

// The five fields of one bank as UTF-8 text: BANKNO, BANKTYPE, CITYCODE, BANKNAME, SIT.
using BankFields = std::array<QByteArrayView, 5>;

// The fields of a line, one after the other in one buffer (kept for the next line).
struct LineFields {
    QByteArray text;
    std::array<quint16, 5> sizes{};
    static_assert(kMaxLineBytes <= 0xFFFF);

    BankFields fields() const { return fieldsAt(text, 0, sizes); }

    // The fields whose text starts at `offset` of `text`.
    static BankFields fieldsAt(const QByteArray &text, qsizetype offset,
                               const std::array<quint16, 5> &sizes) {
        BankFields fields;
        for (size_t k = 0; k < fields.size(); ++k) {
            fields[k] = QByteArrayView(text.constData() + offset, sizes[k]);
            offset += sizes[k];
        }
        return fields;
    }
};

// Splits a line at every comma into its fields; every piece is decoded, also those after the
// fifth, so that a line with invalid bytes anywhere is refused. False when a piece is not valid
// text.
bool splitLine(QByteArrayView line, FieldDecoder &decoder, LineFields &out, QByteArray &ignored) {
    out.text.resize(0);
    out.sizes = {};
    for (size_t number = 0;; ++number) {
        const qsizetype comma = line.indexOf(',');
        const QByteArrayView piece = comma < 0 ? line : line.first(comma);
        if (number < out.sizes.size()) {
            const qsizetype before = out.text.size();
            if (!decoder.decode(piece, out.text))
                return false;
            out.sizes[number] = static_cast<quint16>(out.text.size() - before);
        } else {
            ignored.resize(0);
            if (!decoder.decode(piece, ignored))
                return false;
        }
        if (comma < 0)
            return true;
        line = line.sliced(comma + 1);
    }
}

// BankNumberFails (NumberChecks.h) of a bank number in UTF-8: only a text of twelve bytes can be
// twelve ASCII digits, and a byte beyond ASCII, widened as it is, is no digit either.
bool bankNumberFails(QByteArrayView bankNo) {
    constexpr qsizetype kDigits = 12;
    if (bankNo.size() != kDigits)
        return !bankNo.isEmpty();
    std::array<char16_t, kDigits> wide;
    for (qsizetype i = 0; i < kDigits; ++i)
        wide[size_t(i)] = static_cast<unsigned char>(bankNo[i]);
    return BankNumberFails(QStringView(wide.data(), kDigits));
}

// UpsertBank of the fields in UTF-8.
int upsertBank(const BankFields &bank, bool *added) {
    bool looked = false;
    const bool exists =
        StoreHoldsUtf8(Sql::UnionPayBankInf::SelectByBankNo, std::span(bank.data(), 1), &looked);
    // A lookup that failed says nothing: adding the bank could store it twice.
    if (!looked)
        return -1;
    // The statements bind by the five-value layout of SalaryExpenseFile: keys 0 to 4 to the
    // parameters 1 to 5.
    const auto &[bankNo, bankType, cityCode, bankName, sit] = bank;
    const int result = exists ? ExecWriteUtf8(Sql::UnionPayBankInf::Update, WriteOp::Modify,
                                              TableKind::SalaryExpenseFile,
                                              BankFields{bankType, cityCode, bankName, sit, bankNo})
                              : ExecWriteUtf8(Sql::UnionPayBankInf::Insert, WriteOp::Add,
                                              TableKind::SalaryExpenseFile, bank);
    if (added)
        *added = !exists;
    return result;
}

class Updater {
public:
    explicit Updater(const DirectoryUpdateOptions &options)
        : progress_(options.progress), linesPerCommit_(std::max(1, options.linesPerCommit)) {
        // Room for a whole batch at once: the pages are taken only as the lines fill them.
        pending_.reserve(std::min(linesPerCommit_, kDirectoryLinesPerCommit));
        pendingText_.reserve(kMaxPendingBytes + kMaxLineBytes);
    }

    DirectoryUpdateOutcome run(QIODevice &source) {
        // A wait for another program's lock asks the progress too, so a cancel ends the wait.
        const StoreWaitWatch watch([this] { return keepGoing(); });
        total_ = source.isSequential() ? 0 : std::max<qint64>(0, source.size() - source.pos());
        LineReader reader(source);
        if (!reader.start())
            return finish(1, DirectoryStop::ReadFailed);
        FieldDecoder decoder(reader.utf8());
        QByteArray line;
        int untilProgress = 0;
        while (true) {
            const LineReader::Result result = reader.next(line);
            if (result == LineReader::Result::End)
                break;
            const qint64 number = reader.lineNumber();
            bytesDone_ = reader.bytesDone();
            if (progress_ && untilProgress-- == 0) {
                untilProgress = kLinesPerProgress - 1;
                if (!keepGoing())
                    return finish(number, DirectoryStop::Cancelled);
            }
            if (result == LineReader::Result::TooLong)
                return finish(number, DirectoryStop::LineTooLong);
            if (result == LineReader::Result::ReadFailed)
                return finish(number, DirectoryStop::ReadFailed);
            trimSpaces(line);
            if (line.isEmpty())
                continue;
            decoder.decideBy(line);
            if (!splitLine(line, decoder, line_, ignored_))
                return finish(number, DirectoryStop::InvalidBytes);
            if (!write(number))
                return finish(0, DirectoryStop::None);
        }
        return finish(0, DirectoryStop::None);
    }

private:
    // A line written since the last commit: its fields' text is in pendingText_ at `offset`.
    struct PendingLine {
        qint64 number;
        qsizetype offset;
        std::array<quint16, 5> sizes;
    };

    // Stores what is pending and ends the update; `why` at line `number` unless the update had
    // to stop earlier.
    DirectoryUpdateOutcome finish(qint64 number, DirectoryStop why) {
        commitPending();
        scope_.reset();
        if (why != DirectoryStop::None)
            stop(number, why);
        return outcome_;
    }

    // Records the line that stops the update, unless an earlier one already did. Returns false.
    bool stop(qint64 number, DirectoryStop why) {
        if (!outcome_.stopped()) {
            outcome_.stop = why;
            outcome_.stopLine = number;
            if (why == DirectoryStop::NotWritten)
                outcome_.failure = LastStoreFailure();
        }
        return false;
    }

    // A transaction of the update. Until one has been committed, each also keeps the directory as
    // it was before the update (KeptCopies.h), so the copy is stored with the first lines stored.
    std::unique_ptr<StoreTransaction> begin() {
        auto transaction = copyKept_ ? std::make_unique<StoreTransaction>()
                                     : std::make_unique<StoreTransaction>(WithKeptCopies{});
        transaction->setPageCache(kPageCacheKiB);
        if (!copyKept_ && transaction->isOpen() &&
            !KeepTable(KeptTable::UnionPayBankInf, KeptStep::DirectoryUpdate))
            transaction->rollback();
        return transaction;
    }

    // Asks the progress whether to go on; once cancelled, stays cancelled.
    bool keepGoing() {
        if (!cancelled_ && progress_ && !progress_(bytesDone_, total_))
            cancelled_ = true;
        return !cancelled_;
    }

    // Why the store refused the last write: a cancel taken during a wait, another program's
    // lock, or a fault of the store or of the line.
    DirectoryStop whyNotWritten() const {
        if (cancelled_)
            return DirectoryStop::Cancelled;
        if (LastStoreFailureWasBusy())
            return DirectoryStop::Busy;
        return DirectoryStop::NotWritten;
    }

    // The first line of the batch that is not committed, else `number`.
    qint64 firstUnstored(qint64 number) const {
        return pending_.isEmpty() ? number : pending_.front().number;
    }

    // A busy store or a cancel: what is committed stays, the batch is rolled back, and the
    // update stops at the batch's first line.
    bool stopBatch(qint64 number, DirectoryStop why) {
        scope_.reset();
        const qint64 first = firstUnstored(number);
        clearPending();
        return stop(first, why);
    }

    // Writes the line just read (line_) into the current batch. False when the update stops.
    bool write(qint64 number) {
        if (!scope_ || !scope_->isOpen()) {
            scope_ = begin();
            if (!scope_->isOpen()) {
                const DirectoryStop why = whyNotWritten();
                scope_.reset();
                return stop(number, why);
            }
        }
        bool added = false;
        if (upsertBank(line_.fields(), &added) == 0) {
            pending_.append({number, pendingText_.size(), line_.sizes});
            pendingText_.append(line_.text);
            ++(added ? pendingAdded_ : pendingUpdated_);
            if (pending_.size() >= linesPerCommit_ || pendingText_.size() >= kMaxPendingBytes)
                return commitPending();
            return true;
        }
        if (const DirectoryStop why = whyNotWritten(); why != DirectoryStop::NotWritten)
            return stopBatch(number, why);
        // The line was not written. SQLite undid that one statement only, unless it gave up the
        // whole transaction: then the batch's earlier lines are written again.
        bool before;
        if (scope_->failed()) {
            scope_.reset();
            before = rewritePending();
        } else {
            before = commitPending();
        }
        if (!before)
            return false;
        // The lines before it are stored: the line is tried once more on its own, so that a
        // failure that came of the batch (its journal on a nearly full disk) is not blamed on it.
        scope_.reset();
        const PendingLine line{number, 0, line_.sizes};
        switch (writeTogether(line_.text, std::span(&line, 1))) {
        case Rewrite::Written:
            return true;
        case Rewrite::Failed:
            return stop(number, DirectoryStop::NotWritten);
        case Rewrite::Busy:
            return stop(number, DirectoryStop::Busy);
        case Rewrite::Cancelled:
            return stop(number, DirectoryStop::Cancelled);
        }
        return false;
    }

    // Commits the current batch. When the commit fails, the batch is written again, unless the
    // store was busy or the update was cancelled during the wait.
    bool commitPending() {
        if (pending_.isEmpty())
            return true;
        // The transaction that keeps the copy of the directory has the file of kept copies
        // attached, and SQLite commits every later transaction on that connection over both files
        // (with a super-journal and its syncs), whether it writes the copy or not: once the copy
        // is committed, the next batch begins on a connection of its own.
        if (scope_ && scope_->commit(/*beginAgain=*/copyKept_)) {
            copyKept_ = true;
            outcome_.added += pendingAdded_;
            outcome_.updated += pendingUpdated_;
            for (const PendingLine &line : std::as_const(pending_))
                noteStored(pendingText_, line);
            clearPending();
            return true;
        }
        if (const DirectoryStop why = whyNotWritten(); why != DirectoryStop::NotWritten)
            return stopBatch(0, why);
        scope_.reset();
        return rewritePending();
    }

    // The pending lines were rolled back: writes them again, all in one new transaction. When
    // that fails too, the first line that cannot be written is searched by halves: the first
    // half is written again in one transaction, and on success the second half, each half that
    // fails being halved in turn. That line stops the update and the lines before it are stored,
    // as if every line had been written alone, in some 2 log2(n) transactions instead of n. A
    // busy store stops the search at once: it is no fault of a line.
    bool rewritePending() {
        const QList<PendingLine> lines = std::exchange(pending_, {});
        const QByteArray text = std::exchange(pendingText_, {});
        clearPending();
        return rewrite(text, std::span(lines.constData(), size_t(lines.size())));
    }

    bool rewrite(const QByteArray &text, std::span<const PendingLine> lines) {
        if (lines.empty())
            return true;
        switch (writeTogether(text, lines)) {
        case Rewrite::Written:
            return true;
        case Rewrite::Cancelled:
            return stop(lines.front().number, DirectoryStop::Cancelled);
        case Rewrite::Busy:
            return stop(lines.front().number, DirectoryStop::Busy);
        case Rewrite::Failed:
            break;
        }
        if (lines.size() == 1)
            return stop(lines.front().number, DirectoryStop::NotWritten);
        const size_t half = lines.size() / 2;
        return rewrite(text, lines.first(half)) && rewrite(text, lines.subspan(half));
    }

    enum class Rewrite { Written, Failed, Busy, Cancelled };

    // Writes the lines (their fields' text in `text`) in one transaction. The progress is told as
    // the lines go, so that its dialog stays alive; a cancel rolls the lines back.
    Rewrite writeTogether(const QByteArray &text, std::span<const PendingLine> lines) {
        const std::unique_ptr<StoreTransaction> again = begin();
        qint64 added = 0;
        qint64 updated = 0;
        bool written = again->isOpen();
        for (size_t i = 0; written && i < lines.size(); ++i) {
            if (progress_ && i % kLinesPerProgress == 0 && !keepGoing())
                return Rewrite::Cancelled;
            bool isNew = false;
            written = upsertBank(LineFields::fieldsAt(text, lines[i].offset, lines[i].sizes),
                                 &isNew) == 0;
            ++(isNew ? added : updated);
        }
        if (!written || !again->commit()) {
            switch (whyNotWritten()) {
            case DirectoryStop::Cancelled:
                return Rewrite::Cancelled;
            case DirectoryStop::Busy:
                return Rewrite::Busy;
            default:
                return Rewrite::Failed;
            }
        }
        copyKept_ = true;
        outcome_.added += added;
        outcome_.updated += updated;
        for (const PendingLine &line : lines)
            noteStored(text, line);
        return Rewrite::Written;
    }

    // A line is on disk: counted when its bank number fails its check.
    void noteStored(const QByteArray &text, const PendingLine &line) {
        if (!bankNumberFails(QByteArrayView(text.constData() + line.offset, line.sizes[0])))
            return;
        ++outcome_.checkFailed;
        if (outcome_.checkFailedLines.size() < kRowNumbersShown)
            outcome_.checkFailedLines.append(line.number);
    }

    void clearPending() {
        pending_.clear();       // keeps its room
        pendingText_.resize(0); // likewise
        pendingAdded_ = 0;
        pendingUpdated_ = 0;
    }

    DirectoryProgress progress_;
    bool cancelled_ = false;
    bool copyKept_ = false; // a transaction with the copy of the directory was committed
    qint64 total_ = 0;      // bytes of the file to read, 0 when unknown
    qint64 bytesDone_ = 0;  // bytes of the file read so far
    int linesPerCommit_;
    std::unique_ptr<StoreTransaction> scope_;
    // The line just read, and the pieces after its fifth field (decoded only to check them).
    LineFields line_;
    QByteArray ignored_;
    // The lines written since the last commit, and their fields' text one after the other.
    QList<PendingLine> pending_;
    QByteArray pendingText_;
    qint64 pendingAdded_ = 0;
    qint64 pendingUpdated_ = 0;
    DirectoryUpdateOutcome outcome_;
};

} // namespace

int UpsertBank(const DirectoryBank &bank, bool *added) {
    const QByteArray bankNo = WideToUtf8(bank.bankNo);
    const QByteArray bankType = WideToUtf8(bank.bankType);
    const QByteArray cityCode = WideToUtf8(bank.cityCode);
    const QByteArray bankName = WideToUtf8(bank.bankName);
    const QByteArray sit = WideToUtf8(bank.sit);
    return upsertBank({bankNo, bankType, cityCode, bankName, sit}, added);
}

DirectoryUpdateOutcome UpdateDirectory(QIODevice &source, const DirectoryUpdateOptions &options) {
    return Updater(options).run(source);
}

DirectoryUpdateOutcome UpdateDirectoryFile(const QString &path,
                                           const DirectoryUpdateOptions &options) {
    DirectoryUpdateOutcome cannotOpen;
    cannotOpen.stop = DirectoryStop::CannotOpen;
    if (path.isEmpty())
        return cannotOpen;
    // Only a regular file: opening a FIFO waits for a writer, and a device or a FIFO may never
    // end. The open does not wait, and what was opened is checked, not what the path named a
    // moment before.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return cannotOpen;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return cannotOpen;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen;
    }
    return UpdateDirectory(file, options);
}
