// Ids of the class library's test program.
#pragma once

// Gives the program's resources, commands and controls their numbers.
#define IDR_MAINFRAME 128
#define IDD_SHAPEBAR 129
#define IDD_GENERAL_PAGE 130
#define IDD_COLOUR_PAGE 131
#define IDD_ABOUTBOX 133

#define ID_EDIT_ADD 32771
#define ID_VIEW_OPTIONS 32772
#define ID_VIEW_SHAPEBAR 32773

#define IDC_COUNT 1001
#define IDC_SIZE 1002
#define IDC_FILLED 1003
// The colour buttons stay consecutive, since CColourPage maps them as one range.
#define IDC_RED 1004
#define IDC_GREEN 1005
#define IDC_BLUE 1006
