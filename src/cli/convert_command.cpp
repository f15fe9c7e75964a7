/*
 * Runs one conversion batch from parsed arguments to exit code. start() fills the registry's draft
 * with the files, settles format and options on it, and passes the result to the queue. Mistakes
 * in the arguments are thrown as UsageError before the queue starts, so a refused command converts
 * nothing. The end of the run comes back through a future watcher to _onRunEnded(), which emits
 * finished(), so an event loop has to be running.
 */
#include "cli/convert_command.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>

#include "cli/output_folder.h"
#include "cli/usage_error.h"
#include "models/format_registry.h"
#include "models/strict_options_reader.h"
#include "services/ocr/recognition_languages.h"

ConvertCommand::ConvertCommand(ServiceRegistry& registry, Terminal& terminal, QObject* parent)
    : QObject(parent), registry_(registry), terminal_(terminal) {}

void ConvertCommand::start(const Arguments& arguments) {
    if (!arguments.format && !arguments.presetId) {
        throw UsageError(QStringLiteral("choose an output format with --to FORMAT or --preset ID"));
    }
    // The name is made canonical before the lookup, so an alias such as "jpeg" for "jpg" passes.
    if (arguments.format &&
        FormatRegistry::spec(FormatRegistry::canonicalId(*arguments.format)) == nullptr) {
        throw UsageError(QStringLiteral("unknown output format \"%1\"").arg(*arguments.format));
    }
    // _chooseFormatAndOptions() dereferences the same lookup without testing it, so an unknown id
    // has to stop here.
    if (arguments.presetId && !registry_.presets().findById(*arguments.presetId)) {
        throw UsageError(QStringLiteral("unknown preset \"%1\"").arg(*arguments.presetId));
    }
    if (arguments.files.isEmpty()) {
        throw UsageError(QStringLiteral("no files given"));
    }

    // The files go in before the format is chosen, because the formats on offer and the option
    // family are read from the draft that holds them.
    DraftNotifier& draft = registry_.draft();
    draft.addPaths(arguments.files);
    // The draft's notice counts the accepted files too; it only tells something here when a
    // file was left out.
    const bool fileLeftOut = qsizetype(draft.state().files.size()) < arguments.files.size();
    // With three paths given and two accepted, 2 < 3 prints the notice and the batch goes on with
    // the two.
    if (draft.state().notice && fileLeftOut) {
        terminal_.err(*draft.state().notice);
    }
    if (!draft.state().hasFiles()) {
        throw UsageError(QStringLiteral("none of the files can be converted"));
    }
    _chooseFormatAndOptions(arguments);
    if (arguments.ocrLanguages) {
        registry_.queue().setOcrLanguagesOverride(_checkedLanguages(*arguments.ocrLanguages));
    }
    // Comes after the format and language checks because usableOutputFolder() creates the folder:
    // a command refused by those leaves no new directory behind.
    if (arguments.outputDirectory) {
        registry_.queue().setOutputDirectoryOverride(
            usableOutputFolder(*arguments.outputDirectory));
    }

    ConversionQueueNotifier& queue = registry_.queue();
    // Created before the run starts, since _onRunEnded() uses it without a null check.
    reporter_ = std::make_unique<BatchReporter>(queue, terminal_);
    queue.prepare(draft.state().files, draft.state().options, *draft.state().outputFormatId);
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a run which ends at once still reports its end.
    connect(watcher, &QFutureWatcher<void>::finished, this, &ConvertCommand::_onRunEnded);
    watcher->setFuture(queue.start());
}

QString ConvertCommand::_checkedLanguages(const QString& requested) {
    // Told before any file is converted: every file would fail the same way.
    const QStringList installed = registry_.ocrEngine().installedLanguages();
    const QStringList names = RecognitionLanguages::split(requested);
    if (names.isEmpty()) {
        throw UsageError(QStringLiteral("--ocr-lang takes language names joined by +, such as "
                                        "eng+deu; installed: %1")
                             .arg(installed.join(QStringLiteral(", "))));
    }
    // All the missing names are gathered first, so one message covers them: "eng+deu" with only
    // eng installed reports deu.
    QStringList missing;
    for (const QString& name : names) {
        if (!installed.contains(name)) {
            missing.append(name);
        }
    }
    if (!missing.isEmpty()) {
        throw UsageError(
            QStringLiteral("no recognition data for %1; installed: %2")
                .arg(missing.join(QStringLiteral(", ")), installed.join(QStringLiteral(", "))));
    }
    // Rebuilt from the names that were checked, so the queue does not get the raw argument.
    return names.join(QLatin1Char('+'));
}

void ConvertCommand::_chooseFormatAndOptions(const Arguments& arguments) {
    DraftNotifier& draft = registry_.draft();
    // The preset goes first and --to second, so with both given the explicit format wins.
    if (arguments.presetId) {
        draft.applyPreset(*registry_.presets().findById(*arguments.presetId));
    }
    if (arguments.format) {
        draft.setFormat(FormatRegistry::canonicalId(*arguments.format));
    }
    const ConversionDraft& state = draft.state();
    if (!state.outputFormatId) {
        throw UsageError(QStringLiteral("the preset names no output format; add --to FORMAT"));
    }
    // A known format may still not suit these files, so it is checked against what the draft
    // offers for them.
    if (!state.offeredFormatIds().contains(*state.outputFormatId)) {
        throw UsageError(QStringLiteral("%1 files cannot be converted to %2 (offered: %3)")
                             .arg(state.primaryFile()->formatLabel(),
                                  FormatRegistry::spec(*state.outputFormatId)->label,
                                  state.offeredFormatIds().join(QStringLiteral(", "))));
    }
    // Options come last because the family they must match depends on the format chosen above.
    if (arguments.optionsJson) {
        ConversionOptions options;
        try {
            options = StrictOptionsReader::read(Json::parse(arguments.optionsJson->toStdString()));
        } catch (const StrictOptionsReader::Invalid& error) {
            throw UsageError(
                QStringLiteral("--options is not a valid option record: %1").arg(error.message()));
        } catch (const std::exception& error) {
            throw UsageError(QStringLiteral("--options is not a valid option record: %1")
                                 .arg(QString::fromUtf8(error.what())));
        }
        // A well-formed record can still belong to another family; it is refused with both names
        // rather than passed on.
        if (options.kind() != state.optionsFamily()) {
            throw UsageError(
                QStringLiteral("--options holds %1 options, but this batch uses %2 options")
                    .arg(name(options.kind()), name(*state.optionsFamily())));
        }
        draft.setOptions(options);
    }
}

void ConvertCommand::interrupt() {
    // Set before cancel(), so the flag already holds if the run ends during that call. The exit
    // code is still reported by _onRunEnded().
    interrupted_ = true;
    registry_.queue().cancel();
}

void ConvertCommand::_onRunEnded() {
    reporter_->printSummary();
    const ConversionQueueState& state = registry_.queue().state();
    // An interrupt decides the code even if every file was already done. Otherwise one failed or
    // cancelled file is enough for 1: two successes out of three give 1.
    if (interrupted_) {
        Q_EMIT finished(130);
    } else {
        Q_EMIT finished(state.successCount() == state.total() ? 0 : 1);
    }
}
