/*
 * Inline factories that create a control with its parent and object name plus a few fixed
 * settings, so the archive pages share one look: bold headings 24 pixels high, panels and headings
 * with a styled frame, flat buttons showing text only and at least 120 wide, and progress bars
 * that start at zero.
 */
#pragma once
// Small builders of the controls the archive pages are made of.

#include "platform/ui/frame_controls.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace archiviui {

inline QLabel* etichetta(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the label unnamed, as with the row captions of the backup page.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A panel that groups a part of the page.
inline QFrame* pannello(QWidget* parent, const QString& name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// The heading strip of a panel.
inline ui::CaptionPanel* intestazione(QWidget* parent, const QString& name, const QString& caption)
{
    auto* h = new ui::CaptionPanel(parent, name, caption);
    // The fixed height keeps every heading strip the same whatever the bold font's size.
    h->setFixedHeight(24);
    h->setFrameShape(QFrame::StyledPanel);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    return h;
}

inline ui::FlatButton* pulsante(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new ui::FlatButton(parent, name, caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(120);
    return b;
}

inline QProgressBar* barra(QWidget* parent, const QString& name, int massimo)
{
    auto* p = new QProgressBar(parent);
    p->setObjectName(name);
    p->setRange(0, massimo);
    p->setValue(0);
    return p;
}

inline QListWidget* lista(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    return l;
}

} // namespace archiviui
