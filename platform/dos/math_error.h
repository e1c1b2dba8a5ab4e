// The run time's report of an error of the floating-point library: the library hands the error
// to the installed handler, which decides whether the computation goes on with the default
// result.
#pragma once

#include <cstdint>

// One error of the floating-point library: kind 1 "DOMAIN" to 7 "STACKFAULT", the function's
// name, its arguments and the result the computation goes on with.
struct MathErrorRecord {
    int16_t kind;
    const char *name;
    double arg1;
    double arg2;
    double retval;
};

enum : int16_t {
    MATH_DOMAIN = 1,
    MATH_SING = 2,
    MATH_OVERFLOW = 3,
    MATH_UNDERFLOW = 4,
    MATH_TLOSS = 5,
    MATH_PLOSS = 6,
    MATH_STACKFAULT = 7,
};

// The handler the program installs; answers non-zero when it took the error. Null: the error
// passes silently.
extern int (*mathErrorHandler)(const MathErrorRecord &record);

// Hands the error to the handler; the computation goes on with the default result.
double ReportMathError(int16_t kind, const char *name, double arg1, double arg2, double retval);

// The library's functions whose arguments can lie outside their domain: outside it they report
// a domain error and go on with the result the library gives.
double CheckedAcos(double x);
double CheckedAsin(double x);
double CheckedSqrt(double x);
double CheckedLog(double x);
