// Time stamps on the program clock.
#include "platform/kit/time.h"

#include "platform/screen/clock.h"

namespace {

// The civil date of a day number counted from 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int &year, int &month, int &day) {
    // Counts from 1 March of year 0, so a leap day ends its year and the month formula needs no
    // leap test. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, hence 1 January
    // 1970.
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// Rounds down for a positive b, where plain division rounds toward zero: -1 ms gives day -1, so
// times before 1970 land on the right day.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

ZIL_TIME::ZIL_TIME(int hour, int minute, int second, int hundredth)
    : hundredths(int32_t(((hour * 60 + minute) * 60 + second) * 100 + hundredth)) {}

void ZIL_TIME::Import() {
    int64_t ms = ProgramClock().NowMs();
    int64_t ofDay = ms - FloorDiv(ms, 86400000) * 86400000;
    hundredths = int32_t(ofDay / 10);
}

void ZIL_UTIME::Import() {
    ms = ProgramClock().NowMs();
}

int ZIL_UTIME::Year() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ms, 86400000), y, m, d);
    return y;
}

int ZIL_UTIME::Month() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ms, 86400000), y, m, d);
    return m;
}

int ZIL_UTIME::Day() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ms, 86400000), y, m, d);
    return d;
}

int ZIL_UTIME::DayOfWeek() const {
    int64_t days = FloorDiv(ms, 86400000); // 1970-01-01 was a Thursday
    // Day 0 gives 4 + 1 = 5, Thursday. The second modulo lifts negative remainders: day -5 gives
    // -1, then 6, then 7, Saturday.
    return int(((days + 4) % 7 + 7) % 7) + 1;
}
