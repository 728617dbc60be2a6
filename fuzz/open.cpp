// libFuzzer target for the open itself: whatever the project file check lets
// through is applied to one set of windows, kept from input to input as a
// running program keeps its dialogs from one open to the next: sections, both
// passes with their replays, the photo import (no photo exists) and the
// evaluation replay. A refused file changes nothing and is the business of
// fuzz_projectfile.
//
// Built and run by hand only (see fuzz/README.md): it needs every window
// compiled with the sanitizers.
#include "platform/Formats.h"
#include "program/ProgramContext.h"
#include "project/FreshInspection.h"
#include "project/ProjectFile.h"
#include "project/ProjektOeffnen.h"
#include "state/Paths.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

using namespace rendal;

namespace {

// One program for the whole run; never torn down (run with -detect_leaks=0).
test::ProgramContext &program()
{
    static test::ProgramContext *t = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_open";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto *context = new test::ProgramContext;
        context->shared().paths.photoRoot = context->tmp.filePath(QStringLiteral("Fotos/"));
        project::keepFreshInspection(*context->ctx);
        return context;
    }();
    return *t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    test::ProgramContext &t = program();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = t.tmp.filePath(QStringLiteral("fuzz.vrx"));
    if (!project::check(bytes, path).error.isEmpty())
        return 0;
    try {
        project::openProjectFile(*t.ctx, path, bytes);
    } catch (const RendalError &) {
        // An error the open reports in its error box: no finding.
    }
    t.prompt.messages.clear();
    t.prompt.modalShown.clear();
    return 0;
}
