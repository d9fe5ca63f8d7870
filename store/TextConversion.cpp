#include "TextConversion.h"

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

QByteArray untilZero(const QByteArray &bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

QString untilZero(const QString &text) {
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}

struct IconvCloser {
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Iconv = std::unique_ptr<void, IconvCloser>;

Iconv openIconv(const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return Iconv(cd);
}

// Runs iconv over the whole input. An unconvertible or malformed input sequence of `unitSize`
// bytes is skipped and `replacement` (already in the target encoding) is written in its place.
// Returns false only when the conversion cannot be carried out at all.
bool convertLenient(iconv_t cd, const QByteArray &in, qsizetype unitSize,
                    const QByteArray &replacement, QByteArray &out) {
    out.clear();
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    QByteArray buffer(4 * in.size() + 16, Qt::Uninitialized);
    while (true) {
        char *outPtr = buffer.data();
        size_t outLeft = static_cast<size_t>(buffer.size());
        const size_t rc = iconv(cd, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(outLeft));
        if (rc != static_cast<size_t>(-1)) {
            if (inLeft == 0)
                return true;
            continue;
        }
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // A sequence without translation, or an incomplete one at the end.
            const size_t skip = std::min(inLeft, static_cast<size_t>(unitSize));
            inPtr += skip;
            inLeft -= skip;
            out.append(replacement);
            if (inLeft == 0)
                return true;
            continue;
        }
        return false;
    }
}

QString ansiToWideImpl(const QByteArray &ansi) {
    const QByteArray in = untilZero(ansi);
    if (in.isEmpty())
        return QString();
    Iconv cd = openIconv("UTF-16LE", "CP936");
    if (!cd)
        throw ConversionError(kConversionFailedText);
    QByteArray out;
    const QByteArray replacement("\xFD\xFF", 2); // U+FFFD, little-endian
    if (!convertLenient(static_cast<iconv_t>(cd.get()), in, 1, replacement, out))
        throw ConversionError(kConversionFailedText);
    if (out.size() % 2 != 0)
        throw ConversionError(kLengthMismatchText);
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size() / 2);
}

// Wide text to CP936. Lone surrogates and characters without a CP936 form become "?".
bool wideToCp936(const QString &wide, QByteArray &out) {
    const QString in = untilZero(wide);
    out.clear();
    if (in.isEmpty())
        return true;
    Iconv cd = openIconv("CP936", "UTF-16LE");
    if (!cd)
        return false;
    const QByteArray bytes(reinterpret_cast<const char *>(in.utf16()), in.size() * 2);
    return convertLenient(static_cast<iconv_t>(cd.get()), bytes, 2, QByteArray("?"), out);
}

} // namespace

QString Utf8ToWide(QByteArray utf8) {
    const QByteArray in = untilZero(utf8);
    // QString::fromUtf8 drops a byte order mark at the start, but here U+FEFF is a character of
    // the text like any other (pasted, or read from a workbook cell): it must read back as it was
    // written. Leading ones are counted and put back; the rest starts with no mark to drop.
    static const QByteArray kBom("\xEF\xBB\xBF");
    qsizetype marks = 0;
    while (QByteArrayView(in).sliced(marks * 3).startsWith(kBom))
        ++marks;
    // QString::fromUtf8 replaces every malformed sequence by U+FFFD and never fails.
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(QByteArrayView(in).sliced(marks * 3));
}

QByteArray WideToUtf8(QString wide) {
    // Lone surrogates become U+FFFD's encoding; the conversion itself cannot fail.
    return untilZero(wide).toUtf8();
}

QString AnsiToWide(QByteArray ansi) {
    return ansiToWideImpl(ansi);
}

QByteArray AnsiToUtf8(QByteArray ansi) {
    return WideToUtf8(AnsiToWide(std::move(ansi)));
}

QByteArray WideToAnsi(QString wide) {
    QByteArray out;
    if (!wideToCp936(wide, out))
        return QByteArray();
    return out;
}

QByteArray WideToOem(QString wide) {
    QByteArray out;
    if (!wideToCp936(wide, out))
        throw ConversionError(kConversionFailedText);
    return out;
}
