#pragma once
// Everything the original kept in global variables: the platform services,
// the shared values of the main window's unit and the windows.
#include "app/Forms.h"
#include "state/SharedValues.h"
#include "word/Word.h"

#include <QStringList>
#include <memory>

namespace rendal {

class Prompt;
class System;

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
    Forms forms;  // last member: windows go before the values they use
};

} // namespace rendal
