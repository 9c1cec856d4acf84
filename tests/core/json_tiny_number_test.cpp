// A number too small for a double arrives as the text it was written as, so that a reader that
// needs a number there sees that it is none, instead of a 0 the sender never wrote.
#include "common/json_parse.h"
#include <gtest/gtest.h>

TEST(JsonTinyNumberTest, ANumberBelowWhatADoubleHoldsStaysItsText)
{
    const auto v = readJson(std::string_view(R"({"a":1e-400,"b":-2.5E-330,"c":0.0,"d":0e-999,"e":1e-5,"f":[1e-400],"g":"1e-400","h":4.9e-324})"));
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"], "1e-400");
    EXPECT_EQ((*v)["b"], "-2.5E-330");
    EXPECT_TRUE((*v)["c"].is_number_float());
    EXPECT_TRUE((*v)["d"].is_number_float()) << "a written zero is a zero";
    EXPECT_DOUBLE_EQ((*v)["e"].get<double>(), 1e-5);
    EXPECT_EQ((*v)["f"][0], "1e-400");
    EXPECT_EQ((*v)["g"], "1e-400");
    EXPECT_EQ((*v)["h"], "4.9e-324") << "below the smallest normal double";
    EXPECT_FALSE(readJson(std::string_view(R"({"a":1e-400)"))) << "text that is not JSON is still refused";
}
