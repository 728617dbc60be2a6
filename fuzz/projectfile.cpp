// libFuzzer target for the project file: the check over arbitrary bytes, and
// the decoding of every value line and section into plain values even where
// the check refuses the file. No windows are involved.
//
// Built by hand only (see fuzz/README.md); never by the tests.
#include "platform/Formats.h"
#include "project/ProjectFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace rendal;
using namespace rendal::project;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Checked checked = check(bytes, QStringLiteral("fuzz.vrx"));
    const bool whole = std::all_of(checked.file.lines.begin(), checked.file.lines.end(),
                                   [](const auto &line) { return line.has_value(); });
    // The writer's last line is always a check state, which ends the value lines.
    const QString last = checked.file.lines.back().value_or(QString());
    if (checked.error.isEmpty() && whole && (last == QLatin1String("-1") || last == QLatin1String("0"))) {
        // A complete file the check accepted is written again and must pass once more.
        std::array<QString, ValueLineCount> lines;
        for (int n = 0; n < ValueLineCount; ++n)
            lines[static_cast<size_t>(n)] = checked.file.lines[static_cast<size_t>(n)].value_or(QString());
        const QByteArray again = compose(lines, checked.sections);
        if (!check(again, QStringLiteral("fuzz.vrx")).error.isEmpty())
            __builtin_trap();
    }
    const ParsedFile parsed = parse(bytes);
    for (int n = 0; n < ValueLineCount; ++n) {
        try {
            (void)decodeLine(n, parsed.lines[static_cast<size_t>(n)]);
        } catch (const ConvertError &) {
        }
    }
    (void)decodeSections(parsed.sections);
    return 0;
}
