/*
 * Checks the conversion between QString and Windows-1252 bytes in both directions.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace rendal;

TEST(Cp1252, AllBytesRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Also covers the bytes to which the code page assigns no character; they must survive too.
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Cp1252, GermanTextAndUnknownCharacters)
{
    const QString street = QStringLiteral("Müller-Straße 5, 80 €");
    const QByteArray bytes = cp1252::encode(street);
    // The literal is split because a hex escape would swallow the following "e" as another digit.
    EXPECT_EQ(bytes, QByteArray("M\xFCller-Stra\xDF" "e 5, 80 \x80"));
    EXPECT_EQ(cp1252::decode(bytes), street);
    // Not in the code page: one "?" per character, as Windows writes it.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("Łódź \xF0\x9F\x98\x80")), QByteArray("?\xF3" "d? ?"));
}
