#pragma once
// The project and loading concern of the shared values: the open project, the
// program run's switches and the flag that a project is being opened.
#include <QDate>
#include <QString>

class QComboBox;

namespace rendal {

struct ProjectState {
    QString projectFileName;        // file name of the open project, no folder
    QString reportNumberPrefix;     // yyyymmdd of the first save
    QDate nextInspectionDate;

    bool updateOnStart = false;
    bool closeWithoutAsking = false;
    bool commandLineLoad = false;
    bool conversion = false;
    bool loading = false;           // a project is being opened
    QComboBox *freeTextTarget = nullptr;
};

} // namespace rendal
