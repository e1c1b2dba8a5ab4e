// Time stamps of the kit on the program clock: ZIL_TIME (time of day) and ZIL_UTIME (date and
// time). Differences count in hundredths of a second, like every interval of the kit.
#pragma once

#include <cstdint>

class ZIL_TIME {
public:
    ZIL_TIME() { Import(); }
    ZIL_TIME(int hour, int minute, int second, int hundredth);
    // Takes the current time of day from the program clock.
    void Import();
    int Hour() const { return int(hundredths / 360000); }
    int Minute() const { return int(hundredths / 6000 % 60); }
    int Second() const { return int(hundredths / 100 % 60); }
    int Hundredth() const { return int(hundredths % 100); }
    // Hundredths since midnight.
    int32_t Value() const { return hundredths; }
    // Hundredths from other to this; negative when this is earlier (as across midnight).
    int32_t operator-(const ZIL_TIME &other) const { return hundredths - other.hundredths; }

private:
    int32_t hundredths = 0;
};

class ZIL_UTIME {
public:
    ZIL_UTIME() { Import(); }
    // Takes the current date and time from the program clock.
    void Import();
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int(ms / 3600000 % 24); }
    int Minute() const { return int(ms / 60000 % 60); }
    int Second() const { return int(ms / 1000 % 60); }
    int Millisecond() const { return int(ms % 1000); }
    // Day of the week, 1 = Sunday to 7 = Saturday.
    int DayOfWeek() const;
    int64_t Milliseconds() const { return ms; } // since 1970-01-01 00:00 local time
    // Hundredths from other to this.
    int64_t operator-(const ZIL_UTIME &other) const { return (ms - other.ms) / 10; }

private:
    int64_t ms = 0;
};
