// The search for filter libraries that fills the filter sections of a new general settings file.
//
// Filter libraries do not exist yet; the scan finds none and adds nothing, so a new settings file
// stays as the defaults make it.
#pragma once

class ProFile;

// Writes the sections IMPORT and EXPORT of the filters found into the open settings file.
void ScanFilterDlls(ProFile &file);
