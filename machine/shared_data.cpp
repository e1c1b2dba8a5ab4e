// The one instance of the shared data.
#include "machine/shared_data.h"

#include <new>

SharedData sharedData;

void ResetSharedData() {
    sharedData.~SharedData();
    new (&sharedData) SharedData();
}
