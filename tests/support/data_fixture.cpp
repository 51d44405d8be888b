/*
 * Sets up and tears down the application state that data tests need, and gives them disposable
 * archives and direct SQLite access. The constructor installs field definitions, creates the data
 * modules, calls archivi::azzera and registers six caption labels; the destructor undoes these in
 * reverse order. The make functions copy a template from Dati/ into the folder where the program
 * expects that kind of archive. exec and scalar open the file with SQLite itself, apart from the
 * data modules.
 */
#include "data_fixture.h"

#include "data/captions.h"
#include "data/data_modules.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string_view>

DataFixture::DataFixture()
{
    schema::installFieldDefinitions();
    createDataModules();
    archivi::azzera();
    for (const char* n : {"Label35", "Label51", "Label146", "Label147", "Label148", "Label149"}) {
        // The top bar's captions of the active archives are empty while none is active.
        const bool attivo = std::string_view(n).starts_with("Label14");
        // Label35 gets the text "Label35", while Label146 gets empty text.
        auto l = std::make_unique<QLabel>(attivo ? QString() : QString::fromLatin1(n));
        l->setObjectName(QString::fromLatin1(n));
        captions::registerLabel(l.get());
        labels_.push_back(std::move(l));
    }
}

DataFixture::~DataFixture()
{
    // captions holds raw pointers, so each label is unregistered before labels_ frees it after
    // this body.
    for (auto& l : labels_)
        captions::unregisterLabel(l.get());
    archivi::azzera();
    destroyDataModules();
}

QLabel* DataFixture::caption(const QString& name)
{
    for (auto& l : labels_)
        if (l->objectName() == name)
            return l.get();
    return nullptr;
}

static QString copyTemplate(const TempProgramFolder& f, const QString& templ, const QString& folder, const QString& file)
{
    QDir().mkpath(f.file(folder));
    QString target = f.file(folder + QLatin1Char('/') + file);
    // QFile::copy fails when the target exists, so an earlier copy is removed first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(f.file(QStringLiteral("Dati/") + templ), target)) << target.toStdString();
    // The owner can write the copy, whatever the template's permissions.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QString DataFixture::makePriceList(const QString& code)
{
    return copyTemplate(folder, QStringLiteral("datigenerali.sdb"), QStringLiteral("Listini/") + code,
                        QStringLiteral("datigenerali.sdb"));
}

QString DataFixture::makeProject(const QString& code)
{
    return copyTemplate(folder, QStringLiteral("progetto.sdb"), QStringLiteral("Progetti/") + code,
                        QStringLiteral("progetto.sdb"));
}

QString DataFixture::makeSystem()
{
    return copyTemplate(folder, QStringLiteral("sistema.sdb"), QStringLiteral("Bin"), QStringLiteral("sistema.sdb"));
}

void DataFixture::exec(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of becoming an empty database.
    ASSERT_EQ(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free, and the handle is closed before the assertion can
    // return.
    QString msg = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg.toStdString();
}

QString DataFixture::scalar(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a handle even on failure, so it is closed here too.
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<no database>");
    }
    sqlite3_stmt* st = nullptr;
    // Only the first column of the first row is read; a failed prepare leaves "<error>".
    QString out = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>");
        } else {
            out = QStringLiteral("<no row>");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
