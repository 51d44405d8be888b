/*
 * Wrappers over ui::showMessage that choose the message kind and buttons; all three asking
 * routines beep first, and each returns true only when the expected button closed the box.
 */
#include "common/messages.h"

#include "platform/ui/dialogs.h"

bool ChiediConferma(const QString& text, Predefinito predefinito)
{
    ui::beep();
    return ui::showMessage(ui::MessageKind::Confirmation, text, ui::Yes | ui::No, QString(),
                           predefinito == Predefinito::No ? ui::No : ui::NoButton) == ui::Yes;
}

bool MostraInfo(const QString& text)
{
    ui::beep();
    return ui::showMessage(ui::MessageKind::Information, text, ui::Ok) == ui::Ok;
}

bool MostraAvviso(const QString& text)
{
    ui::beep();
    return ui::showMessage(ui::MessageKind::Warning, text, ui::Ok) == ui::Ok;
}

void ShowMessage(const QString& text)
{
    ui::showMessage(ui::MessageKind::Plain, text, ui::Ok);
}
