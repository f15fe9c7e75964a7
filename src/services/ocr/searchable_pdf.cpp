#include "services/ocr/searchable_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <vector>

#include "services/conversion/diagnostic_log.h"
#include "services/conversion/staged_output.h"
#include "services/ocr/shared_fonts.h"
#include "utils/conversion_exception.h"

namespace {

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

std::unique_ptr<QPDF> openPdf(const QString& path) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processFile(QFile::encodeName(path).constData());
    return pdf;
}

// A dictionary of the page's own that can be changed without changing other pages: resources
// may be inherited from the page tree or shared with other pages.
QPDFObjectHandle ownDictionary(QPDFObjectHandle holder, const std::string& key) {
    QPDFObjectHandle dictionary = holder.getKey(key);
    if (!dictionary.isDictionary()) {
        dictionary = QPDFObjectHandle::newDictionary();
    } else {
        dictionary = dictionary.shallowCopy();
    }
    holder.replaceKey(key, dictionary);
    return dictionary;
}

// Lays page 1 of `layer` over `page`, fitted to `box` (none: the page's crop box) and turned
// with the page's /Rotate, as the recognised picture was the page as it is shown. The page's
// own content streams stay as they are; they are wrapped in q … Q so that whatever graphics
// state they leave behind cannot move the layer. The layer's fonts are shared with the layers
// laid before it, so the document holds each one once.
void layOver(QPDF& target, QPDFPageObjectHelper page, QPDF& layer, const std::optional<QRectF>& box,
             SharedFonts& fonts) {
    const std::vector<QPDFPageObjectHelper> layerPages =
        QPDFPageDocumentHelper(layer).getAllPages();
    if (layerPages.empty()) {
        throw failure(QStringLiteral("the text layer has no page"));
    }
    QPDFPageObjectHelper layerPage = layerPages.front();
    QPDFObjectHandle form = target.copyForeignObject(layerPage.getFormXObjectForPage(true));
    fonts.share(form.getDict().getKey("/Resources"));

    QPDFObjectHandle pageObject = page.getObjectHandle();
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
    }
    resources = resources.shallowCopy();
    pageObject.replaceKey("/Resources", resources);
    QPDFObjectHandle xobjects = ownDictionary(resources, "/XObject");
    int suffix = 0;
    const std::string name = resources.getUniqueResourceName("/OcrText", suffix);
    xobjects.replaceKey(name, form);

    QPDFObjectHandle::Rectangle rect = page.getCropBox(false, false).getArrayAsRectangle();
    if (box) {
        rect = QPDFObjectHandle::Rectangle(box->left(), box->top(), box->right(), box->bottom());
    }
    const std::string placement = page.placeFormXObject(form, name, rect, true, true, true);
    page.addPageContents(QPDFObjectHandle::newStream(&target, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&target, "\nQ\nq\n" + placement + "\nQ\n"),
                         false);
}

class WriteProgress : public QPDFWriter::ProgressReporter {
public:
    explicit WriteProgress(SearchablePdf::Progress progress) : progress_(std::move(progress)) {}
    void reportProgress(int percent) override {
        if (progress_) {
            progress_(percent / 100.0);
        }
    }

private:
    SearchablePdf::Progress progress_;
};

WrittenFile writeStaged(QPDF& pdf, const QString& outputPath,
                        const SearchablePdf::Progress& progress) {
    StagedOutput output(outputPath);
    QPDFWriter writer(pdf, QFile::encodeName(output.tempPath()).constData());
    // Object streams keep the many small objects of the text layers compact.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.registerProgressReporter(std::make_shared<WriteProgress>(progress));
    writer.write();
    const QString path = output.commit();
    return {path, QFileInfo(path).size()};
}

template <typename Build>
WrittenFile reported(const QString& outputPath, Build build) {
    try {
        return build();
    } catch (const ConversionException&) {
        throw;
    } catch (const std::exception& error) {
        DiagnosticLog::writeFailure(QStringLiteral("Searchable PDF assembly failed for %1: %2")
                                        .arg(outputPath, QString::fromUtf8(error.what())));
    }
    throw OcrUnavailableException(
        QStringLiteral("The searchable PDF could not be written."),
        QStringLiteral("One of the scanned pages could not be embedded. Try converting the pages "
                       "to images first."));
}

}  // namespace

WrittenFile SearchablePdf::overlay(const QString& outputPath, const QString& inputPdf,
                                   const QMap<int, QString>& textLayers, const Progress& progress) {
    return reported(outputPath, [&] {
        const std::unique_ptr<QPDF> pdf = openPdf(inputPdf);
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
        // Every layer stays open until the document is written: qpdf copies their streams then.
        std::vector<std::unique_ptr<QPDF>> layers;
        SharedFonts fonts;
        for (auto it = textLayers.constBegin(); it != textLayers.constEnd(); ++it) {
            if (it.key() < 0 || size_t(it.key()) >= pages.size()) {
                throw failure(QStringLiteral("no page %1 for a text layer").arg(it.key() + 1));
            }
            layers.push_back(openPdf(it.value()));
            layOver(*pdf, pages[size_t(it.key())], *layers.back(), std::nullopt, fonts);
        }
        return writeStaged(*pdf, outputPath, progress);
    });
}

WrittenFile SearchablePdf::assemble(const QString& outputPath, const QList<PicturePage>& pages,
                                    const Progress& progress) {
    return reported(outputPath, [&] {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper document(pdf);
        std::vector<std::unique_ptr<QPDF>> sources;
        SharedFonts fonts;
        for (const PicturePage& picturePage : pages) {
            sources.push_back(openPdf(picturePage.pagePdf));
            const std::vector<QPDFPageObjectHelper> own =
                QPDFPageDocumentHelper(*sources.back()).getAllPages();
            if (own.empty()) {
                throw failure(QStringLiteral("%1 has no page").arg(picturePage.pagePdf));
            }
            document.addPage(own.front(), false);
            QPDFPageObjectHelper added = document.getAllPages().back();
            sources.push_back(openPdf(picturePage.textLayerPdf));
            layOver(pdf, added, *sources.back(), picturePage.pictureBox, fonts);
        }
        return writeStaged(pdf, outputPath, progress);
    });
}
