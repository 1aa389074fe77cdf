// Free utility functions the programs share: deep copies of model objects,
// file copies, time and file-error texts, fonts, the installation and help
// file names, local and network paths, the edition tests and the switch added when
// programs start each other.
#pragma once

#include "afx/afx.h"

// A new object of the same run-time class, written and read back through an
// archive; null gives null. The caller owns the copy.
CObject* deepCopy(CObject* object);

// Copies a whole file; false when either file cannot be opened or the copy fails.
BOOL copyFile(const char* source, const char* target);
// Copies `count` bytes from `sourceOffset` to `targetOffset` in chunks of at
// most 2048 bytes; a failure is shown to the user (string 10001) and gives false.
BOOL copyCFile(CFile& source, CFile& target, ULONGLONG count, ULONGLONG sourceOffset,
               ULONGLONG targetOffset);

// The local time in the user's time format without seconds, a blank, then the
// user's short date (each at most 49 characters). A half that cannot be
// formatted stays empty and "TIME ERROR [<system error>]" goes to the debug
// log.
void cTimeToCString(const CTime& time, CString& text);
// The text of a file exception's cause; false when no text could be loaded.
BOOL CFileExceptionToString(CFileException* exception, CString& text);

// The installation directory followed by one backslash.
void getVelmoraPath(CString& path);
// The help file with its window: "<path>\<language>.HLP>TOPICS".
void getHelpFileName(CString& name);
// The help file alone: "<path>\<language>.HLP".
void getHelpFileNameForApp(CString& name);

// Local drive path to network path through the connected network drives.
BOOL getUNCFromLocalPath(const char* localPath, CString& networkPath);
// Network path to local drive path; the output keeps the upper-cased network
// path when no connection matches.
BOOL getLocalPathFromUNC(CString& localPath, const char* networkPath);

// A copy of the window's current font (WM_GETFONT) in `font`; TRUE at once
// when `font` holds a font already, FALSE when the window has no font.
BOOL createFont(CWnd* window, CFont* font);
// The font named by a string of the program's texts, a point size and a
// quoted face name (8 "MS Sans Serif"), made on the device context in tenths
// of a point; TRUE at once when `font` holds a font already, FALSE when the
// string has no text or the font cannot be made.
BOOL createPointFont(UINT stringId, CFont* font, CDC* dc);

// The mail transport is the QuillPost object interface (type 4).
BOOL isQuillPost5();
// Appends the switch (string 10059, " -s") programs add when starting each other.
void addCommandLine(CString& commandLine);
// The installed edition: Velmora, or the partner edition.
BOOL isVelmoraInstall();
BOOL isHalvardInstall();
