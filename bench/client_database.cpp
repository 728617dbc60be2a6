// The client dialog on a large client database: 10,000 clients, each with 3
// operators and 3 sites of its own, and 3 sites per operator (30,000
// operators, 120,000 sites). Measured: showing the dialog (all clients read
// and listed) and choosing a client (its operators and sites listed), each
// with the window painted. Target: median under 50 ms for each.
#include "context/AppContext.h"
#include "context/Forms.h"
#include "app/Settings.h"
#include "platform/LinuxSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "records/AuftraggeberSQL.h"
#include "records/ClientDatabase.h"
#include "records/RecordList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Clients = 10000;

void fill(const QString &path)
{
    rendal::records::ClientDatabase db(path);
    db.file().transaction([&] {
        for (int c = 0; c < Clients; ++c) {
            const QString n = QString::number(c);
            const qint64 client = db.addClient({0, "Müller Tankstellen " + n, "Hans Müller", "Hauptstraße " + n,
                                                "50667", "Köln", "0221 " + n});
            for (int s = 0; s < 3; ++s)
                db.addClientSite("Waschplatz " + QString::number(s) + " von " + n, client);
            for (int o = 0; o < 3; ++o) {
                const qint64 op = db.addOperator({0, "Betreiber " + QString::number(o) + " von " + n, "", "Weg 1",
                                                  "50668", "Köln", ""},
                                                 client);
                for (int s = 0; s < 3; ++s)
                    db.addOperatorSite("Tankstelle " + QString::number(s) + " von Betreiber " + QString::number(o), op);
            }
        }
    });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-40s median %6.1f ms  (min %.1f, max %.1f; %zu runs; target < 50 ms)\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // Data folder of a user of its own; the real one is never touched.
    QDir().mkpath(home + "/Documents");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    QApplication app(argc, argv);

    rendal::LinuxSystem system;
    rendal::ScriptedPrompt prompt;
    rendal::AppContext ctx(prompt, system);
    ctx.forms.createAll(ctx);
    rendal::TAuftraggeberSQLForm *d = ctx.forms.AuftraggeberSQLForm;
    QDir().mkpath(rendal::companyDataFolder(ctx));
    QElapsedTimer setup;
    setup.start();
    fill(d->databasePath());
    std::printf("database of %d clients written in %.0f ms\n", Clients, setup.nsecsElapsed() / 1e6);

    constexpr int runs = 21;
    std::vector<double> show, choose;
    d->show();  // warm-up: fonts, styles, the file in the cache
    QApplication::processEvents();
    for (int i = 0; i < runs; ++i) {
        d->hide();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        d->show();  // runs FormShow
        QApplication::processEvents();
        show.push_back(t.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < runs; ++i) {
        const int row = (i * 4099) % d->ListBox1->count();
        QElapsedTimer t;
        t.start();
        d->ListBox1->setCurrentRow(row);  // the user's choice: runs ListBox1Click
        QApplication::processEvents();
        choose.push_back(t.nsecsElapsed() / 1e6);
        if (d->ListBox2->count() != 3 || d->ListBox3->count() != 3)
            std::printf("unexpected lists after choosing row %d\n", row);
    }
    report("showing the client dialog (10,000 clients)", show);
    report("choosing a client", choose);
    return 0;
}
