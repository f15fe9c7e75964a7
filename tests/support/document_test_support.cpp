/*
 * Builds document fixtures in memory and inspects results for the document tests. ZIP archives are
 * written and read with libzip, or put together byte by byte when a header has to state a size of
 * the caller's choosing. Compressed streams come from qpdf's pipelines, and small PDFs are
 * assembled from object texts with a cross-reference table computed along the way. Finished PDFs
 * are examined by running command line tools and reading their output.
 */
#include "support/document_test_support.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <list>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <stdexcept>

namespace DocumentTestSupport {

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    // A program that cannot be started gives back the untouched result after at most ten seconds.
    if (!process.waitForStarted(10000)) {
        return result;
    }
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QByteArray zipArchive(const QList<QPair<QString, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("zip_open_from_source failed");
    }
    // zip_close() gives up the archive's reference to the source. This extra one keeps the
    // finished bytes readable until zip_source_free() below.
    zip_source_keep(source);
    // libzip reads the entry data only in zip_close() and does not own it, so the bytes must stay
    // alive until then. A list never moves its elements as it grows.
    std::list<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        const QByteArray& data = keep.emplace_back(bytes);
        zip_source_t* entry = zip_source_buffer(archive, data.constData(), data.size(), 0);
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            throw std::runtime_error("zip_file_add failed");
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0) {
        throw std::runtime_error("zip_close failed");
    }
    // The size is known only now, because zip_close() has just written the archive into the
    // source.
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(source, &stat);
    zip_source_open(source);
    QByteArray out(qsizetype(stat.size), Qt::Uninitialized);
    zip_source_read(source, out.data(), stat.size);
    zip_source_close(source);
    zip_source_free(source);
    return out;
}

namespace {

// Opens the bytes read-only and without copying them, so they must outlive the call. Once opened,
// the archive owns the source and zip_discard() releases both; if opening fails, the source has to
// be freed here.
template <typename Use>
void withArchive(const QByteArray& bytes, Use&& use) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        throw std::runtime_error("not a zip archive");
    }
    use(archive);
    zip_discard(archive);
}

}  // namespace

// A missing entry gives an empty array, the same as an entry without content; use zipEntryNames()
// to tell them apart.
QByteArray zipEntry(const QByteArray& archive, const QString& name) {
    QByteArray out;
    withArchive(archive, [&](zip_t* za) {
        zip_file_t* file = zip_fopen(za, name.toUtf8().constData(), 0);
        if (file == nullptr) {
            return;
        }
        char buffer[65536];
        zip_int64_t got;
        // Reads in pieces until zip_fread() returns 0 at the end or a negative value on an error.
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
            out.append(buffer, qsizetype(got));
        }
        zip_fclose(file);
    });
    return out;
}

QStringList zipEntryNames(const QByteArray& archive) {
    QStringList names;
    withArchive(archive, [&](zip_t* za) {
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            names.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
        }
    });
    return names;
}

QByteArray zlib(const QByteArray& bytes) {
    Pl_Buffer buffer("zlib");
    Pl_Flate flate("zlib", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    // Pushes out what the compressor still holds. The buffer may be fetched only after this.
    flate.finish();
    const std::shared_ptr<Buffer> out = buffer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), qsizetype(out->getSize()));
}

QByteArray zlibOfZeros(qint64 count) {
    Pl_Buffer buffer("zeros");
    // The fastest level compresses zeros almost as well and keeps the fixture cheap.
    Pl_Flate::setCompressionLevel(1);
    Pl_Flate flate("zeros", &buffer, Pl_Flate::a_deflate);
    const QByteArray chunk(1 << 20, '\0');
    // Writes 1 MiB at a time and cuts the last piece to fit: 2.5 MiB becomes two full chunks and
    // one half. This way the zeros are never all in memory at once.
    for (qint64 left = count; left > 0; left -= chunk.size()) {
        flate.write(reinterpret_cast<const unsigned char*>(chunk.constData()),
                    size_t(std::min<qint64>(left, chunk.size())));
    }
    flate.finish();
    // The level is shared by all Pl_Flate objects, so it goes back to zlib's default, -1, for
    // later users.
    Pl_Flate::setCompressionLevel(-1);
    const std::shared_ptr<Buffer> bytes = buffer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

// 257 MiB of zeros, 269,484,032 bytes once unpacked. They are compressed at the first call and the
// result is reused after that.
const QByteArray& zlibBomb() {
    static const QByteArray bomb = zlibOfZeros(qint64(257) << 20);
    return bomb;
}

namespace {

void put16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low half first, as ZIP stores its numbers: 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(QByteArray& out, quint32 value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

// Builds a one-entry archive whose declared size is written as given, without comparing it with
// the data; both headers carry the same value. The data must be raw Deflate, without the two bytes
// in front and four behind that zlib() adds.
QByteArray handMadeZip(const QByteArray& name, const QByteArray& rawDeflate, quint32 declaredSize) {
    QByteArray out;
    // Local file header.
    put32(out, 0x04034b50);
    put16(out, 20);    // version needed
    put16(out, 0);     // flags
    put16(out, 8);     // Deflate
    put16(out, 0);     // time
    put16(out, 0x21);  // date: 1980-01-01
    put32(out, 0);     // CRC-32, never reached
    put32(out, quint32(rawDeflate.size()));
    put32(out, declaredSize);
    put16(out, quint32(name.size()));
    put16(out, 0);
    out += name;
    out += rawDeflate;
    // The local header takes 30 bytes before the name, so a 5-byte name and 100 bytes of data put
    // the directory at 135.
    const quint32 directoryOffset = quint32(out.size());
    // Central directory header.
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0);
    put16(out, 8);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, 0);
    put32(out, quint32(rawDeflate.size()));
    put32(out, declaredSize);
    put16(out, quint32(name.size()));
    put16(out, 0);  // extra
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, 0);  // local header offset
    out += name;
    const quint32 directorySize = quint32(out.size()) - directoryOffset;
    // End of central directory.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Number of entries on this disk, then in the whole archive.
    put16(out, 1);
    put16(out, 1);
    put32(out, directorySize);
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

QString pdfText(const QString& path) {
    // The "-" sends the text to standard output instead of a file beside the PDF.
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out);
}

QString pdfInfoValue(const QString& path, const QString& key) {
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}).out);
    // The key is escaped so that it matches literally, and the multiline option lets ^ and $ work
    // on each line of the output. A key that is not there gives an empty string.
    const QRegularExpression line(
        QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// Objects are numbered from 1 in list order, and the trailer names object 1 as the root, so the
// catalog must come first.
QByteArray handWrittenPdf(const QList<QByteArray>& objects, bool brokenCrossReferences) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        // Broken offsets start at 999999, far past the end of a small file, and startxref below
        // then points five bytes into the table, just behind "xref" and its line break.
        const qsizetype offset = brokenCrossReferences ? 999999 + 17 * i : offsets[i];
        // Each table entry must be exactly 20 bytes long, hence the padding to ten digits and the
        // space before the line break.
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(brokenCrossReferences ? xref + 5 : xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray streamObject(const QByteArray& content, const QByteArray& dictionaryEntries) {
    // The length counts the content alone, not the line break before endstream.
    return "<< " + dictionaryEntries + " /Length " + QByteArray::number(content.size()) +
           " >>\nstream\n" + content + "\nendstream";
}

QByteArray pdfWithDamagedPages() {
    const QByteArray line = streamObject("4 w 0 0 m 200 100 l S");
    // The first page is sound, the second has no MediaBox and inherits none, and the third has one
    // without area. All three share the line drawing in object 6.
    return handWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R >>",
         "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /Contents 6 0 R >>", line},
        true);
}

QByteArray pdfWithANeverEndingPage() {
    // Each form draws the next one twice, so the work doubles with every level: the form at level
    // 39 would be drawn 2^39 times, about 550 billion. The file itself stays small, with 46
    // objects.
    constexpr int depth = 40;
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
        "/Resources << /XObject << /X 7 0 R >> >> /Contents 6 0 R >>",
        streamObject("0 0 m 100 100 l S"),
        streamObject("/X Do"),
    };
    for (int level = 0; level < depth; ++level) {
        // Six objects come before the forms, so the first form is object 7, the one the second
        // page refers to.
        const int number = 7 + level;
        const bool last = level == depth - 1;
        // The last form draws a filled triangle and refers to no further form, so the chain ends
        // there.
        const QByteArray resources =
            last ? QByteArray()
                 : "/Resources << /XObject << /X " + QByteArray::number(number + 1) + " 0 R >> >>";
        objects.append(
            streamObject(last ? "0 0 m 200 200 l 0 200 l h f" : "q /X Do Q q /X Do Q",
                         "/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + resources));
    }
    return handWrittenPdf(objects, false);
}

QStringList childProcesses(qint64 pid) {
    QStringList names;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        // /proc also holds folders that are not processes; those have names that are not numbers.
        if (!numeric) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the listing and this point, in which case it is simply passed
        // over.
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid …": the name may hold spaces, so read around its parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open) {
            continue;
        }
        // Skips the closing parenthesis and the space behind it, so field 0 is the state and field
        // 1 the parent's id. For "12 (my app) S 7" that gives "S" and "7".
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        // A zombie has already ended and only waits to be collected by its parent, so it does not
        // count as a running child.
        if (rest.size() > 1 && rest[0] != "Z" && rest[1].toLongLong() == pid) {
            names.append(QString::fromUtf8(line.mid(open + 1, close - open - 1)));
        }
    }
    return names;
}

}  // namespace DocumentTestSupport
