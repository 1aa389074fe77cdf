// Drawing objects and device contexts. So far: fonts as logical fonts (no
// rasterising yet), device contexts of the headless display and of memory,
// and their device capabilities.
//
// GDI handles are process-local numbers, never reused within a process: a
// deleted object's handle is refused from then on (GetObjectA answers 0,
// DeleteObject FALSE).
#pragma once

#include "kernel/windef.h"

typedef void* HGDIOBJ;
struct HFONT__;
typedef HFONT__* HFONT;
struct HDC__;
typedef HDC__* HDC;

// ---- logical fonts -----------------------------------------------------------

#define LF_FACESIZE 32

typedef struct tagLOGFONTA {
  LONG lfHeight;  // < 0: character height in logical units; > 0: cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes on every host");

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// ---- stock objects -------------------------------------------------------------

#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// ---- device capabilities -------------------------------------------------------

#define LOGPIXELSX 88
#define LOGPIXELSY 90

extern "C" {
// A new font of the logical font (the face name is cut to 31 characters);
// NULL with ERROR_INVALID_PARAMETER for a null pointer.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation,
                         int cWeight, DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut,
                         DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
// For a font: its LOGFONTA, at most `c` bytes; the size of a LOGFONTA when
// `pv` is null. 0 for a handle that is not a live font.
int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv);
// FALSE for a handle that is not a live object or is a device context; stock
// objects stay (TRUE).
BOOL WINAPI DeleteObject(HGDIOBJ ho);
// SYSTEM_FONT and DEFAULT_GUI_FONT; NULL for any other index.
HGDIOBJ WINAPI GetStockObject(int i);

// The display is headless: 96 pixels per logical inch both ways.
int WINAPI GetDeviceCaps(HDC hdc, int index);
// A memory device context like `hdc` (the display's when NULL).
HDC WINAPI CreateCompatibleDC(HDC hdc);
// Only for device contexts of CreateCompatibleDC.
BOOL WINAPI DeleteDC(HDC hdc);
// The device context of a window, or of the screen for NULL; NULL for a
// handle that is not a window. Given back with ReleaseDC (1 when released).
HDC WINAPI GetDC(HWND hWnd);
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
}

#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA
