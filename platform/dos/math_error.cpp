// The floating-point library's error reports.
#include "platform/dos/math_error.h"

#include <cmath>

int (*mathErrorHandler)(const MathErrorRecord &record) = nullptr;

double ReportMathError(int16_t kind, const char *name, double arg1, double arg2, double retval) {
    // The record is a temporary that ends with this call, so a handler that wants to keep it must
    // copy it.
    if (mathErrorHandler) mathErrorHandler(MathErrorRecord{kind, name, arg1, arg2, retval});
    return retval;
}

double CheckedAcos(double x) {
    const double r = std::acos(x);
    // NaN fails both comparisons, so it is reported as a domain error too.
    return x >= -1.0 && x <= 1.0 ? r : ReportMathError(MATH_DOMAIN, "acos", x, 0.0, r);
}

double CheckedAsin(double x) {
    const double r = std::asin(x);
    return x >= -1.0 && x <= 1.0 ? r : ReportMathError(MATH_DOMAIN, "asin", x, 0.0, r);
}

double CheckedSqrt(double x) {
    const double r = std::sqrt(x);
    return x >= 0.0 ? r : ReportMathError(MATH_DOMAIN, "sqrt", x, 0.0, r);
}

double CheckedLog(double x) {
    const double r = std::log(x);
    if (x > 0.0) return r;
    // Zero of either sign gives MATH_SING with r at minus infinity; a negative number or NaN gives
    // MATH_DOMAIN with r NaN.
    return ReportMathError(x == 0.0 ? MATH_SING : MATH_DOMAIN, "log", x, 0.0, r);
}
