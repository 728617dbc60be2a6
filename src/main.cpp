#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "platform/LinuxSystem.h"
#include "word/DocxWord.h"
#include "platform/ui/FocusStyle.h"
#include "platform/ui/QtPrompt.h"
#include "state/ProjectState.h"
#include "widgets/HeldWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rendal"));
    // No application display name: the desktop would append it to every window
    // title and cut short captions off. The application title captions the message boxes.
    QApplication::setApplicationVersion(QStringLiteral(RENDAL_VERSION));

    // Qt's own buttons and dialogs speak German ("Ja", "Nein", "Abbrechen").
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    rendal::installFocusStyle();

    rendal::LinuxSystem system;
    rendal::QtPrompt prompt;
    rendal::AppContext ctx(prompt, system);
    ctx.arguments = QApplication::arguments().mid(1);
    auto documents = std::make_unique<rendal::word::DocxWord>(system, prompt);
    // A document is written off the window's thread: its folder may lie on a share that stops answering.
    documents->setWriter(rendal::heldDocumentWriter([&ctx] { return rendal::messageOwner(ctx.forms.Form1); }));
    ctx.word = std::move(documents);
    ctx.http = std::make_unique<rendal::QtHttp>();
    ctx.forms.createAll(ctx);
    prompt.setParent(ctx.forms.Form1);
    // The file dialogs offer the drives of the transfer's list and the folder
    // of the project last opened or saved. The drive list is asked on a
    // thread of its own that may outlast the program's objects: it asks a
    // system of its own.
    prompt.setPlaces([] { return rendal::LinuxSystem().transferVolumes(); },
                     [&ctx] {
                         const rendal::ProjectState &p = ctx.shared.project;
                         const QString file = p.projectFilePath.isEmpty() ? p.lastOpenedName : p.projectFilePath;
                         return file.isEmpty() ? QString() : file.left(std::max<qsizetype>(1, file.lastIndexOf('/')));
                     });
    // Without a window manager (remote desktops, kiosk sessions) maximising alone does nothing.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        ctx.forms.Form1->setGeometry(screen->availableGeometry());
    ctx.forms.Form1->showMaximized();
    // The start-up sequence runs once the message loop has shown the main window.
    QTimer::singleShot(0, ctx.forms.Form1, [&ctx] { ctx.forms.Form1->FormShow(); });
    return QApplication::exec();
}
