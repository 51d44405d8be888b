#pragma once
// The one error type of the program. Every failure the user is told about is a
// qx::Error (or derives from it) and carries an Italian message; it also carries
// a stable class name, which several messages show
// ("Database error : " + className + CR LF + message).

#include <QString>

#include <stdexcept>
#include <string>

namespace qx {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    virtual QString className() const { return QStringLiteral("Exception"); }
    QString message() const { return QString::fromUtf8(what()); }
};

// The silent error: ends the operation in progress without any message (a
// navigator's before-action handler uses it to refuse the button's action).
class Abort : public Error {
public:
    Abort() : Error(std::string("Operation aborted")) {}
    QString className() const override { return QStringLiteral("EAbort"); }
};

// The class name of any error, for the messages that show it.
QString errorClassName(const std::exception& e);
// The text of any error.
QString errorMessage(const std::exception& e);

} // namespace qx
