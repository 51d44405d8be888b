#pragma once
// The environment of the program's users, for the tests that must hold in it: the
// Italian C locale (decimal comma), which Qt's application object takes from the
// environment, and Rome's time zone, whose summer time once began at midnight.
// Header only, so that the platform test programs can use it too.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
// machines; the locale is built with localedef when the machine lacks it. Returns an
// empty text on success, else why it failed (the test must then fail, not skip).
inline std::string useItalianLocale()
{
    if (!std::setlocale(LC_ALL, kItalianLocale)) {
        // Test programs run in parallel: one builds the locale, the others wait for it.
        const int lock = ::open("/tmp/quotrix-it-locale.lock", O_RDWR | O_CREAT, 0666);
        if (lock >= 0)
            ::flock(lock, LOCK_EX);
        int rc = 0;
        if (!std::setlocale(LC_ALL, kItalianLocale))
            rc = std::system("localedef -i it_IT -f UTF-8 it_IT.UTF-8 >/dev/null 2>&1");
        const bool ok = std::setlocale(LC_ALL, kItalianLocale) != nullptr;
        if (lock >= 0)
            ::close(lock); // releases the lock
        if (!ok)
            return "cannot create the locale it_IT.UTF-8 (localedef exit " + std::to_string(rc) +
                   "; packages libc-bin and locales)";
    }
    const std::lconv* lc = std::localeconv();
    if (!lc || std::string(lc->decimal_point) != ",")
        return "the locale it_IT.UTF-8 has no decimal comma";
    return {};
}

// Back to the plain C locale, as the other tests expect.
inline void useCLocale()
{
    std::setlocale(LC_ALL, "C");
}

} // namespace testenv
