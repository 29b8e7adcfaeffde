// CUPS through its commands: the destinations it reports (`lpstat`) and submitting a file (`lp`).
#pragma once

#include <string>
#include <vector>

#include "printersettings.h"

// The destinations CUPS reports and its default destination ("" when none). FALSE when CUPS is
// not installed or does not answer.
bool cupsdestinations(std::vector<std::string>* names, std::string* dflt);

// The destination a job of the CUPS driver goes to: the one chosen in set-up, else the device
// name when CUPS has a destination of that name, else the default destination. "" when that is
// no destination CUPS reports.
std::string cupsdestination(const std::string& device);

// What to tell the user when CUPS is not there, or has no destination, and what to do about it.
#define CUPS_NOTRUNNING                                                                       \
    "CUPS is not installed or not running: install the package cups and start it (systemctl " \
    "start cups), or print to a PDF file with the PDF driver."
#define CUPS_NODESTINATIONS                                                             \
    "CUPS reports no destinations: add a printer to CUPS (lpadmin, or its web page at " \
    "http://localhost:631/), or print to a PDF file with the PDF driver."
// Why a job for the device has no destination: one of the above, or the destination is unknown.
std::string cupsmissing(const std::string& device);

// Hands a PDF file to the destination. 1, or -1 when lp refuses it.
int cupssubmit(const std::string& destination, const std::string& file, const PAPER* paper);
