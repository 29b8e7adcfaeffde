// The set-up dialog of the drivers (their DEVICEMODE): paper, and where documents go.
#pragma once

#include "platform.h"

#define IDC_A4 101
#define IDC_LETTER 102
#define IDC_OUTPUT 103       // PDF, PS: the file or folder
#define IDC_DESTINATION 104  // CUPS: "(default destination)", then what CUPS reports
#define IDC_NOTE 105

extern const RESOURCES SetupResources;  // the templates "FILESETUP" and "CUPSSETUP"

// Runs the dialog of a driver ("PDF", "PS", "CUPS") modally over owner; OK stores the settings.
void setupdialog(HWND owner, HINSTANCE module, LPCSTR driver, LPCSTR port);
