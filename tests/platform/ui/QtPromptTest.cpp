#include "platform/ui/QtPrompt.h"

#include <gtest/gtest.h>

using rendal::qtFilter;

TEST(Prompt, APdfFilterFindsBothLetterCasesOfTheEnding)
{
    const QString filter = qtFilter("PDF Dokumente|*.PDF");
    EXPECT_TRUE(filter.startsWith("PDF Dokumente (")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.PDF")) << filter.toStdString();
    EXPECT_TRUE(filter.contains("*.pdf")) << filter.toStdString();
}
