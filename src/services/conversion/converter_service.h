#pragma once

#include <QFuture>
#include <functional>
#include <memory>
#include <vector>

#include "models/conversion_request.h"
#include "models/conversion_result.h"
#include "services/conversion/converter.h"

class CapabilityService;

// The one door through which a file is converted: picks the converter of the input's kind,
// refuses pairs that are not offered, and delegates. Runs on the conversion worker.
class ConverterService {
public:
    // Without a capability service the warm-up has nothing to do.
    explicit ConverterService(CapabilityService* capabilities = nullptr);

    // Waits for a warm-up still running: it uses the engine that goes with this service.
    ~ConverterService();

    ConverterService(const ConverterService&) = delete;
    ConverterService& operator=(const ConverterService&) = delete;

    // Adds the converter of one kind; the first one registered for a kind is used.
    void registerConverter(std::shared_ptr<Converter> converter);

    // What stops every running media engine job at once (set when the engine exists).
    void setNativeWorkCanceller(std::function<void()> canceller);

    // Raises ConversionException "{label} files are not supported yet." for a kind
    // without a converter.
    Converter& converterFor(MediaKind kind) const;

    ConversionResult convert(const ConversionRequest& request) const;

    // Stops running engine jobs without waiting for their next cancellation poll. Safe from
    // any thread.
    void cancelNativeWork() const;

    // Lists the media engine's encoders on the thread pool, so the format grid can answer
    // the first file at once; the UI thread never waits for it.
    QFuture<void> warmUp();

private:
    CapabilityService* capabilities_ = nullptr;
    QFuture<void> warmUp_;
    std::vector<std::shared_ptr<Converter>> converters_;
    std::function<void()> nativeWorkCanceller_;
};
