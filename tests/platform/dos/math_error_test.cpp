// The floating-point library's error reports: only arguments outside a function's domain are
// reported, with the function's name and argument, and the computation goes on with the
// library's result.
#include "platform/dos/math_error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<MathErrorRecord> reported;

int Record(const MathErrorRecord &record) {
    reported.push_back(record);
    return 1;
}

TEST(MathErrors, OnlyArgumentsOutsideTheDomainAreReported) {
    struct Case {
        const char *name;
        double (*function)(double);
        double argument;
        int16_t kind; // 0: no report
    } cases[] = {
        {"acos", CheckedAcos, 1.0, 0},
        {"acos", CheckedAcos, 1.5, MATH_DOMAIN},
        {"asin", CheckedAsin, -1.0, 0},
        {"asin", CheckedAsin, -1.25, MATH_DOMAIN},
        {"sqrt", CheckedSqrt, 0.0, 0},
        {"sqrt", CheckedSqrt, -4.0, MATH_DOMAIN},
        {"log", CheckedLog, 2.0, 0},
        {"log", CheckedLog, 0.0, MATH_SING},
        {"log", CheckedLog, -1.0, MATH_DOMAIN},
    };
    mathErrorHandler = Record;
    for (const Case &c : cases) {
        reported.clear();
        const double result = c.function(c.argument);
        if (c.kind == 0) {
            EXPECT_TRUE(reported.empty()) << c.name << " " << c.argument;
            EXPECT_FALSE(std::isnan(result)) << c.name << " " << c.argument;
            continue;
        }
        ASSERT_EQ(reported.size(), 1u) << c.name << " " << c.argument;
        EXPECT_EQ(reported[0].kind, c.kind);
        EXPECT_EQ(std::string(reported[0].name), c.name);
        EXPECT_EQ(reported[0].arg1, c.argument);
    }
    // Without a handler the error passes silently and the result stays the library's.
    mathErrorHandler = nullptr;
    reported.clear();
    EXPECT_TRUE(std::isnan(CheckedSqrt(-1.0)));
    EXPECT_TRUE(reported.empty());
}

} // namespace
