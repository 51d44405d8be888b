#include "platform/ui/db_navigator.h"

#include "platform/ui/dialogs.h"

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/ui/control_support.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/handler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace ui {

namespace {

const char* const kNames[kNavButtonCount] = {"nbFirst", "nbPrior", "nbNext",   "nbLast",   "nbInsert",
                                             "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};

// The hints of our navigator, in Italian.
const char* const kHints[kNavButtonCount] = {"Primo",    "Precedente", "Successivo", "Ultimo",  "Inserisci",
                                             "Elimina",  "Modifica",   "Conferma",   "Annulla", "Aggiorna"};

// Small glyphs drawn here, so the buttons look the same on every platform.
QIcon glyph(NavButton b)
{
    const int s = 16;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 30);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    auto left = [&](qreal x) { p.drawPolygon(QPolygonF({QPointF(x + 5, 3), QPointF(x, 8), QPointF(x + 5, 13)})); };
    auto right = [&](qreal x) { p.drawPolygon(QPolygonF({QPointF(x, 3), QPointF(x + 5, 8), QPointF(x, 13)})); };
    switch (b) {
    case nbFirst:
        p.drawLine(QPointF(4, 3), QPointF(4, 13));
        left(6);
        break;
    case nbPrior: left(5.5); break;
    case nbNext: right(5.5); break;
    case nbLast:
        right(5);
        p.drawLine(QPointF(12, 3), QPointF(12, 13));
        break;
    case nbInsert:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case nbDelete:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case nbEdit: p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(8, 5), QPointF(13, 11)})); break;
    case nbPost:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(20, 120, 20), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case nbCancel:
        p.setPen(QPen(QColor(170, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case nbRefresh: {
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13.5, 4.5), QPointF(9.5, 6)}));
        break;
    }
    }
    return QIcon(pm);
}

} // namespace

QString navButtonName(NavButton b)
{
    const int i = int(b);
    return i >= 0 && i < kNavButtonCount ? QString::fromLatin1(kNames[i]) : QString();
}

class DBNavigator::Link : public db::DataLink {
public:
    explicit Link(DBNavigator& n) : nav_(n) {}
    ~Link() override
    {
        alive_ = false;
        setDataSource(nullptr);
    }
    void activeChanged() override
    {
        if (alive_)
            nav_.updateButtons();
    }
    void dataSetChanged() override { nav_.updateButtons(); }
    void stateChanged() override { nav_.updateButtons(); }

private:
    DBNavigator& nav_;
    bool alive_ = true;
};

DBNavigator::DBNavigator(const QString& name, QWidget* parent) : QWidget(parent), link_(std::make_unique<Link>(*this))
{
    setObjectName(name);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (int i = 0; i < kNavButtonCount; ++i) {
        auto* btn = new QToolButton(this);
        const NavButton b = NavButton(i);
        btn->setObjectName(navButtonName(b));
        btn->setIcon(glyph(b));
        btn->setToolTip(QString::fromLatin1(kHints[i]));
        // Pressing a navigator button leaves the focus
        // where it is, so an edit box keeps its pending text until the post.
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(btn, &QToolButton::clicked, this, [this, b] { press(b); });
        lay->addWidget(btn);
        buttons_[size_t(i)] = btn;
        visible_[size_t(i)] = true;
    }
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(db::DataSource* ds)
{
    link_->setDataSource(ds);
    updateButtons();
}

db::DataSource* DBNavigator::dataSource() const
{
    return link_->dataSource();
}

db::Dataset* DBNavigator::dataset() const
{
    return link_->dataset();
}

void DBNavigator::setVisibleButtons(const QList<NavButton>& list)
{
    for (int i = 0; i < kNavButtonCount; ++i) {
        visible_[size_t(i)] = list.contains(NavButton(i));
        buttons_[size_t(i)]->setVisible(visible_[size_t(i)]);
    }
    updateButtons();
}

QList<NavButton> DBNavigator::visibleButtons() const
{
    QList<NavButton> out;
    for (int i = 0; i < kNavButtonCount; ++i)
        if (visible_[size_t(i)])
            out << NavButton(i);
    return out;
}

bool DBNavigator::isButtonVisible(NavButton b) const
{
    return visible_.at(size_t(b));
}

bool DBNavigator::isButtonEnabled(NavButton b) const
{
    return buttons_.at(size_t(b))->isEnabled();
}

QToolButton* DBNavigator::button(NavButton b) const
{
    return buttons_.at(size_t(b));
}

void DBNavigator::click(NavButton b)
{
    if (!isButtonVisible(b) || !isButtonEnabled(b) || !isEnabled())
        return;
    press(b);
}

bool DBNavigator::postPending()
{
    db::Dataset* ds = dataset();
    if (!ds || !ds->active() || !ds->editing())
        return true;
    const bool done = press(nbPost);
    // A page's own post may leave another page's changes pending on the row.
    return done && (postAction || !ds->editing());
}

void DBNavigator::act(db::Dataset& ds, NavButton b)
{
    switch (b) {
    case nbFirst: ds.first(); break;
    case nbPrior: ds.prior(); break;
    case nbNext: ds.next(); break;
    case nbLast: ds.last(); break;
    case nbInsert: ds.insert(); break;
    case nbDelete: ds.deleteRecord(); break;
    case nbEdit: ds.edit(); break;
    case nbPost:
        if (postAction)
            postAction(ds);
        else
            ds.post();
        break;
    case nbCancel: ds.cancel(); break;
    case nbRefresh: ds.refresh(); break;
    }
}

bool DBNavigator::press(NavButton b)
{
    bool done = false;
    runHandler([&] {
        // An abort, wherever it is raised, ends the press without a word.
        try {
            db::Dataset* ds = dataset();
            if (ds && ds->active()) {
                // What a box or a cell holds typed is in the row before anything reads it:
                // every button but cancel and delete posts the row it finds in edit.
                if (b != nbCancel && b != nbDelete)
                    ds->updateRecord();
                if (beforeAction)
                    beforeAction(b);
                if (b == nbDelete && confirmDelete_ &&
                    showMessage(MessageKind::Confirmation, QStringLiteral("Eliminare il record?"), Yes | No) != Yes)
                    return;
                act(*ds, b);
            }
            if (onClick)
                onClick(b);
            done = true;
        } catch (const qx::Abort&) {
        }
    });
    // Moves that change no row (next on the last one) say nothing to the sources.
    updateButtons();
    if (b == nbInsert)
        readyForTyping();
    return done;
}

// After an insert the new row's first editable cell takes what is typed next, in
// the grid of the same rows in this window (the one on the same source first).
void DBNavigator::readyForTyping()
{
    db::Dataset* ds = dataset();
    if (!ds || ds->state() != db::DatasetState::Insert)
        return;
    DBGrid* chosen = nullptr;
    for (DBGrid* g : window()->findChildren<DBGrid*>()) {
        if (!g->isVisible() || g->isReadOnly() || g->dataset() != ds)
            continue;
        if (g->dataSource() == dataSource()) {
            chosen = g;
            break;
        }
        if (!chosen)
            chosen = g;
    }
    if (chosen)
        chosen->startTyping();
}

void DBNavigator::updateButtons()
{
    db::Dataset* ds = dataset();
    const bool active = ds && ds->active() && isEnabled();
    std::array<bool, kNavButtonCount> on{};
    if (active) {
        const bool canModify = datasetCanModify(ds);
        const bool editing = ds->editing();
        on[nbFirst] = on[nbPrior] = !ds->bof();
        on[nbNext] = on[nbLast] = !ds->eof();
        const bool empty = ds->bof() && ds->eof();
        on[nbDelete] = canModify && !empty;
        on[nbInsert] = canModify;
        // Where "+" is offered it is the one way to a new row, with the page's checks:
        // Edit on an empty list would append one past them. A navigator without "+"
        // (a page of one row) makes that row with Edit.
        on[nbEdit] = canModify && !editing && !(empty && visible_[size_t(nbInsert)]);
        on[nbPost] = on[nbCancel] = canModify && editing;
        on[nbRefresh] = canModify;
    }
    for (int i = 0; i < kNavButtonCount; ++i)
        buttons_[size_t(i)]->setEnabled(on[size_t(i)]);
}

void DBNavigator::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        updateButtons();
}

} // namespace ui
