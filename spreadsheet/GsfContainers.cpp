#include "GsfContainers.h"

#include <gsf/gsf.h>

#include <QBuffer>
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

namespace {

// A GsfOutput over a QIODevice: what the compound file writer writes goes to the device through a
// buffer, so that its many small writes (four bytes an entry of the sector table) reach the device
// as few large ones. A failed write of the device is remembered and makes every later one fail.
struct DeviceSink {
    QIODevice *device = nullptr;
    QByteArray buffer;
    bool failed = false;

    static constexpr qsizetype kBuffer = 64 * 1024;

    bool flush() {
        if (!failed && !buffer.isEmpty() && device->write(buffer) != buffer.size())
            failed = true;
        buffer.truncate(0);
        return !failed;
    }
    bool write(const guint8 *data, size_t size) {
        if (failed)
            return false;
        if (buffer.size() + qsizetype(size) > kBuffer && !flush())
            return false;
        if (qsizetype(size) >= kBuffer) {
            failed = device->write(reinterpret_cast<const char *>(data), qsizetype(size)) !=
                     qsizetype(size);
            return !failed;
        }
        buffer.append(reinterpret_cast<const char *>(data), qsizetype(size));
        return true;
    }
    bool seek(gsf_off_t position) {
        if (!flush())
            return false;
        failed = !device->seek(position);
        return !failed;
    }
};

struct DeviceOutput {
    GsfOutput output;
    DeviceSink *sink;
};

struct DeviceOutputClass {
    GsfOutputClass outputClass;
};

DeviceSink &sinkOf(GsfOutput *output) {
    return *reinterpret_cast<DeviceOutput *>(output)->sink;
}

gboolean deviceWrite(GsfOutput *output, size_t size, const guint8 *data) {
    return sinkOf(output).write(data, size);
}

gboolean deviceSeek(GsfOutput *output, gsf_off_t offset, GSeekType whence) {
    // Called before the output moves its own position: offsets from there are from the old one.
    gsf_off_t position = offset;
    if (whence == G_SEEK_CUR)
        position += output->cur_offset;
    else if (whence == G_SEEK_END)
        position += output->cur_size;
    return sinkOf(output).seek(position);
}

gboolean deviceClose(GsfOutput *output) {
    return sinkOf(output).flush();
}

void deviceOutputClassInit(gpointer klass, gpointer) {
    auto *outputClass = static_cast<GsfOutputClass *>(klass);
    outputClass->Write = deviceWrite;
    outputClass->Seek = deviceSeek;
    outputClass->Close = deviceClose;
}

GType deviceOutputType() {
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(DeviceOutputClass);
        info.class_init = deviceOutputClassInit;
        info.instance_size = sizeof(DeviceOutput);
        return g_type_register_static(GSF_OUTPUT_TYPE, "TolvaDeviceOutput", &info, GTypeFlags(0));
    }();
    return type;
}

} // namespace

struct OleStreamWriter::Impl {
    DeviceSink sink;
    GRef<GsfOutput> output;
    GRef<GsfOutfile> ole;
    GRef<GsfOutput> child;
};

OleStreamWriter::OleStreamWriter(QIODevice &device, const char *streamName)
    : impl_(std::make_unique<Impl>()) {
    InitGsf();
    impl_->sink.device = &device;
    impl_->output = GRef<GsfOutput>(GSF_OUTPUT(g_object_new(deviceOutputType(), nullptr)));
    reinterpret_cast<DeviceOutput *>(impl_->output.get())->sink = &impl_->sink;
    impl_->ole = GRef<GsfOutfile>(gsf_outfile_msole_new(impl_->output.get()));
    if (impl_->ole)
        impl_->child = GRef<GsfOutput>(gsf_outfile_new_child(impl_->ole.get(), streamName, FALSE));
    if (!impl_->child)
        throw std::runtime_error("cannot create a compound file");
}

OleStreamWriter::~OleStreamWriter() {
    // Finished, nothing is left to write; unfinished (a failure, an exception on the way), the
    // file is abandoned: either way the objects go without writing anything more to the device.
    impl_->sink.failed = true;
    impl_->child.reset();
    impl_->ole.reset();
    impl_->output.reset();
}

void OleStreamWriter::write(const char *data, qsizetype size) {
    if (size > 0)
        gsf_output_write(impl_->child.get(), size_t(size), reinterpret_cast<const guint8 *>(data));
}

bool OleStreamWriter::finish() {
    // Closing the compound file writes its directory and sector tables, then closes the output
    // under it, which hands on what is buffered.
    const bool closed =
        gsf_output_close(impl_->child.get()) && gsf_output_close(GSF_OUTPUT(impl_->ole.get()));
    return closed && !impl_->sink.failed;
}

QByteArray MakeOleFile(const char *streamName, const QByteArray &stream) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    OleStreamWriter writer(buffer, streamName);
    writer.write(stream.constData(), stream.size());
    if (!writer.finish())
        throw std::runtime_error("cannot write the compound file");
    return buffer.data();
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
