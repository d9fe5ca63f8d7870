// Thin wrappers over libgsf for the two containers a workbook comes in: the OLE2 compound file
// of an .xls and the zip package of an .xlsx. They read from bytes in memory or from a file,
// of which they take in only the streams and parts asked for; the writer makes finished bytes
// for a safe save.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace workbook {

// The largest stream or package part the readers take in. Larger ones are refused rather than
// read, which also bounds what a zip bomb can make us allocate.
inline constexpr qint64 kMaxPartSize = 64LL * 1024 * 1024;

bool LooksLikeOle2(const QByteArray &file);
bool LooksLikeZip(const QByteArray &file);

// The streams at the top of a compound file. Stream names are matched without regard to case,
// as Windows does.
class OleFile {
public:
    // Returns no file when the bytes are not a readable compound file.
    static std::optional<OleFile> Open(const QByteArray &file);
    static std::optional<OleFile> OpenFile(const QString &path);
    ~OleFile();
    OleFile(OleFile &&) noexcept;
    OleFile &operator=(OleFile &&) noexcept;

    bool HasStream(const char *name) const;
    // The whole stream, or nothing when it is missing, unreadable or larger than kMaxPartSize.
    std::optional<QByteArray> ReadStream(const char *name) const;

private:
    struct Impl;
    explicit OleFile(std::unique_ptr<Impl> impl);
    static std::optional<OleFile> Open(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes a compound file that holds one stream to a device open for writing that can seek back (a
// file, a buffer), the stream handed over in pieces as it is made: neither the stream nor the
// file is ever held whole, only a buffer of 64 KiB. The device sees few large writes, then the
// seeks back to the header at the end.
class OleStreamWriter {
public:
    // Throws std::runtime_error when libgsf cannot make the compound file.
    OleStreamWriter(QIODevice &device, const char *streamName);
    ~OleStreamWriter();
    OleStreamWriter(const OleStreamWriter &) = delete;
    OleStreamWriter &operator=(const OleStreamWriter &) = delete;

    void write(const char *data, qsizetype size);
    // Ends the stream and the compound file. False when a write to the device failed or libgsf
    // could not end the file.
    bool finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes a compound file that holds one stream, in memory. Throws std::runtime_error when libgsf
// fails.
QByteArray MakeOleFile(const char *streamName, const QByteArray &stream);

// The parts of a zip package, found by their path inside the package ("xl/workbook.xml").
class ZipPackage {
public:
    static std::optional<ZipPackage> Open(const QByteArray &file);
    static std::optional<ZipPackage> OpenFile(const QString &path);
    ~ZipPackage();
    ZipPackage(ZipPackage &&) noexcept;
    ZipPackage &operator=(ZipPackage &&) noexcept;

    // The part, or nothing when it is missing, unreadable or larger than kMaxPartSize.
    std::optional<QByteArray> ReadPart(const QString &path) const;

private:
    struct Impl;
    explicit ZipPackage(std::unique_ptr<Impl> impl);
    static std::optional<ZipPackage> Open(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace workbook
