// The search for filter modules that fills the filter sections of a new general settings file.
//
// Every plain file "*.DLL" of the filter folder is loaded in turn and asked for the filter line of
// its import filter ("_DEFIMP") and of its export filter ("_DEFEXP"); each line found becomes the
// next "FILTER<n>" of section "IMPORT" or "EXPORT", in the order of the directory, and the first
// one of a section sets "LAST" to 1. A file that does not load is skipped.
#pragma once

class ProFile;

// Writes the sections IMPORT and EXPORT of the filters found into the open settings file.
void ScanFilterDlls(ProFile &file);
