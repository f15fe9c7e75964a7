#pragma once

// The real window with a scratch registry: stores in a temporary folder, file dialogs that
// give canned answers, a spool folder of its own and the test converter, so screens can be
// driven by object name with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <memory>

#include "services/desktop/desktop_launcher.h"
#include "services/desktop/desktop_notifications.h"
#include "services/desktop/file_manager.h"
#include "state/service_registry.h"
#include "support/canned_dialogs.h"
#include "support/event_wait.h"
#include "support/qt_printers.h"
#include "support/scripted_converter.h"
#include "support/temp_folder.h"
#include "ui/screens/ferrowick_app.h"
#include "ui/screens/home_screen.h"

// The desktop's side of opening, sharing, revealing and notifying, answering as a test says
// and remembering what it was asked, so no test starts xdg-open or talks to the session bus.
class ScriptedDesktop : public DesktopLauncher, public FileManager, public DesktopNotifications {
public:
    OpenAnswer openAnswer = OpenAnswer::opened;
    ShareAnswer shareAnswer = ShareAnswer::shared;
    bool revealAnswer = true;
    bool composeAnswer = true;

    QStringList opened;
    QStringList shared;
    QString sharedSubject;
    QStringList revealed;
    QList<QUrl> composed;
    QStringList notices;  // "{summary}|{body}"

    OpenAnswer open(const QString& path) override {
        opened.append(path);
        return openAnswer;
    }
    ShareAnswer share(const QStringList& paths, const QString& subject) override {
        shared = paths;
        sharedSubject = subject;
        return shareAnswer;
    }
    bool reveal(const QString& path) override {
        revealed.append(path);
        return revealAnswer;
    }
    bool compose(const QUrl& mailto) override {
        composed.append(mailto);
        return composeAnswer;
    }
    void notify(const QString& summary, const QString& body) override {
        notices.append(summary + QLatin1Char('|') + body);
    }
};

class WindowTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::shared_ptr<CannedDialogs> dialogs = std::make_shared<CannedDialogs>();
    std::shared_ptr<LaunchService> launch =
        std::make_shared<LaunchService>(folder.filePath("spool"));
    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    // The product's converters (ffmpeg, libvips …) instead of the scripted one.
    bool realEngines = false;
    // The desktop's opener and mail composer; the scripted desktop when left empty.
    std::shared_ptr<DesktopLauncher> launcher;
    // The file manager that reveals files; the scripted desktop when left empty.
    std::shared_ptr<FileManager> fileManager;
    // Text recognition; the machine's Tesseract when left empty.
    std::shared_ptr<OcrEngine> ocrEngine;
    std::unique_ptr<ServiceRegistry> registry;
    std::unique_ptr<FerrowickApp> app;

    // Starts the window with these command-line paths.
    void start(const QStringList& startupPaths = {}) {
        ServiceRegistry::Overrides overrides;
        overrides.preferencesFolder = folder.filePath("config");
        overrides.fileDialogs = dialogs;
        overrides.launchService = launch;
        overrides.notifications = desktop;
        overrides.startupPaths = startupPaths;
        overrides.desktopLauncher = launcher ? launcher : desktop;
        overrides.fileManager = fileManager ? fileManager : desktop;
        overrides.ocrEngine = ocrEngine;
        if (!realEngines) {
            overrides.registerConverters = [](ConverterService& service) {
                for (const MediaKind kind : allMediaKinds) {
                    service.registerConverter(std::make_shared<ScriptedConverter>(kind));
                }
            };
        }
        registry = std::make_unique<ServiceRegistry>(overrides);
        app = std::make_unique<FerrowickApp>(*registry);
        bool shown = false;
        QObject::connect(app.get(), &FerrowickApp::homeShown, [&shown] { shown = true; });
        app->show();
        ASSERT_TRUE(processEventsUntil([&] { return shown; }));
    }

    void TearDown() override {
        // Dialogs and sheets first, while the window they belong to still exists.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QCoreApplication::processEvents();
        }
        app.reset();
        registry.reset();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const {
        return app->window().findChild<T*>(name);
    }

    // A visible widget of that name; fails the test when there is none.
    template <typename T = QWidget>
    T* visible(const QString& name) const {
        // Widgets added to a shown page appear at the next turn of the event loop.
        QCoreApplication::processEvents();
        for (T* widget : app->window().findChildren<T*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        ADD_FAILURE() << "no visible " << name.toStdString();
        return nullptr;
    }

    // The text of a visible label of that name; empty while there is none.
    QString shownText(const QString& name) const {
        QCoreApplication::processEvents();
        for (QLabel* label : app->window().findChildren<QLabel*>(name)) {
            if (label->isVisible()) {
                return label->text();
            }
        }
        return {};
    }

    bool isShown(const QString& name) const {
        QCoreApplication::processEvents();
        for (QWidget* widget : app->window().findChildren<QWidget*>(name)) {
            if (widget->isVisible()) {
                return true;
            }
        }
        return false;
    }

    DraftNotifier& draft() { return registry->draft(); }

    // A file of `bytes` bytes (content does not matter to the draft).
    QString file(const QString& name, qint64 bytes = 1) const {
        return folder.write(name, QByteArray(int(bytes), 'x'));
    }

    QStringList files(const QString& pattern, int count) const {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths.append(file(pattern.arg(i)));
        }
        return paths;
    }

    // Sends a drop of these URLs onto a widget, as a drag from a file manager does.
    static void dropOn(QWidget* target, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) {
            return;
        }
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    QString snack() const { return app->window().snackBars().currentMessage(); }

    // The modal dialog once it is open.
    QWidget* waitForModal() const {
        processEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        return QApplication::activeModalWidget();
    }
};
