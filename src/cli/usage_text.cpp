/*
 * Builds the help text around the format catalogue, so the names listed are those FormatRegistry
 * knows. description() sets the result of formatList() and the log file's path into fixed wording.
 */
#include "cli/usage_text.h"

#include <QStringList>

#include "models/format_registry.h"
#include "services/conversion/diagnostic_log.h"

namespace UsageText {

QString formatList() {
    QStringList lines;
    for (const MediaKind kind : allMediaKinds) {
        QStringList formats;
        for (const QString& id : FormatRegistry::idsOfKind(kind)) {
            const QStringList aliases = FormatRegistry::aliasesOf(id);
            formats.append(aliases.isEmpty() ? id
                                             : QStringLiteral("%1 (%2)").arg(
                                                   id, aliases.join(QStringLiteral(", "))));
        }
        // The negative width pads the kind on the right to nine characters so that the lists line
        // up: "image" gets four spaces, then the one in the pattern. A longer name is not cut.
        lines.append(
            QStringLiteral("  %1 %2").arg(name(kind), -9).arg(formats.join(QStringLiteral(", "))));
    }
    return lines.join(QLatin1Char('\n'));
}

QString description() {
    // Both values go in through one arg() call, so a percent sign in the log path is not taken for
    // a placeholder. The exit codes described here are set in ConvertCommand and PdfToolCommand,
    // with 2 standing for UsageError; a change there has to be repeated in this text.
    return QStringLiteral(
               "Converts files on this machine with Ferrowick's engines.\n\n"
               "  ferrowick-convert --to FORMAT [--preset ID] [--options JSON] [--output-dir "
               "DIR] FILE...\n"
               "  ferrowick-convert merge FILE FILE... [--output-dir DIR]\n"
               "  ferrowick-convert split FILE [--every-page | --chunk N | --ranges \"1-3, "
               "8-\"] [--output-dir DIR]\n"
               "  ferrowick-convert compress FILE... [--level screen|ebook|print|lossless] "
               "[--output-dir DIR]\n\n"
               "FORMAT is an output format id, or one of the other names in brackets:\n"
               "%1\n\n"
               "Results go to standard output, problems with a file to standard error. Details "
               "for\n"
               "a bug report are kept in %2\n"
               "(with --verbose, also on standard error).\n"
               "Exit codes: 0 every file converted, 1 a file failed or was cancelled, 2 a usage "
               "error\nor no file accepted, 130 interrupted with Ctrl+C.")
        .arg(formatList(), DiagnosticLog::defaultFilePath());
}

}  // namespace UsageText
