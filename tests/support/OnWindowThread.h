#pragma once
// A seam of a save or an open is asked on the work's thread, apart from the
// windows: what it does through the windows (a second program's save or
// open, a look at a control) it does on the window's thread, which the work
// then waits for.
#include "platform/HeldRun.h"

namespace rendal::test {

template <class F>
void onWindowThread(F &&f)
{
    if (HeldRun *run = HeldRun::current())
        run->onWindow(f);
    else
        f();
}

} // namespace rendal::test
