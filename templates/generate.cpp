// Build tool: writes one Word template from its description.
//   rendal_templategen <description> <output.docx>
#include "TemplateBuilder.h"

#include "platform/Formats.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Image plug-ins (for picture sizes) need an application object.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: rendal_templategen <description> <output.docx>\n");
        return 2;
    }
    try {
        rendal::templates::buildTemplateFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const rendal::RendalError &e) {
        std::fprintf(stderr, "%s\n", e.text.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
