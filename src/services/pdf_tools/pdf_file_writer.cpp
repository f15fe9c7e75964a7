#include "services/pdf_tools/pdf_file_writer.h"

#include <QFile>
#include <cstdio>
#include <memory>
#include <mutex>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_StdioFile.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "utils/conversion_exception.h"

namespace {

// Passes bytes on to the file and refuses them once the run is cancelled. qpdf swallows some
// failures raised while it pipes stream data, but every object it writes afterwards comes
// through here again, so the write cannot outlive the cancel.
class CancellablePipeline : public Pipeline {
public:
    CancellablePipeline(const CancelToken& token, Pipeline* next)
        : Pipeline("cancellable output", next), token_(token) {}

    void write(unsigned char const* data, size_t length) override {
        if (token_.isCancelled()) {
            throw ConversionCancelledException();
        }
        getNext()->write(data, length);
    }

    void finish() override {
        if (token_.isCancelled()) {
            throw ConversionCancelledException();
        }
        getNext()->finish();
    }

private:
    const CancelToken& token_;
};

// qpdf calls this at every percent of the objects it has written; raising here is the clean
// way to end a write early.
class CancellingProgressReporter : public QPDFWriter::ProgressReporter {
public:
    explicit CancellingProgressReporter(CancelToken token) : token_(std::move(token)) {}

    void reportProgress(int) override {
        if (token_.isCancelled()) {
            throw ConversionCancelledException();
        }
    }

private:
    CancelToken token_;
};

struct FileCloser {
    void operator()(FILE* file) const {
        if (file) {
            fclose(file);
        }
    }
};

}  // namespace

void PdfFileWriter::write(QPDF& document, const QString& path, Packing packing) const {
    if (packing == Packing::tight) {
        // The level is a process-wide qpdf setting; only the PDF tools write with qpdf, and
        // the highest level is what every caller wants.
        static std::once_flag levelSet;
        std::call_once(levelSet, [] { Pl_Flate::setCompressionLevel(9); });
    }
    std::unique_ptr<FILE, FileCloser> file(
        QUtil::safe_fopen(QFile::encodeName(path).constData(), "wb"));
    Pl_StdioFile fileOutput("pdf output", file.get());
    CancellablePipeline output(token_, &fileOutput);

    QPDFWriter writer(document);
    writer.setOutputPipeline(&output);
    writer.registerProgressReporter(std::make_shared<CancellingProgressReporter>(token_));
    if (packing == Packing::tight) {
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setRecompressFlate(true);
    }
    writer.write();
    FILE* written = file.release();
    if (fclose(written) != 0) {
        throw QPDFSystemError("closing " + path.toStdString(), errno);
    }
}
