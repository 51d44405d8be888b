#pragma once
// Scripted dialogs for a test: installs a DialogScript whose surprises are test
// failures, and checks at the end that every expected dialog came.
//
//   ScriptedDialogs dialogs;
//   dialogs->expectWarning("Scegli un Listino!");
//   ... drive the handler ...

#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

class ScriptedDialogs {
public:
    ScriptedDialogs()
        : script_([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }),
          previous_(ui::dialogHandler())
    {
        ui::setDialogHandler(&script_);
    }
    ~ScriptedDialogs()
    {
        ui::setDialogHandler(previous_);
        if (!script_.done())
            ADD_FAILURE() << "dialogs expected but never shown: "
                          << script_.remaining().join(QStringLiteral("; ")).toStdString();
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ui::DialogScript& script() { return script_; }
    ui::DialogScript* operator->() { return &script_; }

private:
    ui::DialogScript script_;
    ui::DialogHandler* previous_;
};
