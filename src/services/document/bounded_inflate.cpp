#include "services/document/bounded_inflate.h"

#include <algorithm>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>

namespace {

// The end of the pipeline: keeps the inflated bytes and stops at the limit.
class CountingSink : public Pipeline {
public:
    explicit CountingSink(qint64 limit)
        : Pipeline("bounded inflate sink", nullptr), limit_(limit) {}

    void write(unsigned char const* data, size_t length) override {
        if (qint64(length) > limit_ - bytes_.size()) {
            throw BoundedInflate::LimitExceeded();
        }
        // Grow geometrically: appending chunk by chunk would otherwise reallocate far more
        // often than needed on large streams.
        const qsizetype needed = bytes_.size() + qsizetype(length);
        if (bytes_.capacity() < needed) {
            bytes_.reserve(std::max(needed, 2 * bytes_.capacity()));
        }
        bytes_.append(reinterpret_cast<const char*>(data), qsizetype(length));
    }

    void finish() override {}

    QByteArray take() { return std::move(bytes_); }

private:
    qint64 limit_;
    QByteArray bytes_;
};

}  // namespace

std::optional<QByteArray> BoundedInflate::inflate(QByteArrayView data, qint64 limit) {
    CountingSink sink(limit);
    Pl_Flate flate("bounded inflate", &sink, Pl_Flate::a_inflate);
    // Damaged streams are reported by exceptions below; the warnings qpdf would print about
    // them are of no use to anyone here.
    flate.setWarnCallback([](char const*, int) {});
    try {
        flate.write(reinterpret_cast<unsigned char const*>(data.data()), size_t(data.size()));
        flate.finish();
    } catch (const LimitExceeded&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return sink.take();
}
