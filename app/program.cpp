#include "app/program.h"

#include "app/quotrix_main_window.h"
#include "app/sistema_window.h"
#include "common/screen_fit.h"
#include "data/data_modules.h"
#include "data/schema.h"
#include "estimate/cambia_c_window.h"
#include "estimate/copia_misura_window.h"
#include "estimate/pr_misure_window.h"
#include "estimate/var_prezzi_l_window.h"
#include "pricelists/duplica_ana_window.h"
#include "pricelists/duplica_art_window.h"
#include "pricelists/scorri_ana_window.h"
#include "pricelists/scorri_list_window.h"
#include "platform/ui/translation.h"

#include <QApplication>

void createData()
{
    schema::installFieldDefinitions();
    createDataModules();
}

void createMainWindow()
{
    QuotrixF = new TQuotrixF;
    QuotrixF->show();
    QuotrixF->primaMostra();
}

void createOtherWindows()
{
    ScorriListF = new TScorriListF;
    PrMisureF = new TPrMisureF;
    DuplicaArtF = new TDuplicaArtF;
    ScorriAnaF = new TScorriAnaF;
    SistemaF = new TSistemaF;
    CambiaCF = new TCambiaCF;
    CopiamisuraF = new TCopiamisuraF;
    DuplicaAnaF = new TDuplicaAnaF;
    VarPrezziLF = new TVarPrezziLF;
}

void createWindows()
{
    createMainWindow();
    createOtherWindows();
}

template <typename T>
static void destroy(T*& window)
{
    delete window;
    window = nullptr;
}

void destroyWindows()
{
    destroy(VarPrezziLF);
    destroy(DuplicaAnaF);
    destroy(CopiamisuraF);
    destroy(CambiaCF);
    destroy(SistemaF);
    destroy(ScorriAnaF);
    destroy(DuplicaArtF);
    destroy(PrMisureF);
    destroy(ScorriListF);
    destroy(QuotrixF);
}

int runProgram(int, char** argv)
{
    // Qt 6 scales the windows to the screen's pixels per inch by itself. The
    // program reads no arguments of its own: only its name reaches Qt.
    int argc = 1;
    QApplication app(argc, argv);
    // Every text a user sees is Italian, Qt's own dialogs too.
    ui::installItalianTranslation();
    // Without a window manager nothing else keeps a window, and its close button, on the screen.
    installaLimiteSchermo();
    createData();
    createWindows();
    // Closing the main window, the only one left visible, ends the loop.
    const int result = app.exec();
    destroyWindows();
    destroyDataModules();
    return result;
}
