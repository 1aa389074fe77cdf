// The ids of the common dialogs' standard controls, for the programs that
// drive them (CDM_SETCONTROLTEXT, a child template's stc32) and for the
// dialogs' own templates. Only #defines: resource scripts include it.
#pragma once

#define chx1 0x0410   // file dialogs: read-only; print: print to file
#define chx2 0x0411   // print: collate
#define rad1 0x0420   // print: all pages; set-up: portrait
#define rad2 0x0421   // print: selection; set-up: landscape
#define rad3 0x0422   // print: pages
#define stc1 0x0440
#define stc2 0x0441   // file dialogs: "Files of type" label
#define stc3 0x0442   // file dialogs: "File name" label
#define stc4 0x0443   // file dialogs: "Look in" label
#define stc5 0x0444   // print, set-up: where the printer writes
#define stc32 0x045F  // a child template's place for the standard controls
#define lst1 0x0460   // file dialogs: the folder's entries
#define cmb1 0x0470   // file dialogs: the file types
#define cmb2 0x0471   // file dialogs: the folder; set-up: the paper size
#define cmb4 0x0473   // print, set-up: the printer
#define edt1 0x0480   // file dialogs: the file name; print: from page
#define edt2 0x0481   // print: to page
#define edt3 0x0482   // print: copies
#define psh1 0x0400   // print: set-up
#define pshHelp 0x040E

// The dialogs' templates in the common dialogs' resource library.
#define IDD_VLM_FILE 1536
#define IDD_VLM_PRINT 1538
#define IDD_VLM_PRINTSETUP 1539
