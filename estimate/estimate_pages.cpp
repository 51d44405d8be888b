#include "estimate/estimate_pages.h"

#include "estimate/computo_page.h"
#include "estimate/variazione_prezzi_page.h"
#include "platform/ui/builders.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

void buildEstimatePages(ui::TabSheet*, ui::TabSheet*, ui::TabSheet* TabSheet24, ui::TabSheet*, ui::TabSheet*,
                        ui::TabSheet* TabSheet16, ui::TabSheet*)
{
    if (ui::TabPage* page = ui::TabPage::of(TabSheet16)) {
        QWidget* body = page->body();
        auto* l = qobject_cast<QBoxLayout*>(body->layout());
        if (!l) {
            l = new QVBoxLayout(body);
            l->setContentsMargins(0, 0, 0, 0);
        }
        // The status line "Stato :" of the tab, made here when the tab has none yet.
        auto* fase = body->findChild<QLabel*>(QStringLiteral("Label17"));
        auto* barra = body->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        if (!fase || !barra) {
            auto* riga = new QWidget(body);
            auto* h = new QHBoxLayout(riga);
            h->setContentsMargins(4, 2, 4, 2);
            h->addWidget(ui::label(riga, {}, QStringLiteral("Stato :")));
            barra = ui::progressBar(riga, QStringLiteral("ProgressBar1"), 100);
            fase = ui::label(riga, QStringLiteral("Label17"), QStringLiteral("Pausa"));
            h->addWidget(barra, 1);
            h->addWidget(fase, 2);
            l->addWidget(riga);
        }
        auto* pagina = new VariazionePrezziPage(body, fase, barra);
        l->insertWidget(0, pagina, 1);
        TabSheet16->onShow = [pagina] { pagina->TabSheet16Show(); };
    }

    if (ui::TabPage* page = ui::TabPage::of(TabSheet24)) {
        QWidget* body = page->body();
        auto* l = qobject_cast<QBoxLayout*>(body->layout());
        if (!l) {
            l = new QVBoxLayout(body);
            l->setContentsMargins(0, 0, 0, 0);
        }
        l->addWidget(new ComputoPage(body));
    }
}
