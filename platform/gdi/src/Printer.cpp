// The printer: a device context of 300 pixels to the inch whose pages are
// drawn like any other surface and written into a PDF file, each page as
// the pictures of its inked bands (white paper is left unpainted). "DISPLAY"
// gives an information context of the screen instead.
#include <cairo-pdf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "ImageImpl.h"
#include "PrintJob.h"
#include "kernel/winerror.h"

namespace vlm::gdi {

namespace {

constexpr double kPointsPerInch = 72.0;

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* job = static_cast<PrintJob*>(closure);
  DWORD written = 0;
  if (!WriteFile(job->file, data, length, &written, nullptr) || written != length) {
    job->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool named(LPCSTR s, const char* name) {
  if (!s) return false;
  std::string a = s;
  for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
  return a == name;
}

std::shared_ptr<DeviceContext> printerOf(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc && dc->kind == DeviceContext::Printer ? dc : nullptr;
}

// A document's name as a file name: the characters a file name cannot hold
// become '_', and it is kept short.
std::string fileNameOf(LPCSTR docName) {
  std::string name = docName && *docName ? docName : "Document";
  if (name.size() > 100) name.resize(100);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c)) c = '_';
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return name.empty() ? "Document" : name;
}

// Makes the directory and the ones above it that are missing: a printer
// made from its settings alone (no dialog) prints into a fresh desktop too.
void makeDirectory(const std::string& directory) {
  for (size_t at = directory.find_first_of("\\/", 3); at != std::string::npos;
       at = directory.find_first_of("\\/", at + 1))
    CreateDirectoryA(directory.substr(0, at).c_str(), nullptr);
}

// A new file in the directory for the document: its name, or the name with
// a number when that is taken (never a file that is there).
HANDLE newFileIn(const std::string& directory, LPCSTR docName) {
  makeDirectory(directory);
  std::string base = directory + fileNameOf(docName);
  for (int n = 1; n <= 1000; ++n) {
    std::string path = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

constexpr uint32_t kWhite = 0xFFFFFF;

// The first and last inked (not white) pixel of a row; false for a white
// row.
bool inkOf(const uint32_t* row, int width, int& first, int& last) {
  int x = 0;
  while (x < width && (row[x] & kWhite) == kWhite) ++x;
  if (x == width) return false;
  first = x;
  int end = width - 1;
  while ((row[end] & kWhite) == kWhite) --end;
  last = end;
  return true;
}

// Pictures start and end on whole points (25 pixels at 300 dpi are 6
// points), so that a viewer puts their pixels where it puts those of a
// picture of the whole page.
constexpr int kGrid = 25;

// The first and last inked column of the rows from top to bottom
// (exclusive); false when they are white.
bool inkOfRows(Image::Impl& page, int top, int bottom, int& left, int& right) {
  bool inked = false;
  for (int y = top; y < bottom; ++y) {
    int first = 0, last = 0;
    if (!inkOf(page.row(y), page.width, first, last)) continue;
    left = inked ? std::min(left, first) : first;
    right = inked ? std::max(right, last) : last;
    inked = true;
  }
  return inked;
}

// Puts the page's ink on the PDF page: each run of inked bands of the
// page (25 rows each) becomes one picture, as wide as the ink in it, at
// its place on the page; the page is white again afterwards. The pictures
// are kept until the page is shown, so that the PDF surface never has to
// copy them.
void emitInk(cairo_t* cr, Image::Impl& page, std::vector<cairo_surface_t*>& pictures) {
  const int width = page.width, height = page.height;
  int y = 0;
  while (y < height) {
    int left = 0, right = 0;
    int bottom = std::min(y + kGrid, height);
    if (!inkOfRows(page, y, bottom, left, right)) {
      y = bottom;
      continue;
    }
    const int top = y;
    for (y = bottom; y < height; y = bottom) {
      int first = 0, last = 0;
      bottom = std::min(y + kGrid, height);
      if (!inkOfRows(page, y, bottom, first, last)) break;
      left = std::min(left, first);
      right = std::max(right, last);
    }
    left = left / kGrid * kGrid;
    right = std::min(width, (right / kGrid + 1) * kGrid);
    const int w = right - left, h = y - top;
    // The white band that ended the run is not looked at again.
    y = bottom;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(picture);
      continue;
    }
    unsigned char* data = cairo_image_surface_get_data(picture);
    int stride = cairo_image_surface_get_stride(picture);
    for (int k = 0; k < h; ++k) {
      uint32_t* from = page.row(top + k) + left;
      std::memcpy(data + size_t(k) * size_t(stride), from, size_t(w) * 4);
      std::fill(from, from + w, kWhite);
    }
    cairo_surface_mark_dirty(picture);
    cairo_set_source_surface(cr, picture, left, top);
    cairo_rectangle(cr, left, top, w, h);
    cairo_fill(cr);
    pictures.push_back(picture);
  }
}

}  // namespace

PrintJob::~PrintJob() { close(); }

void PrintJob::close() {
  if (pdf) {
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    pdf = nullptr;
  }
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
  page.reset();
  pageOpen = false;
}

}  // namespace vlm::gdi

using namespace vlm::gdi;

HDC WINAPI CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszOutput, const DEVMODEA* pdm) {
  if (named(pszDriver, "DISPLAY") || named(pszDevice, "DISPLAY") || (!pszDriver && !pszDevice))
    return addDeviceContext(std::make_shared<DeviceContext>(DeviceContext::Information));
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Printer);
  dc->dpi = PrintJob::kDpi;
  dc->print = std::make_unique<PrintJob>();
  // Letter, or A4; portrait unless the settings turn it.
  bool a4 = pdm && (pdm->dmFields & DM_PAPERSIZE) && pdm->dmPaperSize == DMPAPER_A4;
  int w = a4 ? 2480 : 2550, h = a4 ? 3508 : 3300;
  if (pdm && (pdm->dmFields & DM_ORIENTATION) && pdm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
  dc->print->widthPixels = w;
  dc->print->heightPixels = h;
  if (pszOutput) dc->print->output = pszOutput;
  return addDeviceContext(std::move(dc));
}

int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi) {
  auto dc = printerOf(hdc);
  if (!dc || dc->print->file != INVALID_HANDLE_VALUE) return SP_ERROR;
  PrintJob& job = *dc->print;
  std::string output = lpdi && lpdi->lpszOutput ? lpdi->lpszOutput : job.output;
  if (output.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  bool directory = output.back() == '\\' || output.back() == '/';
  job.file = directory ? newFileIn(output, lpdi ? lpdi->lpszDocName : nullptr)
                       : CreateFileA(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (job.file == INVALID_HANDLE_VALUE) return SP_ERROR;
  job.failed = false;
  job.pdf = cairo_pdf_surface_create_for_stream(writeToFile, &job, job.widthPixels * kPointsPerInch / PrintJob::kDpi,
                                                job.heightPixels * kPointsPerInch / PrintJob::kDpi);
  if (cairo_surface_status(job.pdf) != CAIRO_STATUS_SUCCESS) {
    job.close();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return SP_ERROR;
  }
  return 1;
}

int WINAPI StartPage(HDC hdc) {
  auto dc = printerOf(hdc);
  if (!dc || !dc->print->pdf || dc->print->pageOpen) return SP_ERROR;
  // The page of the pages before, white again; or a new one.
  if (!dc->print->page) dc->print->page = Image::create(dc->print->widthPixels, dc->print->heightPixels);
  if (!dc->print->page) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return SP_ERROR;
  }
  dc->print->pageOpen = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  auto dc = printerOf(hdc);
  if (!dc || !dc->print->pageOpen) return SP_ERROR;
  PrintJob& job = *dc->print;
  Image::Impl& page = pixelsOf(*job.page);
  page.beginDirect();
  cairo_t* cr = cairo_create(job.pdf);
  cairo_scale(cr, kPointsPerInch / PrintJob::kDpi, kPointsPerInch / PrintJob::kDpi);
  std::vector<cairo_surface_t*> pictures;
  emitInk(cr, page, pictures);
  cairo_show_page(cr);
  cairo_destroy(cr);
  for (cairo_surface_t* picture : pictures) cairo_surface_destroy(picture);
  page.endDirect();
  job.pageOpen = false;
  return job.failed ? SP_ERROR : 1;
}

int WINAPI EndDoc(HDC hdc) {
  auto dc = printerOf(hdc);
  if (!dc || !dc->print->pdf) return SP_ERROR;
  if (dc->print->pageOpen) EndPage(hdc);
  dc->print->close();
  return dc->print->failed ? SP_ERROR : 1;
}

int WINAPI AbortDoc(HDC hdc) {
  auto dc = printerOf(hdc);
  if (!dc) return SP_ERROR;
  dc->print->close();
  return 1;
}
