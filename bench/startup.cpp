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
#include "platform/LinuxSystem.h"
#include "platform/ui/ScriptedPrompt.h"

#include "Median.h"

#include <QApplication>
#include <QElapsedTimer>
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

template <typename SystemType>
double startOnce(bool fresh, const QString &home)
{
    if (fresh)
        QDir(home).removeRecursively();
    QDir().mkpath(home);
    QElapsedTimer timer;
    timer.start();
    SystemType system;
    if constexpr (std::is_same_v<SystemType, rendal::FakeSystem>) {
        system.program = QStringLiteral(RENDAL_PROGRAM_DIR "/");
        system.folders = {{rendal::CSIDL_APPDATA, home + "/.config"},
                          {rendal::CSIDL_COMMON_APPDATA, home + "/.local/share"},
                          {rendal::CSIDL_COMMON_DOCUMENTS, home + "/Dokumente"}};
    }
    rendal::ScriptedPrompt prompt;
    rendal::AppContext ctx(prompt, system);
    ctx.forms.createAll(ctx);
    ctx.forms.Form1->resize(1600, 1000);
    ctx.forms.Form1->show();
    rendal::runStartup(ctx, {0, false});
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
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
    return 0;
}
