/*
 * Makes PDFs by running outside programs and reads PDFs back for the tests to compare. Each
 * program run goes through runTool(), which blocks until the program ends and turns a failed run
 * into an exception carrying its error output. Text is read by pdftotext, while contentStreams()
 * opens the file in this process with the qpdf library.
 */
#include "support/user_pdfs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <stdexcept>

namespace UserPdfs {

namespace {

QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A missing program fails the first wait, a hung one the second after 120 seconds. The exit
    // code means something only after a normal exit, so a crash is ruled out first.
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2")
                .arg(program, QString::fromUtf8(process.readAllStandardError()))
                .toStdString());
    }
    return process.readAllStandardOutput();
}

// A PostScript string literal.
QByteArray postScriptString(const QString& text) {
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

}  // namespace

void writeQtPdf(const QString& path, const QStringList& pageTexts) {
    runTool(QStringLiteral(FERROWICK_QT_PDF_WRITER), QStringList{path} + pageTexts);
}

// Line n of a page stands at y = 720 - 16 * (n - 1), so the 45th is at 16; nothing here wraps or
// breaks pages.
void writeGhostscriptPdf(const QString& path, const QList<QStringList>& pageLines) {
    QByteArray ps = "%!PS\n/Times-Roman findfont 12 scalefont setfont\n";
    for (const QStringList& lines : pageLines) {
        double y = 720;
        for (const QString& line : lines) {
            ps += "72 " + QByteArray::number(y) + " moveto\n";
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // The ligature is drawn by glyph name, as TeX's fonts draw it.
                const QStringList parts = word.split(QStringLiteral("fi"));
                // Each boundary between parts stands for one "fi". "office" gives "of" and "ce"
                // with the glyph between; "fish" gives an empty first part, which draws nothing,
                // then the glyph and "sh".
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    if (i > 0) {
                        ps += "/fi glyphshow ";
                    }
                    if (!parts[i].isEmpty()) {
                        ps += postScriptString(parts[i]) + " show ";
                    }
                }
                ps += "3.5 0 rmoveto\n";
            }
            y -= 16;
        }
        ps += "showpage\n";
    }
    const QString source = path + QStringLiteral(".ps");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(ps) != ps.size()) {
        throw std::runtime_error("could not write the PostScript source");
    }
    // Closing flushes the buffered source, which ps2pdf must find complete.
    file.close();
    runTool(QStringLiteral("ps2pdf"), {source, path});
    QFile::remove(source);
}

void writeImg2pdfScan(const QString& path, const QString& png) {
    runTool(QStringLiteral("img2pdf"), {png, QStringLiteral("-o"), path});
}

void writeJoined(const QString& path, const QString& first, const QString& second) {
    // Without page ranges qpdf takes all pages of both files. Its exit code 3, success with
    // warnings, counts as a failure in runTool().
    runTool(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), first,
                                     second, QStringLiteral("--"), path});
}

QList<QList<QByteArray>> contentStreams(const QString& path) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
    QList<QList<QByteArray>> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QList<QByteArray> streams;
        for (QPDFObjectHandle& stream : page.getPageContents()) {
            // Undoes general filters such as Flate. The bytes are copied below because the buffer
            // lives only for this pass.
            const auto data = stream.getStreamData(qpdf_dl_generalized);
            streams.append(QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                                      qsizetype(data->getSize())));
        }
        pages.append(streams);
    }
    return pages;
}

QString pageTextFlat(const QString& path, int page) {
    const QString number = QString::number(page);
    // Both -f and -l name the page; the last dash sends the text to standard output.
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                      QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                      QStringLiteral("-")}))
        .simplified();
}

QStringList wordsOf(const QString& text) {
    // Folding comes first because it also turns a no-break space into a plain one, which the
    // pattern matches.
    return text.normalized(QString::NormalizationForm_KC)
        .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList pdftotextWords(const QString& path) {
    return wordsOf(QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})));
}

}  // namespace UserPdfs
