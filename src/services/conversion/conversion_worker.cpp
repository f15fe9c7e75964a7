/*
 * Sets up the one-thread pool that runs jobs and, in both the destructor and waitForIdle(), blocks
 * until queued jobs as well as the running one have finished.
 */
#include "services/conversion/conversion_worker.h"

#include "services/image/image_library.h"

ConversionWorker::ConversionWorker() {
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("conversion worker"));
}

ConversionWorker::~ConversionWorker() {
    pool_.waitForDone();
}

void ConversionWorker::waitForIdle() {
    pool_.waitForDone();
}

void ConversionWorker::releaseThreadResources() {
    ImageLibrary::releaseThreadResources();
}
