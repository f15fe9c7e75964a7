#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// A Microsoft compound file (OLE2, the container of Word 97–2003 documents) opened from bytes
// with libgsf. Only the streams at the top level are reached, which is where Word keeps its
// own. Reads are bounded by the size of the file the bytes came from.
class CompoundFile {
public:
    // The first bytes of every compound file.
    static bool looksLikeOne(const QByteArray& bytes);

    // None when the bytes are not a readable compound file. The bytes must outlive the object.
    static std::unique_ptr<CompoundFile> open(const QByteArray& bytes);

    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    bool hasStream(const char* name) const;

    // The whole stream; none when it is missing or cannot be read to its end. The bytes are
    // not copied where the file keeps the stream in one run (Word's own streams mostly are):
    // they stay valid while this object and the bytes it was opened from live.
    std::optional<QByteArray> stream(const char* name) const;

private:
    struct Handles;
    explicit CompoundFile(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
};
