#pragma once
// The environment of the program's users, for the tests that must hold in it: the
// Italian C locale (decimal comma), which Qt's application object takes from the
// environment, and Rome's time zone, whose summer time once began at midnight.
// Header only, so that the platform test programs can use it too.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QtGlobal>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <string>

namespace testenv {

inline constexpr const char* kItalianLocale = "it_IT.UTF-8";

// Sets Rome's time zone for the whole test program. Call it before any date code runs
// (a static initialiser of the test file).
inline bool useRomeTimeZone()
{
    qputenv("TZ", "Europe/Rome");
    tzset();
    return true;
}

// Empty when the time zone is really Rome's: 31/05/1970 00:00 did not exist there.
inline std::string romeTimeZoneProblem()
{
    if (qgetenv("TZ") != "Europe/Rome")
        return "TZ is not Europe/Rome";
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Rome"))
        return "no /usr/share/zoneinfo/Europe/Rome (package tzdata)";
    const QDateTime gap(QDate(1970, 5, 31), QTime(0, 0), Qt::LocalTime);
    if (gap.isValid() && gap.time() == QTime(0, 0))
        return "31/05/1970 00:00 exists as local time: the time zone is not Rome's";
    return {};
}

// Makes the Italian C locale current, as Qt's application object does on the users'
// machines. The locale is part of the machine's set-up (scripts/install-deps builds
// it); a test never builds it itself. Returns an empty text on success, else why it
// failed (the test must then fail, not skip).
inline std::string useItalianLocale()
{
    if (!std::setlocale(LC_ALL, kItalianLocale))
        return std::string("the locale ") + kItalianLocale +
               " is missing: run scripts/install-deps (as root or with sudo), which builds it";
    const std::lconv* lc = std::localeconv();
    if (!lc || std::string(lc->decimal_point) != ",")
        return "the locale it_IT.UTF-8 has no decimal comma";
    return {};
}

// Puts the users' locale in the environment of the test program, for the application
// object to take when it starts: QCoreApplication sets the C locale from the
// environment and Qt's system locale reads it there, as on the users' machines. Call
// it before the application object exists (a static initialiser of the test program);
// the programs the tests start (the readers of the files written) inherit it too.
inline bool startInItalian()
{
    qputenv("LANG", kItalianLocale);
    qputenv("LC_ALL", kItalianLocale);
    return true;
}

// Empty when the program runs as its users run it, in the Italian locale taken from
// the environment at start; else why not (the test must then fail, not skip).
inline std::string italianStartProblem()
{
    if (qgetenv("LC_ALL") != kItalianLocale)
        return "LC_ALL is not it_IT.UTF-8: the test program does not start in the users' locale";
    const std::lconv* lc = std::localeconv();
    if (!lc || std::string(lc->decimal_point) != ",")
        return std::string("the C locale is ") + std::setlocale(LC_NUMERIC, nullptr) +
               ", with no decimal comma: the locale it_IT.UTF-8 is missing (run scripts/install-deps)";
    if (QLocale::system().decimalPoint() != QStringLiteral(","))
        return "Qt's system locale has no decimal comma";
    return {};
}

// Back to the plain C locale, as the other tests expect.
inline void useCLocale()
{
    std::setlocale(LC_ALL, "C");
}

// The users' locale made current and put in the environment for one test (prints
// read back by pdftotext included); both are given back as the test found them, so
// the tests after it in the same program start as they would alone.
class ItalianLocaleScope {
public:
    ItalianLocaleScope()
        : localeBefore_(std::setlocale(LC_ALL, nullptr)), lcAllBefore_(qgetenv("LC_ALL"))
    {
        problem = useItalianLocale();
        qputenv("LC_ALL", kItalianLocale);
    }
    ~ItalianLocaleScope()
    {
        if (lcAllBefore_.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", lcAllBefore_);
        std::setlocale(LC_ALL, localeBefore_.c_str());
    }
    ItalianLocaleScope(const ItalianLocaleScope&) = delete;
    ItalianLocaleScope& operator=(const ItalianLocaleScope&) = delete;

    std::string problem; // empty when the locale was made current

private:
    std::string localeBefore_;
    QByteArray lcAllBefore_;
};

} // namespace testenv
