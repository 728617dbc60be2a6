#pragma once
// A program with its photo root in a temporary folder and a short wait for the
// project's lock, driven through the main window's menu: its saves and opens.
// Checks nothing it writes; the tests' `Inspector` (support/SavedProject.h) does.
#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "program/ProgramContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QStringList>

namespace rendal::test {

struct ProjectProgram : ProgramContext {
    explicit ProjectProgram(const QString &root = {})
    {
        shared().paths.photoRoot = root.isEmpty() ? tmp.filePath(QStringLiteral("Fotos/")) : root;
        shared().project.lockWait = std::chrono::milliseconds(50);
    }
    TForm1 *main() { return forms().Form1; }
    TBilderForm *photos() { return forms().BilderForm; }
    QString folder(const QString &name) const { return ctx->shared.paths.photoRoot + name; }
    void saveAs(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Speichern1")->trigger();
    }
    void saveAgain() { main()->Neu1->trigger(); }
    void open(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Laden1")->trigger();
    }
    // The messages about the project's file and folder; the inspection's own
    // checks, which an open replays, are left aside.
    QString messages() const
    {
        QStringList texts;
        for (const auto &m : prompt.messages)
            if (m.text.contains(QLatin1String("Projekt")) || m.text.contains(QLatin1String("Datei")))
                texts << m.text;
        return texts.join(QStringLiteral("\n---\n"));
    }
};

} // namespace rendal::test
