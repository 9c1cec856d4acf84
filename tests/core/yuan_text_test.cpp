// Yuan texts of the order panels: cut to whole fen, never rounded up.
#include "utils/yuan_text.h"
#include <gtest/gtest.h>

TEST(YuanText, FullAndShortForms)
{
    struct {
        double v;
        const char* full;
        const char* shortForm;
    } cases[] = {{12, "¥12.00", "12"}, {12.5, "¥12.50", "12.5"}, {12.345, "¥12.34", "12.34"}, {12.349, "¥12.34", "12.34"},
                 {0.1, "¥0.10", "0.1"},  {0, "¥0.00", "0"},        {-3.456, "¥-3.45", "-3.45"},   {1e-9, "¥0.00", "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(YuanText::full(c.v).toStdString(), c.full) << c.v;
        EXPECT_EQ(YuanText::shortForm(c.v).toStdString(), c.shortForm) << c.v;
    }
}
