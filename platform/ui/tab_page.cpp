/*
 * Builds a page inside a tab sheet: a vertical stack of a fixed-height bold title bar over a row
 * that holds the body. setHelp adds a hidden help panel to that row, before or after the body, and
 * a button on the title bar. bodyColumn gives the body a vertical layout on its first call and
 * returns that layout afterwards. helpClick toggles the help panel and reloads the page from the
 * Help folder each time the panel opens.
 */
#include "platform/ui/tab_page.h"

#include "platform/sys/paths.h"
#include "platform/ui/frame_controls.h"
#include "platform/ui/html_panel.h"
#include "platform/ui/page_control.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

TabPage::TabPage(ui::TabSheet* sheet, const QString& titleBarName, const QString& title) : QWidget(sheet)
{
    setObjectName(sheet->objectName() + QStringLiteral("Page"));
    // The sheet gets a layout without margins holding only this page, so the page fills the tab.
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    titleBar_ = new ui::CaptionPanel(this, titleBarName, title);
    titleBar_->setFixedHeight(30);
    titleBar_->setFrameShape(QFrame::StyledPanel);
    QFont f = titleBar_->font();
    f.setBold(true);
    titleBar_->setFont(f);
    titleLayout_ = new QHBoxLayout(titleBar_);
    titleLayout_->setContentsMargins(4, 2, 4, 2);
    titleLayout_->addStretch(1);
    v->addWidget(titleBar_);

    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    body_ = new QWidget(this);
    body_->setObjectName(sheet->objectName() + QStringLiteral("Body"));
    // Stretch 1 gives the body all the width that a fixed-width help panel leaves.
    row_->addWidget(body_, 1);
    v->addLayout(row_, 1);
}

QBoxLayout* TabPage::bodyColumn()
{
    auto* l = qobject_cast<QBoxLayout*>(body_->layout());
    if (!l) {
        // A body without a layout gets a vertical one without margins; later calls find and return
        // it.
        l = new QVBoxLayout(body_);
        l->setContentsMargins(0, 0, 0, 0);
    }
    return l;
}

TabPage* TabPage::of(ui::TabSheet* sheet)
{
    // The page is the sheet's direct child of this type; a null sheet gives null.
    return sheet ? sheet->findChild<TabPage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TabPage::setHelp(const Help& help)
{
    helpPage_ = help.page;
    helpButton_ = new ui::FlatButton(titleBar_, help.button);
    helpButton_->setHint(QStringLiteral("Istruzioni"));
    helpButton_->setText(QStringLiteral("?"));
    helpButton_->setFixedSize(24, 22);
    helpButton_->setAutoRaise(true);
    // Index 0 puts the button before the stretch, at the title bar's left.
    titleLayout_->insertWidget(0, helpButton_);
    helpButton_->onClick = [this] { helpClick(); };

    helpPanel_ = new QWidget(this);
    helpPanel_->setObjectName(help.panel);
    helpPanel_->setFixedWidth(help.width);
    auto* pl = new QVBoxLayout(helpPanel_);
    pl->setContentsMargins(2, 2, 2, 2);
    helpView_ = new ui::HtmlPanel(helpPanel_, help.view);
    QFont vf = helpView_->font();
    vf.setPointSize(12);
    helpView_->setFont(vf);
    helpView_->document()->setDefaultFont(vf);
    helpView_->setStyleSheet(QString());
    pl->addWidget(helpView_);
    // The panel starts hidden; only helpClick shows it.
    helpPanel_->hide();
    if (help.left)
        row_->insertWidget(0, helpPanel_);
    else
        row_->addWidget(helpPanel_);
}

void TabPage::helpClick()
{
    // Without setHelp there is no panel, and the click does nothing.
    if (!helpPanel_)
        return;
    if (!helpPanel_->isHidden()) {
        helpPanel_->hide();
        return;
    }
    // Read again at every opening: a page changed on disk shows its new text.
    MostraPaginaHtml(QStringLiteral("Help") + sys::nativeSeparator() + helpPage_, helpView_);
    helpPanel_->show();
}

} // namespace ui
