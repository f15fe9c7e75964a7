#include "services/document/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <mutex>
#include <vector>

struct CompoundFile::Handles {
    GsfInput* source = nullptr;
    GsfInfile* root = nullptr;
    qint64 fileSize = 0;
    // The streams handed out: their bytes may lie in the stream's own buffer.
    std::vector<GsfInput*> openStreams;

    ~Handles() {
        for (GsfInput* stream : openStreams) {
            g_object_unref(stream);
        }
        if (root != nullptr) {
            g_object_unref(root);
        }
        if (source != nullptr) {
            g_object_unref(source);
        }
    }
};

namespace {

struct InputUnref {
    void operator()(GsfInput* input) const { g_object_unref(input); }
};
using InputHandle = std::unique_ptr<GsfInput, InputUnref>;

}  // namespace

bool CompoundFile::looksLikeOne(const QByteArray& bytes) {
    return bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

std::unique_ptr<CompoundFile> CompoundFile::open(const QByteArray& bytes) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    auto handles = std::make_unique<Handles>();
    handles->fileSize = bytes.size();
    handles->source = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()),
                                           gsf_off_t(bytes.size()), FALSE);
    if (handles->source == nullptr) {
        return nullptr;
    }
    GError* error = nullptr;
    handles->root = gsf_infile_msole_new(handles->source, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    if (handles->root == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(handles)));
}

CompoundFile::CompoundFile(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

CompoundFile::~CompoundFile() = default;

bool CompoundFile::hasStream(const char* name) const {
    return InputHandle(gsf_infile_child_by_name(handles_->root, name)) != nullptr;
}

std::optional<QByteArray> CompoundFile::stream(const char* name) const {
    InputHandle input(gsf_infile_child_by_name(handles_->root, name));
    if (!input) {
        return std::nullopt;
    }
    const gsf_off_t size = gsf_input_size(input.get());
    // A stream lives in the file's sectors: a directory entry claiming more is damaged, and
    // its claim must not decide how much is allocated.
    if (size < 0 || size > handles_->fileSize) {
        return std::nullopt;
    }
    if (size == 0) {
        return QByteArray();
    }
    // Without a buffer of ours, libgsf hands back the stream where it lies in the file's
    // bytes when its sectors follow each other, and copies it into a buffer of the stream's
    // own only when they do not: a long document is then not copied once more.
    const guint8* bytes = gsf_input_read(input.get(), size_t(size), nullptr);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    handles_->openStreams.push_back(input.release());
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
}
