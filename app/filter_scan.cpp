// The filter scan: no filter libraries exist yet, so there is nothing to record.
#include "app/filter_scan.h"

void ScanFilterDlls(ProFile &) {}
