#pragma once
// Starting a companion program and waiting for it to end.

#include "platform/sys/files.h"

#include <QString>

namespace sys {

// A program that could not be started or did not run to its end.
class ProcessError : public IoError {
public:
    using IoError::IoError;
    QString className() const override { return QStringLiteral("EProcess"); }
};

// Starts the program with no arguments in the current folder and waits until it
// ends. While it runs the windows keep repainting but take no user input.
// Raises ProcessError when the program cannot be started.
void runAndWait(const QString& program);

} // namespace sys
