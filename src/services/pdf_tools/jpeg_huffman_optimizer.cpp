#include "services/pdf_tools/jpeg_huffman_optimizer.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libjpeg's default error handler ends the process; this one jumps back to the caller, which
// then gives up on the picture and keeps it as it was.
struct JumpingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf* jump;
};

void jumpBack(j_common_ptr info) {
    std::longjmp(*reinterpret_cast<JumpingErrors*>(info->err)->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

bool isJfifHeader(const jpeg_marker_struct* marker) {
    return marker->marker == JPEG_APP0 && marker->data_length >= 5 &&
           std::memcmp(marker->data, "JFIF\0", 5) == 0;
}

bool isAdobeHeader(const jpeg_marker_struct* marker) {
    return marker->marker == JPEG_APP0 + 14 && marker->data_length >= 5 &&
           std::memcmp(marker->data, "Adobe", 5) == 0;
}

// Everything libjpeg allocates lives in the two objects and the output buffer; they are
// released here however the work ended. Kept free of C++ objects with destructors, since a
// longjmp must not skip one.
struct Transcoding {
    jpeg_decompress_struct source{};
    jpeg_compress_struct target{};
    JumpingErrors sourceErrors{};
    JumpingErrors targetErrors{};
    std::jmp_buf jump;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    bool sourceCreated = false;
    bool targetCreated = false;

    ~Transcoding() {
        if (targetCreated) {
            jpeg_destroy_compress(&target);
        }
        if (sourceCreated) {
            jpeg_destroy_decompress(&source);
        }
        std::free(output);
    }
};

// Returns false when libjpeg gave up. On success `work.output` holds the new JPEG.
bool transcode(Transcoding& work, std::string_view jpeg) {
    for (JumpingErrors* errors : {&work.sourceErrors, &work.targetErrors}) {
        jpeg_std_error(&errors->manager);
        errors->manager.error_exit = jumpBack;
        errors->manager.emit_message = stayQuiet;
        errors->jump = &work.jump;
    }
    work.source.err = &work.sourceErrors.manager;
    work.target.err = &work.targetErrors.manager;
    if (setjmp(work.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&work.source);
    work.sourceCreated = true;
    jpeg_mem_src(&work.source, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_save_markers(&work.source, JPEG_COM, 0xFFFF);
    for (int app = 0; app < 16; ++app) {
        jpeg_save_markers(&work.source, JPEG_APP0 + app, 0xFFFF);
    }
    if (jpeg_read_header(&work.source, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&work.source);

    jpeg_create_compress(&work.target);
    work.targetCreated = true;
    jpeg_copy_critical_parameters(&work.source, &work.target);
    work.target.optimize_coding = TRUE;
    jpeg_mem_dest(&work.target, &work.output, &work.outputSize);
    jpeg_write_coefficients(&work.target, coefficients);
    for (jpeg_saved_marker_ptr marker = work.source.marker_list; marker; marker = marker->next) {
        if ((work.target.write_JFIF_header && isJfifHeader(marker)) ||
            (work.target.write_Adobe_marker && isAdobeHeader(marker))) {
            continue;
        }
        jpeg_write_marker(&work.target, marker->marker, marker->data, marker->data_length);
    }
    jpeg_finish_compress(&work.target);
    jpeg_finish_decompress(&work.source);
    return true;
}

}  // namespace

std::optional<std::string> JpegHuffmanOptimizer::optimize(std::string_view jpeg) {
    Transcoding work;
    if (!transcode(work, jpeg) || work.output == nullptr || work.outputSize >= jpeg.size()) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(work.output), work.outputSize);
}
