#include "platform/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace rendal::cp1252 {
namespace {

// Unicode -> byte for the upper half, built once from ICU's decoder so that
// encoding and decoding can never disagree.
const std::unordered_map<char16_t, char> &upperTable()
{
    static const std::unordered_map<char16_t, char> table = [] {
        std::unordered_map<char16_t, char> t;
        QByteArray upper;
        for (int b = 0x80; b < 0x100; ++b)
            upper.append(static_cast<char>(b));
        QStringDecoder dec("windows-1252");
        const QString chars = dec(upper);
        for (int i = 0; i < chars.size() && i < 0x80; ++i)
            t.emplace(chars.at(i).unicode(), static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

// Byte -> Unicode, built once from ICU's decoder: opening a decoder per text
// costs more than the decoding when thousands of database texts are read.
const std::array<char16_t, 256> &byteTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all;
        for (int b = 0; b < 0x100; ++b)
            all.append(static_cast<char>(b));
        QStringDecoder dec("windows-1252");
        const QString chars = dec(all);
        for (int b = 0; b < 0x100; ++b)
            t[static_cast<size_t>(b)] = chars.size() == 0x100 ? chars.at(b).unicode() : u'?';
        return t;
    }();
    return table;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const auto &table = byteTable();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encode(const QString &text)
{
    const auto &table = upperTable();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        auto it = table.find(c);
        if (it != table.end()) {
            out.append(it->second);
            continue;
        }
        out.append('?');
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;  // one question mark per character, not per UTF-16 unit
    }
    return out;
}

QString decodeTextFile(QByteArrayView bytes, bool *utf8)
{
    if (utf8)
        *utf8 = false;
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(body);
        if (!decoder.hasError()) {
            if (utf8)
                *utf8 = true;
            return text;
        }
    }
    // A mark before bytes that are no UTF-8 is a stray one: the text is that of
    // a Windows program and must not begin with "ï»¿".
    return decode(body);
}

} // namespace rendal::cp1252
