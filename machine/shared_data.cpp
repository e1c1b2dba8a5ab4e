// The one instance of the shared data.
#include "machine/shared_data.h"

#include <cstring>
#include <new>

SharedData::SharedData() {
    std::memset(rampTable, 255, sizeof rampTable);
}

SharedData sharedData;

void ResetSharedData() {
    sharedData.~SharedData();
    new (&sharedData) SharedData();
}
