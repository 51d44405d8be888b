// The spreadsheet export through libxlsxwriter. The file is written beside the
// chosen one and put in its place only when complete, so a failed export
// leaves an earlier file as it was.

#include "platform/report/export_filter.h"
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <locale.h>

namespace report {

namespace {

constexpr double kMmPerCharacter = 1.9; // the width of a digit of the sheet's default font
constexpr double kPointsPerLine = 12.75;
constexpr int kMaxCellText = 32767;

// A display format of the program ("#,##0.00", "dd/mm/yyyy", "hh:nn") as the
// spreadsheet writes it: texts in double quotes, minutes as "mm".
QString sheetFormat(const QString& format, bool date)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const QString lit = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            out += QLatin1Char('"') + QString(lit).remove(QLatin1Char('"')) + QLatin1Char('"');
            i = end < 0 ? format.size() : end;
        } else if (date && (c == QLatin1Char('n') || c == QLatin1Char('N'))) {
            out += QLatin1Char('m');
        } else {
            out += c;
        }
    }
    return out;
}

// Where the last word of a text begins: after its last blank, or at its last
// capital that follows a small letter ("ComputoMetricoEstimativo"); 0 for one word.
qsizetype lastWordStart(const QString& t)
{
    for (qsizetype i = t.size() - 1; i > 0; --i)
        if (t[i - 1] == QLatin1Char(' ') || (t[i].isUpper() && t[i - 1].isLower()))
            return i;
    return 0;
}

// The sheet's name: the title without the characters a sheet's name refuses, in at
// most 31 characters. A longer title keeps its last word whole (the code of the
// archive printed) and gives up the words before it from the end, then the
// letters of the first one: "ComputoMetricoEstimativo ESEMPIO" becomes
// "ComputoMetrico ESEMPIO". A last word longer than a name is cut like the rest.
QString sheetName(const QString& title)
{
    constexpr qsizetype kMaxName = 31;
    QString n = title;
    for (QChar& c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    n = n.trimmed();
    const qsizetype blank = n.lastIndexOf(QLatin1Char(' '));
    if (n.size() > kMaxName && blank > 0 && n.size() - blank - 1 <= kMaxName) {
        const QString code = n.mid(blank + 1);
        const qsizetype room = kMaxName - code.size() - 1;
        QString head = n.left(blank).trimmed();
        while (head.size() > room && lastWordStart(head) > 0)
            head = head.left(lastWordStart(head)).trimmed();
        // A first word cut to fewer letters than this says nothing: only the code then.
        constexpr qsizetype kFewestLetters = 4;
        head = room >= kFewestLetters ? head.left(room) : QString();
        n = head.isEmpty() ? code : head + QLatin1Char(' ') + code;
    }
    n = n.left(kMaxName);
    return n.isEmpty() ? QStringLiteral("Foglio1") : n;
}

// libxlsxwriter writes every number of the file (cell values, dates, column
// widths, row heights) through the C library's printf, which follows the numeric
// locale: under it_IT a cell would hold "170,064", which no reader takes for
// 170.064. While the workbook is built and written, this thread writes numbers in
// the C notation; the rest of the process keeps its locale.
// Why the writer failed, in the user's words (the library's own texts are English);
// err is the errno right after the failing call.
QString failureText(lxw_error e, int err)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return sys::fileErrorText(ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return err != 0 ? sys::fileErrorText(err) : sys::fileErrorText(QFileDevice::WriteError);
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("Nome del foglio non valido");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("Testo troppo lungo per una cella");
    default: return QStringLiteral("Errore interno del foglio di calcolo (codice %1)").arg(int(e));
    }
}

class CNumbers {
public:
    CNumbers()
    {
        locale_t base = duplocale(uselocale(locale_t(0)));
        if (base)
            c_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!c_) {
            if (base)
                freelocale(base);
            throw qx::Error(QStringLiteral("Impossibile preparare la scrittura dei numeri del foglio di calcolo"));
        }
        previous_ = uselocale(c_);
    }
    ~CNumbers()
    {
        uselocale(previous_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_ = locale_t(0);
    locale_t previous_ = locale_t(0);
};

class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        const QByteArray p = QFile::encodeName(path);
        // The rows are written in order: each goes to the file as the next one
        // begins, instead of every cell and text being held until the end.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(p.constData(), &options);
        if (!book_)
            throw sys::IoError(QStringLiteral("Impossibile creare il file %1").arg(path));
    }
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    lxw_workbook* get() const { return book_; }
    // Writes the file; the workbook is gone afterwards.
    void close(const QString& path)
    {
        errno = 0;
        const lxw_error e = workbook_close(book_);
        const int err = errno;
        book_ = nullptr;
        if (e != LXW_NO_ERROR)
            throw sys::IoError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, failureText(e, err)));
    }

    // One format for each combination of number format, bold, wrap and alignment.
    lxw_format* format(const QString& numberFormat, bool bold, bool wrap, HAlign align)
    {
        const QString key = numberFormat + QLatin1Char('|') + QChar(bold ? 'b' : '-') + QChar(wrap ? 'w' : '-') +
                            QChar('0' + int(align));
        auto it = formats_.constFind(key);
        if (it != formats_.constEnd())
            return *it;
        lxw_format* f = workbook_add_format(book_);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (bold)
            format_set_bold(f);
        if (wrap)
            format_set_text_wrap(f);
        if (align == HAlign::Center)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (align == HAlign::Right)
            format_set_align(f, LXW_ALIGN_RIGHT);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        formats_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* book_ = nullptr;
    QHash<QString, lxw_format*> formats_;
};

void check(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        throw qx::Error(QStringLiteral("Esportazione non riuscita: %1").arg(failureText(e, 0)));
}

void writeSheet(Workbook& book, const PreparedReport& r, const QString& path)
{
    TableOptions options;
    options.pageHeadersOnce = true;
    options.pageFooters = false;
    options.repeatedBands = false;
    options.joinSplitTexts = true;
    const Table t = tableOf(r, options);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName(r.title).toUtf8().constData());
    if (!sheet)
        throw qx::Error(QStringLiteral("Impossibile creare il foglio in %1").arg(path));
    if (t.columns.size() > LXW_COL_MAX || t.rows.size() > LXW_ROW_MAX)
        throw qx::Error(QStringLiteral("Il documento ha troppe righe o colonne per un foglio di calcolo"));
    for (size_t c = 0; c < t.widths.size(); ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(1.0, t.widths[c] / kMmPerCharacter), nullptr));
    lxw_row_t row = 0;
    for (const TableRow& tr : t.rows) {
        int lines = 1;
        for (const TableCell& c : tr.cells) {
            const PreparedItem& it = *c.item;
            const lxw_col_t col = lxw_col_t(c.column);
            const bool bold = it.font.bold;
            switch (c.value.type) {
            case Value::Type::Number: {
                const QString fmt = c.format.isEmpty() ? (c.value.integer ? QStringLiteral("0") : QString())
                                                       : sheetFormat(c.format, false);
                check(worksheet_write_number(sheet, row, col, c.value.number, book.format(fmt, bold, false, it.align)));
                break;
            }
            case Value::Type::Date: {
                const QDate d = c.value.date.date();
                const QTime tm = c.value.date.time();
                if (!d.isValid() || d.year() < 1900) {
                    check(worksheet_write_string(sheet, row, col, c.text.toUtf8().constData(),
                                                 book.format(QString(), bold, false, it.align)));
                    break;
                }
                lxw_datetime dt{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), double(tm.second())};
                const QString fmt = sheetFormat(c.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : c.format, true);
                check(worksheet_write_datetime(sheet, row, col, &dt, book.format(fmt, bold, false, it.align)));
                break;
            }
            default: {
                const QString text = c.text.left(kMaxCellText);
                const int n = int(text.count(QLatin1Char('\n'))) + 1;
                lines = std::max(lines, n);
                check(worksheet_write_string(sheet, row, col, text.toUtf8().constData(),
                                             book.format(QString(), bold, n > 1, it.align)));
                break;
            }
            }
        }
        if (lines > 1)
            check(worksheet_set_row(sheet, row, std::min(409.0, lines * kPointsPerLine), nullptr));
        ++row;
    }
}

} // namespace

void XlsxExport::exportReport(const PreparedReport& r, const QString& fileName)
{
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(true);
    errno = 0;
    if (!temp.open())
        throw sys::IoError(QStringLiteral("Impossibile scrivere nella cartella %1: %2").arg(target.absolutePath(), sys::fileErrorText(temp, errno)));
    const QString tempPath = temp.fileName();
    temp.close();
    {
        const CNumbers numbers;
        Workbook book(tempPath);
        writeSheet(book, r, fileName);
        book.close(fileName);
    }
    QString why;
    if (!sys::renameFile(tempPath, target.absoluteFilePath(), &why))
        throw sys::IoError(QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileName, why));
    temp.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace report
