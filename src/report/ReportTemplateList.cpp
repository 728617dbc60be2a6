// The twelve report templates by name: shared by the program and the
// template generator, which writes them.
#include "report/ReportTemplates.h"

#include <QFileInfo>

namespace rendal {

const std::array<ReportTemplate, 12> &reportTemplates()
{
    static const std::array<ReportTemplate, 12> list{{
        {"BerichtSoloHV.docx", "1-1SF", 1},
        {"BerichtSoloHV2.docx", "2-1SF", 1},
        {"BerichtSoloHV3.docx", "3-1SF", 1},
        {"BerichtSoloHV-2SF-1.docx", nullptr, 2},
        {"BerichtSoloHV-2SF-2.docx", nullptr, 2},
        {"BerichtSoloHV-2SF-3.docx", nullptr, 2},
        {"BerichtSoloHV-3SF-1.docx", nullptr, 3},
        {"BerichtSoloHV-3SF-2.docx", nullptr, 3},
        {"BerichtSoloHV-3SF-3.docx", nullptr, 3},
        {"BerichtSoloHV-4SF-1.docx", nullptr, 4},
        {"BerichtSoloHV-4SF-2.docx", nullptr, 4},
        {"BerichtSoloHV-4SF-3.docx", nullptr, 4},
    }};
    return list;
}

QString templateBaseName(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

} // namespace rendal
