// Writes the empty product catalogue: its three tables and two indexes, no records.
#include "records/CatalogueDatabase.h"
#include "platform/Formats.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rendal_cataloguemaster <file>\n");
        return 2;
    }
    try {
        rendal::records::CatalogueDatabase db(QString::fromLocal8Bit(argv[1]));
    } catch (const rendal::RendalError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
