#pragma once
// A whole program for a test: context with test doubles, every window created,
// folders in a temporary directory; every document the test had the program
// write is checked as it ends.
#include "program/ProgramContext.h"
#include "support/DocxCheck.h"

namespace rendal::test {

// A program whose written documents must open in Word, checked when it ends
// (while its folders still exist).
template <class Program>
struct DocumentsChecked : Program {
    using Program::Program;
    ~DocumentsChecked() { expectSoundDocxIn(this->documentFolder()); }
};

struct TestContext : DocumentsChecked<ProgramContext> {
    using DocumentsChecked::DocumentsChecked;
};

} // namespace rendal::test
