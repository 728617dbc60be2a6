// Start-up time: from an empty application context to the shown main window
// with every window created and the settings read. The splash wait and the
// update check are left out; messages are answered by the test double.
// Measured twice: with the real LinuxSystem on this machine (xdg-utils
// installed, as on a user's desktop) and with FakeSystem, which asks nothing
// of the desktop. Target: median under 300 ms, first start included.
#include "context/AppContext.h"
#include "context/Forms.h"
#include "app/Hauptfenster.h"
#include "app/Startup.h"
#include "platform/FakeSystem.h"
#include "platform/IniFile.h"
#include "records/Einstellungen.h"
#include "platform/LinuxSystem.h"
#include "platform/ui/ScriptedPrompt.h"

#include "Median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <type_traits>
#include <cstdio>
#include <vector>

namespace {

// Program folder of the build, so that the shipped skins and templates are used.
class BenchSystem : public rendal::LinuxSystem {
public:
    QString programFolder() const override { return QStringLiteral(RENDAL_PROGRAM_DIR "/"); }
};

constexpr double TargetMs = 300;

// The fake system's program folder and special folders, below `home`.
void placeInHome(rendal::FakeSystem &system, const QString &home)
{
    system.program = QStringLiteral(RENDAL_PROGRAM_DIR "/");
    system.folders = {{rendal::CSIDL_APPDATA, home + "/.config"},
                      {rendal::CSIDL_COMMON_APPDATA, home + "/.local/share"},
                      {rendal::CSIDL_COMMON_DOCUMENTS, home + "/Dokumente"}};
}

template <typename SystemType>
double startOnce(bool fresh, const QString &home)
{
    if (fresh)
        QDir(home).removeRecursively();
    QDir().mkpath(home);
    QElapsedTimer timer;
    timer.start();
    SystemType system;
    if constexpr (std::is_same_v<SystemType, rendal::FakeSystem>)
        placeInHome(system, home);
    rendal::ScriptedPrompt prompt;
    rendal::AppContext ctx(prompt, system);
    ctx.forms.createAll(ctx);
    ctx.forms.Form1->resize(1600, 1000);
    ctx.forms.Form1->show();
    rendal::runStartup(ctx, {0, false});
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// A user settings file grown to 47 MB (a section of a million keys beside the
// program's own): start-up may take longer than with the plain file by at most
// the time it takes to read the file. "Speichern" in the settings dialog
// writes the whole file once. FakeSystem, settings present.
void startWithLargeUserFile(const QString &home)
{
    constexpr int runs = 5;
    startOnce<rendal::FakeSystem>(true, home);
    std::vector<double> plain;
    for (int i = 0; i < runs; ++i)
        plain.push_back(startOnce<rendal::FakeSystem>(false, home));

    const QString user = home + "/.config/Kalvorn/Rendal/Rendal.ini";
    {
        QFile f(user);
        f.open(QIODevice::Append);
        QByteArray grown = "\r\n[Alt]\r\n";
        for (int k = 0; grown.size() < 47'000'000; ++k)
            grown += "Eintrag" + QByteArray::number(k) + "=ein alter Wert aus einer anderen Zeit\r\n";
        f.write(grown);
    }
    std::vector<double> read, large, save;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(user);
        f.open(QIODevice::ReadOnly);
        QStringList faults;
        const QString text = rendal::readSettingsText(f.readAll(), &faults);
        read.push_back(t.nsecsElapsed() / 1e6);
        large.push_back(startOnce<rendal::FakeSystem>(false, home));
    }
    for (int i = 0; i < runs; ++i) {
        rendal::FakeSystem system;
        placeInHome(system, home);
        rendal::ScriptedPrompt prompt;
        rendal::AppContext ctx(prompt, system);
        ctx.forms.createAll(ctx);
        rendal::runStartup(ctx, {0, false});
        QElapsedTimer t;
        t.start();
        ctx.forms.EinstellungenForm->SpeichernButtonClick();
        save.push_back(t.nsecsElapsed() / 1e6);
    }
    const double bytes = QFileInfo(user).size() / 1e6;
    std::printf("start-up FakeSystem with a %.0f MB Rendal.ini: median %7.1f ms, without it %7.1f ms, reading the file "
                "%7.1f ms (%d runs; target: at most the reading time more)\n",
                bytes, rendal::bench::median(large), rendal::bench::median(plain), rendal::bench::median(read), runs);
    std::printf("\"Speichern\" in the settings dialog with that file: median %7.1f ms (%d runs)\n",
                rendal::bench::median(save), runs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // Settings and data folders of a user of its own; the real ones are never touched.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    QApplication app(argc, argv);

    constexpr int runs = 10;
    auto measure = [&](const char *systemName, auto start) {
        for (bool fresh : {true, false}) {
            std::vector<double> ms;
            start(fresh, home);  // warm-up: fonts, styles, plugins
            for (int i = 0; i < runs; ++i)
                ms.push_back(start(fresh, home));
            std::printf("start-up %-12s %-32s median %7.1f ms  (min %.1f, max %.1f; %d runs; target < %.0f ms)\n",
                        systemName, fresh ? "(first start, defaults written)" : "(settings present)", rendal::bench::median(ms),
                        *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), runs,
                        TargetMs);
        }
    };
    measure("LinuxSystem", startOnce<BenchSystem>);
    measure("FakeSystem", startOnce<rendal::FakeSystem>);
    startWithLargeUserFile(home);
    return 0;
}
