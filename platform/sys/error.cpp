/*
 * Turns any standard exception into the class name and text the messages show: a qx::Error gives
 * its own virtual name, three standard types get fixed names, anything else is "Exception".
 */
#include "platform/sys/error.h"

namespace qx {

QString errorClassName(const std::exception& e)
{
    if (auto* qe = dynamic_cast<const Error*>(&e))
        return qe->className();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("EOutOfMemory");
    if (dynamic_cast<const std::out_of_range*>(&e))
        return QStringLiteral("ERangeError");
    if (dynamic_cast<const std::overflow_error*>(&e))
        return QStringLiteral("EIntOverflow");
    return QStringLiteral("Exception");
}

QString errorMessage(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace qx
