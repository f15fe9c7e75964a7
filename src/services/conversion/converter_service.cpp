/*
 * Routes a request to the first registered converter of its input's kind, after two format checks
 * that throw before any conversion work starts. The converter list and the canceller are not
 * locked, so both must be set up before other threads convert or cancel. The warm-up is
 * independent of this path and runs on the global thread pool.
 */
#include "services/conversion/converter_service.h"

#include <QThreadPool>
#include <QtConcurrent>

#include "models/format_registry.h"
#include "services/capability/capability_service.h"
#include "utils/conversion_exception.h"

ConverterService::ConverterService(CapabilityService* capabilities) : capabilities_(capabilities) {}

ConverterService::~ConverterService() {
    // A default-constructed future counts as finished, so this returns at once when no warm-up was
    // started.
    warmUp_.waitForFinished();
}

QFuture<void> ConverterService::warmUp() {
    if (capabilities_ == nullptr) {
        return QtFuture::makeReadyFuture();
    }
    // A local copy lets the task capture the pointer itself rather than this.
    CapabilityService* capabilities = capabilities_;
    warmUp_ = QtConcurrent::run(QThreadPool::globalInstance(),
                                [capabilities] { capabilities->warmUp(); });
    return warmUp_;
}

void ConverterService::registerConverter(std::shared_ptr<Converter> converter) {
    converters_.push_back(std::move(converter));
}

void ConverterService::setNativeWorkCanceller(std::function<void()> canceller) {
    nativeWorkCanceller_ = std::move(canceller);
}

Converter& ConverterService::converterFor(MediaKind kind) const {
    for (const auto& converter : converters_) {
        if (converter->kind() == kind) {
            return *converter;
        }
    }
    throw ConversionException(QStringLiteral("%1 files are not supported yet.").arg(label(kind)));
}

ConversionResult ConverterService::convert(const ConversionRequest& request) const {
    Converter& converter = converterFor(request.input.kind);
    const FormatSpec* output = FormatRegistry::spec(request.outputFormatId);
    // An id the registry does not know has no spec, so the id itself goes into the error text.
    const QString outputLabel = output ? output->label : request.outputFormatId;
    if (!converter.supports(request.outputFormatId)) {
        throw UnsupportedFormatException(QStringLiteral("%1 files cannot be converted to %2.")
                                             .arg(label(request.input.kind), outputLabel));
    }
    // By default supports() answers for the whole kind, while this list belongs to the one input,
    // so a format offered only to other inputs of that kind is stopped here.
    if (!request.input.outputFormatIds().contains(request.outputFormatId)) {
        throw UnsupportedFormatException(QStringLiteral("Cannot convert %1 to %2.")
                                             .arg(request.input.formatLabel(), outputLabel),
                                         QStringLiteral("Pick one of the offered output formats."));
    }
    return converter.convert(request);
}

void ConverterService::cancelNativeWork() const {
    // Calling an empty std::function throws, so without a canceller this does nothing.
    if (nativeWorkCanceller_) {
        nativeWorkCanceller_();
    }
}
