#pragma once

#include <QLibrary>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "services/ocr/ocr_engine.h"

// Text recognition by the Tesseract 5 library, which is not linked but loaded at run time, so
// that the program still starts (and offers everything else) where the library is missing.
// Each recognition opens the library, creates one Tesseract handle for the one picture and
// deletes it again: nothing native outlives a call, so calls on different threads share
// nothing.
class TesseractEngine final : public OcrEngine {
public:
    // Where the library and its language data are looked for. Tests point these at folders
    // of their own; the program uses standard().
    struct Locations {
        // Searched first, not recursively, for a bundled "libtesseract*" library.
        QString executableFolder;
        // Then loaded by bare name through the system loader, in this order.
        QStringList libraryNames;
        // The language data folder (or its parent); empty means defaultDataDirectory(),
        // looked up afresh for every recognition.
        QString dataDirectory;

        // The running executable's folder, the system's library names, and no fixed data
        // folder.
        static Locations standard();
    };

    TesseractEngine();
    explicit TesseractEngine(Locations locations);

    bool isAvailable() override;
    OcrPage recognize(const QString& imagePath, const QString& language) override;
    OcrPage recognizePicture(const QImage& picture, const PictureJob& job) override;
    QStringList installedLanguages() const override;

    // Why the engine is unavailable; none while it is available or not yet probed.
    std::optional<QString> unavailableReason() const override;

    // "FERROWICK_TESSDATA" when set and not empty; otherwise "tessdata" next to the
    // executable when that folder exists; otherwise the system's data: "TESSDATA_PREFIX" when
    // set and not empty, else "/usr/share/tesseract-ocr/5/tessdata".
    static QString defaultDataDirectory();
    static QString defaultDataDirectory(const QString& executableFolder);

    // The "tessdata" folder itself, which is what Tesseract wants: `folder` when its last
    // component is exactly "tessdata", otherwise `folder`/tessdata.
    static QString dataDirectoryFor(const QString& folder);

    // The folder of the running executable, with links resolved.
    static QString runningExecutableFolder();

    // "libtesseract.so.5", "libtesseract.so", "libtesseract.dylib".
    static QStringList systemLibraryNames();

private:
    // Plain values only, so a job can be handed to any thread.
    struct OcrJob {
        QString imagePath;
        QString language;
        QString dataDirectory;
    };

    // None when the engine can run, otherwise the reason it cannot.
    std::optional<QString> _probe() const;
    // The library, or none when there is none; throws when a bundled one fails to load.
    std::unique_ptr<QLibrary> _open() const;
    OcrPage _recognizeFile(const OcrJob& job) const;
    // The language data folder (or its parent) for this recognition.
    QString _dataDirectory() const;

    const Locations locations_;
    mutable QMutex mutex_;
    std::optional<bool> available_;
    std::optional<QString> unavailableReason_;
};
