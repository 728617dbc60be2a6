// A second program for the tests of two programs on one project, run as its
// own process: "save <photo root> <project file> <rounds> <firm>" opens the
// project, changes the client firm and saves, round after round;
// "hold <photo root> <project file name>" takes the project's lock and waits
// to be killed; "new <photo root> <project file> <photos>" saves a new
// inspection with that many large photos under that name; "resave <photo
// root> <project file> <new project file>" opens the project and saves it
// under the new name, in the number and date formats of the program,
// whatever the system's language. Exits with 1 and the
// messages on stderr when the open or the save said anything about the
// project's file or folder (the resave: when it wrote no file).
#include "capture/PhotoImage.h"
#include "project/ProjectFolder.h"
#include "program/ProjectProgram.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QImage>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace rendal;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("hold")) {
        project::ProjectLock lock(args[1] + args[2], std::chrono::milliseconds(0));
        std::printf("%s\n", lock.held() ? "gesperrt" : "frei");
        std::fflush(stdout);
        QThread::sleep(30);
        return 0;
    }
    if (args.size() == 4 && args[0] == QLatin1String("resave")) {
        // As the program starts: German wherever Qt formats by itself.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        test::ProjectProgram program(args[1]);
        program.open(args[2]);
        program.saveAs(args[3]);
        // The filled project names photos and protocols that are not there:
        // the open says so, and the file is written all the same.
        if (!QFile::exists(args[3])) {
            std::fprintf(stderr, "%s\n", qPrintable(program.messages()));
            return 1;
        }
        return 0;
    }
    if (args.size() == 4 && args[0] == QLatin1String("new")) {
        // A new inspection with that many large photos, saved under a new name.
        test::ProjectProgram program(args[1]);
        for (int k = 1; k <= std::min(args[3].toInt(), int(TBilderForm::SlotCount)); ++k) {
            QImage picture(1600, 1200, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, QRandomGenerator::global()->generate());
            QString error;
            program.photos()->setPhoto(k, decodePhoto(jpegBytes(picture), &error));
        }
        program.saveAs(args[2]);
        if (!program.messages().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(program.messages()));
            return 1;
        }
        return 0;
    }
    if (args.size() != 5 || args[0] != QLatin1String("save"))
        return 2;
    test::ProjectProgram program(args[1]);
    // The other program's save of a few photos ends well within this.
    program.shared().project.lockWait = std::chrono::seconds(10);
    const int rounds = args[3].toInt();
    for (int round = 1; round <= rounds; ++round) {
        program.open(args[2]);
        program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("%1 %2").arg(args[4]).arg(round));
        // The other program may save between this one's open and save, and
        // again while this one asks: each question that names its save is
        // answered "Ja" and is no failure.
        program.prompt.answers.assign(2 * rounds + 2, MsgButton::Yes);
        program.saveAgain();
        std::erase_if(program.prompt.messages, [](const auto &m) {
            return m.text.contains(QLatin1String("von einem anderen Programm gespeichert")) ||
                   m.text.contains(QLatin1String("die Projektdatei ist unverändert"));
        });
        if (!program.messages().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(program.messages()));
            return 1;
        }
    }
    return 0;
}
