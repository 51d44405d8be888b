/*
 * A page control: a TabBar above a QStackedWidget, with one TabSheet per page. addSheet appends
 * each sheet to sheets_, the stack and the bar together, so a tab index, a stack entry and a
 * sheets_ index always name the same sheet. Each sheet setter calls changed(), which reaches
 * PageControl::sheetChanged; that copies caption, tab visibility, icon and colour onto the bar.
 * The TabBar reads bold and point size back from the sheet when it measures and paints. fromCode_
 * keeps onChange for the user's own choices. Application-wide focus changes drive the onEnter
 * callbacks of the control and of its sheets.
 */
#include "platform/ui/page_control.h"

#include "platform/ui/colors.h"
#include "platform/ui/handler.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace ui {

namespace {

bool inside(const QWidget* w, const QWidget* container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}

} // namespace

QIcon ImageList::icon(int index) const
{
    // The default image index -1 lands here and gives an empty icon.
    if (index < 0 || index >= count())
        return QIcon();
    return icons_[size_t(index)];
}

// ---- TabSheet

TabSheet::TabSheet(PageControl* owner, const QString& name, const QString& caption)
    : QWidget(nullptr), owner_(owner), caption_(caption)
{
    setObjectName(name);
    // A page is opaque: nothing behind the control shows through it.
    setAutoFillBackground(true);
}

int TabSheet::pageIndex() const
{
    // A sheet not in its owner's list gives -1, which sheetChanged ignores.
    const auto& s = owner_->pages();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == this)
            return int(i);
    return -1;
}

void TabSheet::changed()
{
    owner_->sheetChanged(this);
}

void TabSheet::setCaption(const QString& caption)
{
    caption_ = caption;
    changed();
}

void TabSheet::setTabVisible(bool on)
{
    tabVisible_ = on;
    changed();
}

void TabSheet::setImageIndex(int index)
{
    imageIndex_ = index;
    changed();
}

void TabSheet::setFontColor(int color)
{
    fontColor_ = color;
    changed();
}

void TabSheet::setBold(bool on)
{
    bold_ = on;
    changed();
}

void TabSheet::setFontSize(int points)
{
    fontSize_ = points;
    changed();
}

void TabSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The callback runs inside the handler guard, so an exception in it becomes an error box.
    if (onShow)
        runHandler(onShow);
}

// ---- TabBar

TabBar::TabBar(PageControl* owner) : QTabBar(owner), owner_(owner)
{
    setDrawBase(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    // With no eliding, captions stay whole and scroll buttons appear when the tabs do not fit.
    setElideMode(Qt::ElideNone);
}

QFont TabBar::tabFont(int index) const
{
    // Only bold and size come from the sheet; the caption colour reaches the bar through
    // setTabTextColor.
    QFont f = font();
    const TabSheet* s = owner_->page(index);
    if (!s)
        return f;
    if (s->bold())
        f.setBold(true);
    if (s->fontSize() > 0)
        f.setPointSize(s->fontSize());
    return f;
}

QSize TabBar::tabSizeHint(int index) const
{
    // The room of the widest font the tab can take (marked: bold), so marking a
    // tab never moves the others.
    QSize base = QTabBar::tabSizeHint(index);
    QFont marked = tabFont(index);
    marked.setBold(true);
    const int plain = fontMetrics().horizontalAdvance(tabText(index));
    const int wide = QFontMetrics(marked).horizontalAdvance(tabText(index));
    const int taller = QFontMetrics(marked).height() - fontMetrics().height();
    // Example: a caption 52 px wide in the plain font and 60 px in bold makes the tab 8 px wider
    // than the base hint.
    return QSize(base.width() + qMax(0, wide - plain), base.height() + qMax(0, taller));
}

QSize TabBar::minimumTabSizeHint(int index) const
{
    // The minimum equals the full hint, so the bar never squeezes a tab below the room kept for
    // its bold caption.
    return tabSizeHint(index);
}

void TabBar::paintEvent(QPaintEvent*)
{
    // Painting is done here so each label can get its own tab's font between the shape and the
    // label; the base line is a 2 px strip along the bottom.
    QStylePainter p(this);
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = shape();
    base.rect = QRect(0, height() - 2, width(), 2);
    if (drawBase())
        p.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    auto paintTab = [&](int i) {
        if (!isTabVisible(i))
            return;
        QStyleOptionTab opt;
        initStyleOption(&opt, i);
        // Tabs scrolled out of view are skipped.
        if (!opt.rect.intersects(rect()))
            return;
        p.drawControl(QStyle::CE_TabBarTabShape, opt);
        // save and restore keep one tab's font from carrying over to the next tab's shape.
        p.save();
        p.setFont(tabFont(i));
        p.drawControl(QStyle::CE_TabBarTabLabel, opt);
        p.restore();
    };
    // The chosen tab last: it overlaps its neighbours.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            paintTab(i);
    if (currentIndex() >= 0)
        paintTab(currentIndex());
}

// ---- PageControl

PageControl::PageControl(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    bar_ = new TabBar(this);
    bar_->setObjectName(name + QStringLiteral("_tabs"));
    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);

    // The stack follows whatever the bar chooses; onChange runs only when fromCode_ is false.
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < pageCount())
            stack_->setCurrentWidget(sheets_[size_t(index)]);
        if (!fromCode_ && onChange)
            runHandler(onChange);
    });
    // Focus is watched across the whole application, and focusMoved filters the changes that
    // concern this control.
    connect(qApp, &QApplication::focusChanged, this, &PageControl::focusMoved);
}

PageControl::~PageControl() = default;

TabSheet* PageControl::addSheet(const QString& name, const QString& caption)
{
    // The sheet is created without a parent; adding it to the stack gives it one.
    auto* sheet = new TabSheet(this, name, caption);
    // The sheet is listed before the tab exists: the first addTab makes that tab current and emits
    // currentChanged(0), and the slot then finds the sheet in sheets_.
    sheets_.push_back(sheet);
    stack_->addWidget(sheet);
    fromCode_ = true;
    bar_->addTab(caption);
    fromCode_ = false;
    // Runs only after addTab, since sheetChanged ignores a sheet without a tab; it applies the
    // sheet's defaults to the new tab.
    sheetChanged(sheet);
    return sheet;
}

TabSheet* PageControl::page(int index) const
{
    if (index < 0 || index >= pageCount())
        return nullptr;
    return sheets_[size_t(index)];
}

TabSheet* PageControl::activePage() const
{
    return page(activePageIndex());
}

int PageControl::activePageIndex() const
{
    return bar_->currentIndex();
}

void PageControl::setActivePage(TabSheet* sheet)
{
    if (sheet && sheet->pageControl() == this)
        setActivePageIndex(sheet->pageIndex());
}

void PageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    fromCode_ = true;
    bar_->setCurrentIndex(index);
    // A sheet without a tab can still be the active page.
    stack_->setCurrentWidget(sheets_[size_t(index)]);
    fromCode_ = false;
}

void PageControl::setImages(const ImageList* images)
{
    // The list is only pointed to, so it must stay alive while the control uses it; every tab's
    // icon is refreshed against it.
    images_ = images;
    for (TabSheet* s : sheets_)
        sheetChanged(s);
}

void PageControl::sheetChanged(TabSheet* sheet)
{
    const int i = sheet->pageIndex();
    if (i < 0 || i >= bar_->count())
        return;
    // Any currentChanged raised by these calls, e.g. by hiding the current tab, is kept from
    // running onChange.
    fromCode_ = true;
    bar_->setTabText(i, sheet->caption());
    bar_->setTabVisible(i, sheet->tabVisible());
    bar_->setTabIcon(i, images_ ? images_->icon(sheet->imageIndex()) : QIcon());
    // A system colour (the default) gives an invalid colour: the bar's own.
    bar_->setTabTextColor(i, colorFromInt(sheet->fontColor()));
    fromCode_ = false;
    // The size hints depend on the tab's font and caption, so the bar's layout is asked to
    // recompute.
    bar_->updateGeometry();
    bar_->update();
}

void PageControl::focusMoved(QWidget* old, QWidget* now)
{
    if (!inside(now, this))
        return;
    // The control's own onEnter runs first, and only when the focus came from outside the whole
    // control.
    if (onEnter && !inside(old, this))
        runHandler(onEnter);
    // Each sheet is checked on its own, so moving between sheets runs the new sheet's onEnter but
    // not the control's.
    for (TabSheet* s : sheets_)
        if (s->onEnter && inside(now, s) && !inside(old, s))
            runHandler(s->onEnter);
}

PageControl* enclosingPageControl(const QWidget* widget)
{
    // The search starts at the parent, so a PageControl passed in finds the control around it, not
    // itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* pc = qobject_cast<PageControl*>(w))
            return pc;
    return nullptr;
}

} // namespace ui
