#include "services/document/document_text_decoder.h"

#include <QStringDecoder>

QString DocumentTextDecoder::decode(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.size() >= 3 && rest.startsWith("\xEF\xBB\xBF")) {
        rest = rest.sliced(3);
    }
    // Only the first mark is the file's own; any further one is text and stays.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(rest);
    if (utf8.hasError()) {
        return QString::fromLatin1(rest);
    }
    return text;
}
