#include "GsfContainers.h"

#include <gsf/gsf.h>

#include <QFile>

#include <mutex>
#include <stdexcept>

namespace workbook {

namespace {

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

// Owns one reference to a GObject.
template <typename T> class GRef {
public:
    GRef() = default;
    explicit GRef(T *p) : p_(p) {}
    ~GRef() { reset(); }
    GRef(const GRef &) = delete;
    GRef &operator=(const GRef &) = delete;
    GRef(GRef &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    GRef &operator=(GRef &&o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    void reset() {
        if (p_)
            g_object_unref(p_);
        p_ = nullptr;
    }
    T *get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T *p_ = nullptr;
};

struct ErrorHolder {
    GError *error = nullptr;
    ~ErrorHolder() {
        if (error)
            g_error_free(error);
    }
    QString Text() const {
        return error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    }
};

std::optional<QByteArray> ReadAll(GsfInput *input) {
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > kMaxPartSize)
        return std::nullopt;
    QByteArray bytes;
    // Read in steps rather than trusting the claimed size for one allocation.
    constexpr gsf_off_t kStep = 1 << 20;
    for (gsf_off_t done = 0; done < size;) {
        const gsf_off_t n = std::min(kStep, size - done);
        bytes.resize(done + n);
        if (!gsf_input_read(input, static_cast<size_t>(n),
                            reinterpret_cast<guint8 *>(bytes.data()) + done))
            return std::nullopt;
        done += n;
    }
    return bytes;
}

GRef<GsfInput> MemoryInput(const QByteArray &file) {
    // The input borrows the bytes; the containers below keep `file` alive as long as it.
    return GRef<GsfInput>(gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.constData()),
                                               file.size(), FALSE));
}

// Reads the file as the container asks for its pieces. A file that changes meanwhile gives
// bytes that make no sense, which the readers refuse like any other.
GRef<GsfInput> FileInput(const QString &path) {
    ErrorHolder err;
    return GRef<GsfInput>(gsf_input_stdio_new(QFile::encodeName(path).constData(), &err.error));
}

} // namespace

bool LooksLikeOle2(const QByteArray &file) {
    return file.startsWith(QByteArray::fromRawData("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

bool LooksLikeZip(const QByteArray &file) {
    return file.startsWith(QByteArray::fromRawData("PK\x03\x04", 4));
}

struct OleFile::Impl {
    QByteArray bytes;
    GRef<GsfInput> input;
    GRef<GsfInfile> infile;

    GRef<GsfInput> Child(const char *name) const {
        const int n = gsf_infile_num_children(infile.get());
        for (int i = 0; i < n; ++i) {
            const char *childName = gsf_infile_name_by_index(infile.get(), i);
            if (childName && g_ascii_strcasecmp(childName, name) == 0)
                return GRef<GsfInput>(gsf_infile_child_by_index(infile.get(), i));
        }
        return {};
    }
};

OleFile::OleFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OleFile::~OleFile() = default;
OleFile::OleFile(OleFile &&) noexcept = default;
OleFile &OleFile::operator=(OleFile &&) noexcept = default;

std::optional<OleFile> OleFile::Open(const QByteArray &file) {
    InitGsf();
    auto impl = std::make_unique<Impl>();
    impl->bytes = file;
    impl->input = MemoryInput(impl->bytes);
    return Open(std::move(impl));
}

std::optional<OleFile> OleFile::OpenFile(const QString &path) {
    InitGsf();
    auto impl = std::make_unique<Impl>();
    impl->input = FileInput(path);
    return Open(std::move(impl));
}

std::optional<OleFile> OleFile::Open(std::unique_ptr<Impl> impl) {
    if (!impl->input)
        return std::nullopt;
    ErrorHolder err;
    impl->infile = GRef<GsfInfile>(gsf_infile_msole_new(impl->input.get(), &err.error));
    if (!impl->infile)
        return std::nullopt;
    return OleFile(std::move(impl));
}

bool OleFile::HasStream(const char *name) const {
    return bool(impl_->Child(name));
}

std::optional<QByteArray> OleFile::ReadStream(const char *name) const {
    GRef<GsfInput> child = impl_->Child(name);
    if (!child)
        return std::nullopt;
    return ReadAll(child.get());
}

QByteArray MakeOleFile(const char *streamName, const QByteArray &stream) {
    InitGsf();
    GRef<GsfOutput> sink(gsf_output_memory_new());
    GRef<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
    if (!ole)
        throw std::runtime_error("cannot create a compound file");
    GRef<GsfOutput> child(gsf_outfile_new_child(ole.get(), streamName, FALSE));
    const bool written = child &&
                         gsf_output_write(child.get(), stream.size(),
                                          reinterpret_cast<const guint8 *>(stream.constData())) &&
                         gsf_output_close(child.get());
    // Closing the compound file also closes the memory sink under it.
    const bool closed = gsf_output_close(GSF_OUTPUT(ole.get()));
    if (!written || !closed)
        throw std::runtime_error("cannot write the compound file");
    auto *memory = GSF_OUTPUT_MEMORY(sink.get());
    const gsf_off_t size = gsf_output_size(sink.get());
    return QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(memory)),
                      static_cast<qsizetype>(size));
}

struct ZipPackage::Impl {
    QByteArray bytes;
    GRef<GsfInput> input;
    GRef<GsfInfile> infile;
};

ZipPackage::ZipPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipPackage::~ZipPackage() = default;
ZipPackage::ZipPackage(ZipPackage &&) noexcept = default;
ZipPackage &ZipPackage::operator=(ZipPackage &&) noexcept = default;

std::optional<ZipPackage> ZipPackage::Open(const QByteArray &file) {
    InitGsf();
    auto impl = std::make_unique<Impl>();
    impl->bytes = file;
    impl->input = MemoryInput(impl->bytes);
    return Open(std::move(impl));
}

std::optional<ZipPackage> ZipPackage::OpenFile(const QString &path) {
    InitGsf();
    auto impl = std::make_unique<Impl>();
    impl->input = FileInput(path);
    return Open(std::move(impl));
}

std::optional<ZipPackage> ZipPackage::Open(std::unique_ptr<Impl> impl) {
    if (!impl->input)
        return std::nullopt;
    ErrorHolder err;
    impl->infile = GRef<GsfInfile>(gsf_infile_zip_new(impl->input.get(), &err.error));
    if (!impl->infile)
        return std::nullopt;
    return ZipPackage(std::move(impl));
}

std::optional<QByteArray> ZipPackage::ReadPart(const QString &path) const {
    // Walk the folders one name at a time; package names compare without regard to case.
    GRef<GsfInput> current;
    GsfInfile *folder = impl_->infile.get();
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    if (names.isEmpty())
        return std::nullopt;
    for (const QString &name : names) {
        if (!folder)
            return std::nullopt;
        GRef<GsfInput> next;
        const int n = gsf_infile_num_children(folder);
        for (int i = 0; i < n && !next; ++i) {
            const char *childName = gsf_infile_name_by_index(folder, i);
            if (childName && QString::fromUtf8(childName).compare(name, Qt::CaseInsensitive) == 0)
                next = GRef<GsfInput>(gsf_infile_child_by_index(folder, i));
        }
        if (!next)
            return std::nullopt;
        current = std::move(next);
        folder = GSF_IS_INFILE(current.get()) ? GSF_INFILE(current.get()) : nullptr;
    }
    if (GSF_IS_INFILE(current.get()) && gsf_infile_num_children(GSF_INFILE(current.get())) >= 0)
        return std::nullopt; // a folder, not a part
    return ReadAll(current.get());
}

} // namespace workbook
