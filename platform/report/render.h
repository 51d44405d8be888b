#pragma once
// Drawing prepared pages with QPainter: on screen pictures, on the printer and
// in PDF files.

#include "platform/report/prepared.h"

#include <QImage>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Draws a page on a painter whose coordinates are hundredths of a millimetre
// from the page's top-left corner.
void drawPage(QPainter& p, const PreparedPage& page);

// The page as a picture at the given resolution, white background.
QImage pageImage(const PreparedPage& page, double dpi);

// The page numbers (1-based) a printer's range asks for, each copy in turn,
// last page first when reversed; empty when the range holds no page.
std::vector<int> pagesToPrint(int pageCount, int fromPage, int toPage, int copies, bool collate, bool reversed = false);

// Writes the pages (1-based numbers, in that order; empty: all) to a PDF file.
// Throws std::runtime_error naming the file when it cannot be written, or when
// there is no page to write (the file is then left as it was).
void writePdf(const PreparedReport& r, const QString& path, const std::vector<int>& pages = {});

// The pages the printer asks for as the print dialog left it: its page range,
// copies and page order.
std::vector<int> pagesFor(const PreparedReport& r, const QPrinter& printer);

// Prints those pages; the job carries the report's title. False, printing
// nothing, when the range holds no page; throws std::runtime_error naming the
// file (printing to a file) or the printer that cannot be written.
bool printPrepared(const PreparedReport& r, QPrinter& printer);

} // namespace report
