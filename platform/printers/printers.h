// The printer drivers linked into the programs, each a module reached by name ("PDF.drv"):
//   PDF   the document as a PDF file at the port (a file or a folder),
//   PS    the same as PostScript,
//   CUPS  the document as PDF handed to `lp` for a CUPS destination.
// Settings live in WIN.INI in the section named after the driver; DEVICEMODE edits them.
#pragma once

// Registers the drivers; after platforminit, which forgets every module.
void registerprinterdrivers(void);
