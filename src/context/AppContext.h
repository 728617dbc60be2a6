#pragma once
// Everything the windows share instead of global variables: the platform services,
// the shared values of the main window's unit and the windows.
#include "context/Forms.h"
#include "state/SharedValues.h"
#include "platform/Http.h"
#include "word/Word.h"

#include <QStringList>
#include <memory>

namespace rendal {

class Prompt;
class System;

// The update server: its base address (https; tests put a loopback server of
// their own here), how long the program waits for it and how large its
// answers may be. A server that sends slowly, or without end, cannot hold
// the program: the check at start-up blocks the main window at most
// checkDeadlineMs.
struct UpdateServer {
    QString baseUrl = QStringLiteral("https://update.rendal-software.de");
    int requestTimeoutMs = 5000;           // a pause without data in a version or release-notes request
    int checkDeadlineMs = 10000;           // the whole check: version file twice and the release notes
    int downloadPauseMs = 30000;           // a pause without data in the download
    int downloadDeadlineMs = 30 * 60000;   // the whole download
    qint64 versionMaxBytes = 64 * 1024;
    qint64 notesMaxBytes = 1024 * 1024;
    qint64 installerMaxBytes = qint64(1) << 30;  // and never more than the server announced
};

struct AppContext {
    AppContext(Prompt &p, System &s) : prompt(p), system(s) {}
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    Prompt &prompt;
    System &system;
    QStringList arguments;  // command line without the program name
    SharedValues shared;
    // The word processor: DocxWord in the program, a recording double in tests;
    // none counts as a machine without one.
    std::unique_ptr<word::Word> word;
    // Requests to the update server: QtHttp in the program; none counts as no connection.
    std::unique_ptr<Http> http;
    UpdateServer updateServer;
    Forms forms;  // last member: windows go before the values they use
};

} // namespace rendal
