/*
 * Walks each page's content with a PdfContentWalker, which hands every picture it meets to a sink
 * together with its matrix. The page's sink is _recordUse, which keeps the largest size per
 * picture; a form's or pattern cell's sink collects a FormContents in the cell's own space, which
 * the stream drawing it then maps through its placement. Walker and scanner call each other: _draw
 * and _choosePattern enter _formContents, which starts another walker one level deeper. Whatever
 * cannot be followed clears a completeness flag that travels up to the page, and scan then marks
 * every picture reachable from that page's resources as unknown.
 */
#include "services/pdf_tools/pdf_image_use_scanner.h"

#include <functional>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "utils/conversion_exception.h"

namespace {

// The stream test comes first because only a stream has a dictionary to ask; a missing /Subtype
// reads as null and matches nothing.
bool isImage(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
}

bool isForm(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Form");
}

// A pattern that paints a cell of content, which may draw pictures (shading patterns, type 2,
// draw none).
bool isTilingPattern(QPDFObjectHandle object) {
    return object.isStream() && object.getDict().getKey("/PatternType").isInteger() &&
           object.getDict().getKey("/PatternType").getIntValue() == 1;
}

// The /Matrix of a form XObject or a pattern; identity when absent.
PdfAffine formMatrix(QPDFObjectHandle form) {
    QPDFObjectHandle matrix = form.getDict().getKey("/Matrix");
    // An entry that is not an array of six numbers also falls through to the identity.
    if (matrix.isMatrix()) {
        const QPDFObjectHandle::Matrix m = matrix.getArrayAsMatrix();
        return {m.a, m.b, m.c, m.d, m.e, m.f};
    }
    return {};
}

}  // namespace

// Reads one content stream operator by operator and reports each picture drawn with the matrix
// in force at its Do. Only the graphics state that decides sizes is tracked.
class PdfContentWalker : public QPDFObjectHandle::ParserCallbacks {
public:
    using ImageSink = std::function<void(QPDFObjectHandle image, const PdfAffine& matrix)>;

    PdfContentWalker(PdfImageUseScanner& scanner, QPDFObjectHandle resources, int depth,
                     ImageSink sink)
        : scanner_(scanner),
          resources_(std::move(resources)),
          depth_(depth),
          sink_(std::move(sink)) {}

    // False once a form or pattern cell drawn here could not be followed completely. A parse
    // failure of this stream itself arrives as an exception instead, so callers check both.
    bool complete() const { return complete_; }

    // Operands precede their operator in a content stream, so they are gathered until one arrives
    // and dropped after it, even when the operator is one not tracked here.
    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            saved_.push_back(ctm_);
        } else if (op == "Q") {
            // A Q without a matching q leaves the matrix as it is.
            if (!saved_.empty()) {
                ctm_ = saved_.back();
                saved_.pop_back();
            }
        } else if (op == "cm") {
            _concat();
        } else if (op == "Do") {
            _draw();
        } else if (op == "scn" || op == "SCN") {
            _choosePattern();
        }
        operands_.clear();
    }

    void handleEOF() override {}

private:
    void _concat() {
        if (operands_.size() != 6) {
            return;
        }
        // All six values are read before the matrix changes, so a malformed cm has no partial
        // effect.
        double values[6];
        for (size_t i = 0; i < 6; ++i) {
            if (!operands_[i].getValueAsNumber(values[i])) {
                return;
            }
        }
        // The new matrix applies first and the one in force after it: "2 0 0 2 0 0 cm" followed by
        // "100 0 0 50 0 0 cm" draws a picture 200 by 100 points.
        ctm_ =
            PdfAffine{values[0], values[1], values[2], values[3], values[4], values[5]}.then(ctm_);
    }

    void _draw() {
        if (operands_.size() != 1 || !operands_[0].isName() || !resources_.isDictionary()) {
            return;
        }
        QPDFObjectHandle xobjects = resources_.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            return;
        }
        QPDFObjectHandle xobject = xobjects.getKey(operands_[0].getName());
        if (isImage(xobject)) {
            sink_(xobject, ctm_);
        } else if (isForm(xobject)) {
            // From the form's space through its /Matrix to the space of this stream at the moment
            // of the Do.
            const PdfAffine placement = formMatrix(xobject).then(ctm_);
            const auto& contents = scanner_._formContents(xobject, resources_, depth_ + 1);
            for (const auto& drawn : contents.images) {
                sink_(drawn.image, drawn.matrix.then(placement));
            }
            // One incomplete form makes this whole stream incomplete, and through it every stream
            // that draws it.
            complete_ = complete_ && contents.complete;
        }
    }

    // A tiling pattern chosen as colour paints its cell's content wherever the page fills or
    // strokes with it. The pattern's matrix maps its cell onto this stream's own space, not
    // onto the current matrix, so the pictures it draws do not follow the current matrix.
    void _choosePattern() {
        // Only the last operand can name a pattern; an uncoloured pattern has colour components
        // before the name, and a plain colour has numbers alone.
        if (operands_.empty() || !operands_.back().isName() || !resources_.isDictionary()) {
            return;
        }
        QPDFObjectHandle patterns = resources_.getKey("/Pattern");
        if (!patterns.isDictionary()) {
            return;
        }
        QPDFObjectHandle pattern = patterns.getKey(operands_.back().getName());
        if (!isTilingPattern(pattern)) {
            return;
        }
        const PdfAffine placement = formMatrix(pattern);
        const auto& contents = scanner_._formContents(pattern, resources_, depth_ + 1);
        for (const auto& drawn : contents.images) {
            sink_(drawn.image, drawn.matrix.then(placement));
        }
        complete_ = complete_ && contents.complete;
    }

    PdfImageUseScanner& scanner_;
    QPDFObjectHandle resources_;
    int depth_;
    ImageSink sink_;
    PdfAffine ctm_;
    std::vector<PdfAffine> saved_;
    std::vector<QPDFObjectHandle> operands_;
    bool complete_ = true;
};

std::vector<PdfImageUse> PdfImageUseScanner::scan(QPDF& document) {
    // Object numbers identify objects within one document only, so entries of an earlier scan must
    // not survive into this one.
    uses_.clear();
    indexOf_.clear();
    forms_.clear();
    inheritingForms_.clear();
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        if (token_.isCancelled()) {
            throw ConversionCancelledException();
        }
        // Looks up the page tree too, since a page may inherit its resources; false asks for them
        // as they are, without a private copy for the page.
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        PdfContentWalker walker(
            *this, resources, 0,
            [this](QPDFObjectHandle image, const PdfAffine& matrix) { _recordUse(image, matrix); });
        bool read = true;
        try {
            page.parseContents(&walker);
        } catch (const ConversionCancelledException&) {
            throw;
        } catch (const std::exception&) {
            read = false;
        }
        if (!read || !walker.complete()) {
            // Whatever this page draws may be drawn larger than what was seen.
            _markAllImagesUnknown(resources, 0);
        }
    }
    // The move is spelled out because a member, unlike a local variable, would otherwise be copied
    // on return.
    return std::move(uses_);
}

void PdfImageUseScanner::_recordUse(QPDFObjectHandle image, const PdfAffine& matrix) {
    const QPDFObjGen id = image.getObjGen();
    auto found = indexOf_.find(id);
    if (found == indexOf_.end()) {
        found = indexOf_.emplace(id, uses_.size()).first;
        uses_.push_back(PdfImageUse{image, 0, 0, false});
    }
    PdfImageUse& use = uses_[found->second];
    // Each axis keeps its own maximum, so the two may come from different draws: 200 by 50 and 100
    // by 80 give 200 by 80.
    use.widthPoints = std::max(use.widthPoints, matrix.xLength());
    use.heightPoints = std::max(use.heightPoints, matrix.yLength());
}

void PdfImageUseScanner::_markUnknown(QPDFObjectHandle image) {
    const QPDFObjGen id = image.getObjGen();
    auto found = indexOf_.find(id);
    if (found == indexOf_.end()) {
        found = indexOf_.emplace(id, uses_.size()).first;
        uses_.push_back(PdfImageUse{image, 0, 0, true});
    }
    // Sizes already recorded stay, and _recordUse never clears the flag, so later draws cannot
    // make the picture known again.
    uses_[found->second].sizeUnknown = true;
}

void PdfImageUseScanner::_markAllImagesUnknown(QPDFObjectHandle resources, int depth) {
    if (depth > maximumFormDepth || !resources.isDictionary()) {
        return;
    }
    std::vector<QPDFObjectHandle> cells;  // forms and tiling patterns, which draw in turn
    if (QPDFObjectHandle xobjects = resources.getKey("/XObject"); xobjects.isDictionary()) {
        for (auto& [key, xobject] : xobjects.ditems()) {
            if (isImage(xobject)) {
                _markUnknown(xobject);
            } else if (isForm(xobject)) {
                cells.push_back(xobject);
            }
        }
    }
    if (QPDFObjectHandle patterns = resources.getKey("/Pattern"); patterns.isDictionary()) {
        for (auto& [key, pattern] : patterns.ditems()) {
            if (isTilingPattern(pattern)) {
                cells.push_back(pattern);
            }
        }
    }
    for (QPDFObjectHandle& cell : cells) {
        // Guards against cells that reach themselves through their resources. A cell without its
        // own /Resources ends the recursion at once; it would draw from the dictionary already
        // being marked here.
        if (!formsInProgress_.count(cell.getObjGen())) {
            formsInProgress_.insert(cell.getObjGen());
            _markAllImagesUnknown(cell.getDict().getKey("/Resources"), depth + 1);
            formsInProgress_.erase(cell.getObjGen());
        }
    }
}

const PdfImageUseScanner::FormContents& PdfImageUseScanner::_formContents(
    QPDFObjectHandle form, const QPDFObjectHandle& inherited, int depth) {
    const QPDFObjGen id = form.getObjGen();
    // Cached matrices stop at the form's own space, so one result serves every placement.
    if (const auto cached = forms_.find(id); cached != forms_.end()) {
        return cached->second;
    }
    // Static because a reference is returned. It is not cached under the form's id, so a form
    // refused for its depth can still be read when reached by a shorter path.
    static const FormContents unreadable{{}, false};
    if (depth > maximumFormDepth || formsInProgress_.count(id)) {
        return unreadable;  // too deep, or a form that draws itself
    }
    QPDFObjectHandle resources = form.getDict().getKey("/Resources");
    const bool ownResources = resources.isDictionary();
    if (!ownResources) {
        resources = inherited;  // old files let forms use the page's resources
    }
    FormContents contents;
    // Entered before parsing, because the walk itself may come back here for the same form.
    formsInProgress_.insert(id);
    PdfContentWalker walker(*this, resources, depth,
                            [&contents](QPDFObjectHandle image, const PdfAffine& matrix) {
                                contents.images.push_back({image, matrix});
                            });
    try {
        form.parseAsContents(&walker);
        contents.complete = walker.complete();
    } catch (const std::exception&) {
        contents.complete = false;
    }
    // Reached after a failed parse as well; an id left behind would make later draws of the form
    // count as drawing itself.
    formsInProgress_.erase(id);
    if (!contents.complete) {
        // Pictures this form may draw are pinned even if the walk stopped before them.
        _markAllImagesUnknown(resources, depth);
    }
    if (!ownResources) {
        // What such a form draws depends on where it is drawn, so it is read again each time.
        return inheritingForms_.emplace_back(std::move(contents));
    }
    // Map entries do not move when others are added, so the returned reference stays valid while
    // further forms are cached.
    return forms_.emplace(id, std::move(contents)).first->second;
}
