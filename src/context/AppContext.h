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
// their own here) and how long the program waits for it.
struct UpdateServer {
    QString baseUrl = QStringLiteral("https://update.rendal-software.de");
    int requestTimeoutMs = 5000;   // each version and release-notes request
    int downloadPauseMs = 30000;   // the download gives up after a pause this long without data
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
