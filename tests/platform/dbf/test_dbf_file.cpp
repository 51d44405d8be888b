// The dBase reader against tables written by an independent writer (python3-dbf,
// see tests/data/dbf/make_fixtures.py), and against damaged copies of them.

#include "platform/dbf/dbf_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <ostream>

namespace db {
// gtest finds this printer through the namespace of db::Value and uses it in failure messages. The
// index into kinds relies on the enum order Null, Integer, Float, Text, Blob matching the array.
void PrintTo(const Value& v, std::ostream* os)
{
    const char* kinds[] = {"null", "integer", "float", "text", "blob"};
    *os << kinds[int(v.kind())] << ' ' << v.toText().toStdString();
}
} // namespace db

using dbf::DbfError;
using dbf::DbfFile;

namespace {

QString dataDir()
{
    // QX_TEST_DATA_DIR is joined to "/dbf" at compile time, so the build must define it as a
    // string literal.
    return QStringLiteral(QX_TEST_DATA_DIR "/dbf");
}

QString fixture(const QString& name)
{
    return dataDir() + u'/' + name;
}

const QJsonObject& expectedTables()
{
    // The file is parsed once, on the first call. If it cannot be opened or is not a JSON object,
    // the result is an empty object. Then every ReadsBackAsWritten case stops at its first
    // assertion, and EveryExpectationIsTested compares an empty key list.
    static const QJsonObject tables = [] {
        QFile f(fixture(QStringLiteral("expected.json")));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return tables;
}

// Damaged copies are written thousands of times: in memory when the system allows.
std::unique_ptr<QTemporaryDir> scratchDir()
{
    // The truncation and corruption tests rewrite the copy once per byte. Holding the
    // QTemporaryDir by pointer lets either location be returned, and the directory is removed when
    // the test drops it.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qx-dbf-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

// A value in the tagged notation of expected.json.
QJsonValue tagged(const db::Value& v)
{
    // Each kind becomes a one-key object: 3 gives {"i":3}, 12.5 gives {"f":12.5}, "a" gives
    // {"t":"a"}, and the blob bytes 01 AB give {"b":"01ab"}. Null becomes JSON null. The return
    // after the switch covers a kind value outside the enum.
    switch (v.kind()) {
    case db::Value::Kind::Null: return QJsonValue();
    case db::Value::Kind::Integer: return QJsonObject{{"i", qint64(v.toInt())}};
    case db::Value::Kind::Float: return QJsonObject{{"f", v.toDouble()}};
    case db::Value::Kind::Text: return QJsonObject{{"t", v.toText()}};
    case db::Value::Kind::Blob: return QJsonObject{{"b", QString::fromLatin1(v.toBlob().toHex())}};
    }
    return QJsonValue();
}

QString show(const QJsonValue& v)
{
    // The expected values are compared as compact JSON text. They must be null or a tagged object:
    // any other JSON value shows as "{}", because toObject gives an empty object for non-objects.
    if (v.isNull())
        return QStringLiteral("null");
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Everything a read gives, for comparing two reads.
QString dump(const DbfFile& f)
{
    // The field descriptors go on the first line, each ending in ';'. Each record then gets its
    // own line, with every tagged value followed by '|'. Two dumps are equal only when names, type
    // letters, lengths, decimals, data types and every value agree.
    QString out;
    for (const auto& d : f.fields())
        out += QStringLiteral("%1 %2 %3 %4 %5;").arg(d.name).arg(QLatin1Char(d.type)).arg(d.length).arg(d.decimals).arg(int(d.dataType));
    for (int r = 0; r < f.recordCount(); ++r) {
        out += u'\n';
        for (const auto& v : f.record(r))
            out += show(tagged(v)) + u'|';
    }
    return out;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate is needed so that a shorter cut replaces a longer earlier copy completely. An
    // ASSERT here returns only from this helper, but the failure is still recorded for the running
    // test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Copies a fixture (with its memo file, if any) into dir under the same names.
QString copyFixture(const QTemporaryDir& dir, const QString& name, const QString& memo = {})
{
    // Only the file name is kept, so "progetto1/PROGETTO.DBF" lands directly in dir. The old copy
    // is removed first because QFile::copy does not overwrite an existing file.
    const QString target = dir.filePath(QFileInfo(name).fileName());
    QFile::remove(target);
    QFile::copy(fixture(name), target);
    // The memo file is copied under its own name beside the table, where the reader looks for it.
    if (!memo.isEmpty()) {
        QFile::remove(dir.filePath(QFileInfo(memo).fileName()));
        QFile::copy(fixture(memo), dir.filePath(QFileInfo(memo).fileName()));
    }
    return target;
}

// Little-endian 16-bit value at bytes 8–9: bytes 0x61 0x01 give 0x0161 = 353. This and the two
// helpers below expect at least 12 bytes.
int headerLength(const QByteArray& b) { return quint8(b[8]) | (quint8(b[9]) << 8); }
// Little-endian 16-bit record width at bytes 10–11.
int recordLength(const QByteArray& b) { return quint8(b[10]) | (quint8(b[11]) << 8); }
int headerCount(const QByteArray& b)
{
    // Little-endian 32-bit record count at bytes 4–7.
    return quint8(b[4]) | (quint8(b[5]) << 8) | (quint8(b[6]) << 16) | (quint8(b[7]) << 24);
}

// The message of the DbfError that fn throws, or "" when it throws none.
QString dbfErrorOf(const std::function<void()>& fn)
{
    // Exceptions of any other type pass through and fail the calling test. The class name of every
    // DbfError is also checked. A caller comparing against an expected message fails when nothing
    // is thrown, because it then gets "".
    try {
        fn();
    } catch (const DbfError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDbfError"));
        return e.message();
    }
    return QString();
}

// This list must hold exactly the keys of expected.json, as EveryExpectationIsTested checks. Names
// keep their subfolder, because fixture() resolves them under the data folder.
const QStringList kFixtures = {
    "db3.dbf", "fox.dbf", "vfp.dbf", "clp.dbf", "db4.dbf", "db7.dbf",
    "cp437.dbf", "cp850.dbf", "cp852.dbf", "cp866.dbf", "cp1250.dbf", "cp1251.dbf", "cp1252.dbf",
    "ldid00.dbf", "ldid57.dbf", "ldid64.dbf",
    "listino1/elenco.dbf", "listino1/gruppi.dbf",
    "progetto1/PROGETTO.DBF", "progetto1/LOTTI.DBF", "progetto1/MISURE.DBF", "progetto1/ARTICOLI.DBF",
    "progetto1/TOTARTICOLI.DBF", "progetto1/CRONOPRG.DBF",
};

} // namespace

// ---------------------------------------------------------------------------
// Every fixture reads back as its writer meant it: fields, code page, values.

class WrittenTable : public ::testing::TestWithParam<QString> {};

TEST_P(WrittenTable, ReadsBackAsWritten)
{
    // The fixture name is also its key in expected.json.
    const QString name = GetParam();
    const QJsonObject expected = expectedTables().value(name).toObject();
    ASSERT_FALSE(expected.isEmpty()) << "no expectation for " << name.toStdString();

    const DbfFile file = DbfFile::read(fixture(name));
    // The code page is compared as the integer stored in expected.json.
    EXPECT_EQ(file.codePage(), expected.value("codePage").toInt());

    const QJsonArray fields = expected.value("fields").toArray();
    // The ASSERT stops the test before the loop indexes past the shorter of the two field lists.
    ASSERT_EQ(int(file.fields().size()), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        // Each expected field is the array [name, type letter, length, decimals].
        const QJsonArray f = fields[i].toArray();
        const auto& d = file.fields()[std::size_t(i)];
        EXPECT_EQ(d.name, f[0].toString());
        EXPECT_EQ(QString(QLatin1Char(d.type)), f[1].toString()) << d.name.toStdString();
        EXPECT_EQ(d.length, f[2].toInt()) << d.name.toStdString();
        EXPECT_EQ(d.decimals, f[3].toInt()) << d.name.toStdString();
    }

    const QJsonArray records = expected.value("records").toArray();
    // The record count excludes deleted records, so expected.json lists only the live ones, in
    // file order.
    ASSERT_EQ(file.recordCount(), records.size());
    for (int r = 0; r < records.size(); ++r) {
        const QJsonArray values = records[r].toArray();
        const auto& rec = file.record(r);
        ASSERT_EQ(int(rec.size()), values.size());
        for (int i = 0; i < values.size(); ++i) {
            // Comparing the shown text of both sides also compares the kind, so the integer 3 and
            // the float 3.0 differ.
            EXPECT_EQ(show(tagged(rec[std::size_t(i)])), show(values[i]))
                << name.toStdString() << " record " << r << " field " << file.fields()[std::size_t(i)].name.toStdString();
        }
    }
}

// gtest names allow only letters, digits and underscores, so "progetto1/PROGETTO.DBF" becomes
// "progetto1_PROGETTO_DBF". Two fixtures whose names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenTable, ::testing::ValuesIn(kFixtures.begin(), kFixtures.end()),
                         [](const auto& info) {
                             QString n = info.param;
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

TEST(DbfFixtures, EveryExpectationIsTested)
{
    // Both lists are sorted so that the comparison ignores order and reports any key missing on
    // either side.
    QStringList keys = expectedTables().keys();
    QStringList tested = kFixtures;
    keys.sort();
    tested.sort();
    EXPECT_EQ(keys, tested);
}

// ---------------------------------------------------------------------------
// The conversions of values, spelled out on the dBase III table.

TEST(DbfValues, KindsOfTheDbase3Table)
{
    const DbfFile f = DbfFile::read(fixture("db3.dbf"));
    ASSERT_EQ(f.recordCount(), 4); // five written, one deleted
    const auto& r0 = f.record(0);
    // A lower-case name finds DESCR. The text holds accented letters and the euro sign, so the
    // table's code page was applied.
    EXPECT_EQ(r0[f.fieldIndex("descr")], db::Value(QStringLiteral("Muratura in mattoni pieni àèéìòù €")));
    EXPECT_EQ(r0[f.fieldIndex("RIENTRO")], db::Value("a capo"));
    EXPECT_EQ(r0[f.fieldIndex("QUANTITA")], db::Value(12.5));
    EXPECT_EQ(r0[f.fieldIndex("PEZZI")], db::Value(3));                        // N(6,0): integer
    // 123456789012345 does not fit in 32 bits, so the reader must produce a 64-bit integer.
    EXPECT_EQ(r0[f.fieldIndex("GRANDE")], db::Value(std::int64_t(123456789012345)));
    EXPECT_EQ(r0[f.fieldIndex("PREZZO")], db::Value(45.2));                    // F
    // A date reads as ISO text "YYYY-MM-DD", not as a date type.
    EXPECT_EQ(r0[f.fieldIndex("DATA")], db::Value("2021-03-15"));
    EXPECT_EQ(r0[f.fieldIndex("ATTIVO")], db::Value::fromBool(true));
    // Memo text keeps its CR LF line ends.
    EXPECT_EQ(r0[f.fieldIndex("NOTE")], db::Value(QStringLiteral("Prima riga: àèéìòù €\r\nSeconda riga")));

    // The empty record: blank texts are "", an empty memo "", everything else NULL.
    const auto& r1 = f.record(1);
    EXPECT_EQ(r1[f.fieldIndex("DESCR")], db::Value(""));
    EXPECT_EQ(r1[f.fieldIndex("NOTE")], db::Value(""));
    for (const char* n : {"QUANTITA", "PEZZI", "GRANDE", "PREZZO", "DATA", "ATTIVO"})
        EXPECT_TRUE(r1[f.fieldIndex(n)].isNull()) << n;

    // A memo longer than a block of the memo file.
    const QString memo = f.record(2)[f.fieldIndex("NOTE")].toText();
    // The size is counted in UTF-8 bytes, where each accented letter takes two.
    EXPECT_GT(memo.toUtf8().size(), 1024);
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Riga 01 del capitolato: la muratura sarà")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral("Riga 20 del capitolato: la muratura sarà eseguita a regola d'arte, "
                                             "con malta bastarda e giunti di 1 cm.\r\n")));
    EXPECT_EQ(f.record(2)[f.fieldIndex("ATTIVO")], db::Value::fromBool(false));
    EXPECT_EQ(f.record(2)[f.fieldIndex("PEZZI")], db::Value(-7));
    // ATTIVO holds '?' in this record.
    EXPECT_TRUE(f.record(3)[f.fieldIndex("ATTIVO")].isNull()); // '?'

    // The deleted record is nowhere.
    for (int r = 0; r < f.recordCount(); ++r)
        EXPECT_NE(f.record(r)[0], db::Value("Record cancellato"));
}

TEST(DbfValues, FieldTypesForTheDatasetLayer)
{
    const DbfFile f = DbfFile::read(fixture("vfp.dbf"));
    // The FieldType that the reader derives from each Visual FoxPro field letter. NULLO, a
    // nullable field, still has a float type.
    const std::pair<const char*, db::FieldType> cases[] = {
        {"CODICE", db::FieldType::String}, {"INTERO", db::FieldType::Integer},
        {"VALUTA", db::FieldType::Float},  {"ORARIO", db::FieldType::DateTime},
        {"DOPPIO", db::FieldType::Float},  {"NULLO", db::FieldType::Float},
        {"IMMAGINE", db::FieldType::Blob}, {"NOTE", db::FieldType::Memo},
    };
    for (const auto& [name, type] : cases) {
        const int i = f.fieldIndex(name);
        // The ASSERT keeps a missing name from indexing fields() at -1.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(f.fields()[std::size_t(i)].dataType, type) << name;
    }
    const DbfFile d = DbfFile::read(fixture("db3.dbf"));
    // N with no decimals maps to Integer, D to DateTime and L to Boolean.
    EXPECT_EQ(d.fields()[std::size_t(d.fieldIndex("PEZZI"))].dataType, db::FieldType::Integer);
    EXPECT_EQ(d.fields()[std::size_t(d.fieldIndex("DATA"))].dataType, db::FieldType::DateTime);
    EXPECT_EQ(d.fields()[std::size_t(d.fieldIndex("ATTIVO"))].dataType, db::FieldType::Boolean);
    // The hidden null flags of Visual FoxPro are no field of the table.
    EXPECT_EQ(f.fieldIndex("_NullFlags"), -1);
}

TEST(DbfValues, FieldIndexIgnoresCase)
{
    const DbfFile f = DbfFile::read(fixture("listino1/elenco.dbf"));
    // CODICE is the first field.
    EXPECT_EQ(f.fieldIndex("CODICE"), 0);
    EXPECT_EQ(f.fieldIndex("codice"), 0);
    // PREZZO_APP is the twelfth field; mixed case still matches.
    EXPECT_EQ(f.fieldIndex("Prezzo_App"), 11);
    // A prefix of a field name matches nothing: only the whole name counts.
    EXPECT_EQ(f.fieldIndex("PREZZO"), -1);
    EXPECT_EQ(f.fieldIndex(""), -1);
    // Record indices run from 0 to recordCount()-1, and both ends throw std::out_of_range.
    EXPECT_THROW(f.record(f.recordCount()), std::out_of_range);
    EXPECT_THROW(f.record(-1), std::out_of_range);
}

// ---------------------------------------------------------------------------
// dBase archives, read with the field lists of the conversion.

namespace {

QStringList names(const char* list)
{
    QStringList out;
    // Takes the text before the first blank of each comma-separated item: "CODICE C, GRUPPO C12"
    // gives ["CODICE", "GRUPPO"]. trimmed() removes the blank after each comma.
    for (const QString& item : QString::fromLatin1(list).split(u',')) {
        out << item.trimmed().section(u' ', 0, 0);
    }
    return out;
}

// One table read with a field list. fields holds "NAME Xn" items: a type letter with an optional
// length. records is the expected live record count.
struct ListedFile {
    const char* file;
    const char* fields;
    int records;
};

// The field lists as the conversion reads them.
const ListedFile kListed[] = {
    {"listino1/elenco.dbf",
     "CODICE C, GRUPPO C12, TITOLO C120, UNITA_MIS C7, DESABB1 C40, DESABB2 C40, DESABB3 C40, SI_ANALISI C1, "
     "COLLE_CAP C1, COD_COLLE C, COSTO N, PREZZO_APP N, DATA D, ABILE C10, USATO L, LISTINO C1, ANALISTINO C1, "
     "SISTEMAMIS C32, UTILI I, SP_GEN I, IMPO_ANA I, ANNOTAZION M, CODLISTI C, GRUPPOLIS C6, TIPOLISTI C1, "
     "DESABBREV M",
     6},
    {"listino1/gruppi.dbf", "GRUPPO C12, CODGRUPPO C12, TITOLO C120, TIPO C1, DESCRIZION M, PAGINA I", 3},
    {"progetto1/MISURE.DBF",
     "RIPCOD C21, CODICE C, RIPARTO C1, DATAMIS D, N_MIS I, ESPRE1 C50, ESPRE2 C50, ESPRE3 C50, PRODOTTO N, "
     "DESCRIZIO C50, STAMPATA L, MISURA M",
     9},
    {"progetto1/ARTICOLI.DBF",
     "CODICE C, GRUPPO C12, TITOLO C120, CODANA C, UNITA_MIS C7, SISTEMAMIS C32, DESABB1 C40, DESABB2 C40, "
     "DESABB3 C40, SI_ANALISI C1, COLLE_CAP C1, COD_COLLE C, COSTO N, UTILI N, SP_GEN N, IMPO_ANA N, "
     "PREZZO_APP N, ANNOTAZION M, NUOVO C4, STAMPANA C2, TOT_ARTI_I N, QUAN_TOT_I N, TOT_ARTI_F N, "
     "QUAN_TOT_F N, RIPARTO C1, TIPOLISTI C1",
     5},
    {"progetto1/TOTARTICOLI.DBF",
     "RIPCOD C21, CODICE C, RIPARTO C1, TOT_ARTI_I N, QUAN_TOT_I N, QUAN_TOT_F N, TOT_ARTI_F N, TOT_PERI_I N, "
     "QUAN_PER_I N, TOT_PERI_F N, QUAN_PER_F N, DESCRI C60, UNITA_MIS C7, DESABB1 C40, DESABB2 C40, "
     "DESABB3 C40, PREZZO_APP N, NUMCRONO I, DATAULTIM D, ANNOTAZION M",
     6},
    {"progetto1/CRONOPRG.DBF", "NUMCRONO I, DESCRIZIO M, IMPORTO N, DATAULTIM D, PERES I, IMPOESE N", 3},
    {"progetto1/PROGETTO.DBF",
     "COMUNE C40, INTE1 C40, INTE2 C40, INTE3 C40, INTE4 C40, DESCRIZ1 C60, DESCRIZ2 C60, DESCRIZ3 C60, "
     "DESCRIZ4 C60, DESCRIZ5 C60, DESCRIZ6 C60, DESCRIZ7 C60, DESCRIZ8 C60, DESCRIZ9 C60, DESCRIZ10 C60, "
     "COMMITTE C60, PROGETTIS C60, DATA D, NUOVO C1, IVA_UGUALE C1, IVA1 I, TOTAIVA N, TOT_COMP N, "
     "SPESE_TPER N, SPESE_TEC N, IVA_TEC I, IVA_T_IMPO N, LIBERO C40, LIB_IMP N, AGGIU1 C40, AGGIU2 C40, "
     "AGGIU3 C40, AGGIU4 C40, IMP_AGGIU1 N, IMP_AGGIU2 N, IMP_AGGIU3 N, IMP_AGGIU4 N, IMPREVISTI N, "
     "SOMMEA_DIS N, TOT_PROG N, AGGIORNA C1, COEFF_AGGI N, IMP_AGGIO N, TAB_REV C1, DIVERSI N, DIV_RIPART C1, "
     "IVA_P_LIB1 I, IVA_P_LIB2 I, IVA_P_LIB3 I, IVA_P_LIB4 I, IVA_P_LIB5 I, IVA_IMPOL1 N, IVA_IMPOL2 N, "
     "IVA_IMPOL3 N, IVA_IMPOL4 N, IVA_IMPOL5 N, DES_SOMMA1 C40, DES_SOMMA2 C40, DES_SOMMA3 C40, "
     "DES_SOMMA4 C40, DES_SOMMA5 C40, IMP_SOMMA1 N, IMP_SOMMA2 N, IMP_SOMMA3 N, IMP_SOMMA4 N, IMP_SOMMA5 N, "
     "CONTABIL C1, DIV_LOTTI C1, COMPUTO C40, CNAP_P I, CNAP_IMP N, TOTALE1 N, TOTALE2 N, TOTLETTERE M",
     1},
};

} // namespace

TEST(DbfOldArchives, ListedFieldsWithTheirTypes)
{
    // SCOPED_TRACE names the table in every failure inside this iteration.
    for (const ListedFile& l : kListed) {
        SCOPED_TRACE(l.file);
        const QStringList wanted = names(l.fields);
        // Passing names reads only those fields, in the order given.
        const DbfFile f = DbfFile::read(fixture(l.file), wanted);
        ASSERT_EQ(int(f.fields().size()), wanted.size());
        const QStringList items = QString::fromLatin1(l.fields).split(u',');
        for (int i = 0; i < wanted.size(); ++i) {
            const auto& d = f.fields()[std::size_t(i)];
            // The second word of the item: "GRUPPO C12" gives "C12", so the type is 'C' and the
            // length 12.
            const QString kind = items[i].trimmed().section(u' ', 1, 1);
            EXPECT_EQ(d.name, wanted[i]);
            EXPECT_EQ(d.type, kind[0].toLatin1()) << d.name.toStdString();
            if (kind.size() > 1) {
                // When the item gives no length, it is checked only for C fields, which must then
                // be 20 long.
                EXPECT_EQ(d.length, kind.mid(1).toInt()) << d.name.toStdString();
            } else if (d.type == 'C') {
                EXPECT_EQ(d.length, 20) << d.name.toStdString();
            }
        }
        EXPECT_EQ(f.recordCount(), l.records);
    }
    // kListed[6] is PROGETTO.DBF: its list must parse into 74 names, the same count the field
    // check above asserted.
    EXPECT_EQ(names(kListed[6].fields).size(), 74);
}

TEST(DbfOldArchives, RequiredFieldsComeInTheOrderAsked)
{
    // The names are asked in lower and mixed case.
    const DbfFile f = DbfFile::read(fixture("listino1/elenco.dbf"), {"prezzo_app", "Codice"});
    ASSERT_EQ(f.fields().size(), 2u);
    // Fields come back with the file's own upper-case names, in the order asked.
    EXPECT_EQ(f.fields()[0].name, QStringLiteral("PREZZO_APP"));
    EXPECT_EQ(f.fields()[1].name, QStringLiteral("CODICE"));
    // Column 0 is now PREZZO_APP and column 1 is CODICE.
    EXPECT_EQ(f.record(0)[0], db::Value(8.5));
    EXPECT_EQ(f.record(0)[1], db::Value("01.A01.001"));
}

TEST(DbfOldArchives, AFileLackingARequiredFieldFailsWhole)
{
    const QString path = fixture("progetto1/CRONOPRG.DBF");
    const QString msg = dbfErrorOf([&] {
        // ATTOAGNUM is not a field of this table. One missing name fails the whole read, even
        // though the other three exist.
        DbfFile::read(path, {"NUMCRONO", "DESCRIZIO", "ATTOAGNUM", "IMPORTO"});
    });
    // The message names the missing field and the path as it was passed.
    EXPECT_EQ(msg, QStringLiteral("Campo mancante: ATTOAGNUM in %1").arg(path));
}

TEST(DbfOldArchives, MeasurementsAndTheirComputableForms)
{
    const DbfFile f = DbfFile::read(fixture("progetto1/MISURE.DBF"));
    const int misura = f.fieldIndex("MISURA");
    const int prodotto = f.fieldIndex("PRODOTTO");
    QStringList forms;
    for (int r = 0; r < f.recordCount(); ++r)
        forms << f.record(r)[std::size_t(misura)].toText();
    EXPECT_TRUE(forms.contains("1.5*2"));
    EXPECT_TRUE(forms.contains("(2+3)*4.25"));
    // "3*3" is the expression of the deleted measurement.
    EXPECT_FALSE(forms.contains("3*3")) << "the deleted measurement is read";
    const int i = int(forms.indexOf("(2+3)*4.25"));
    // PRODOTTO is the value of the expression: (2+3)*4.25 = 21.25.
    EXPECT_EQ(f.record(i)[std::size_t(prodotto)], db::Value(21.25));
    // ESPRE1 keeps the written form, with 'x' and a decimal comma.
    EXPECT_EQ(f.record(i)[std::size_t(f.fieldIndex("ESPRE1"))], db::Value("(2 + 3) x 4,25"));
    EXPECT_EQ(f.record(i)[std::size_t(f.fieldIndex("N_MIS"))], db::Value(1));
}

TEST(DbfOldArchives, MemoFileFoundInAnotherCase)
{
    // ARTICOLI.DBF keeps its memos in articoli.dbt.
    ASSERT_FALSE(QFileInfo::exists(fixture("progetto1/ARTICOLI.DBT")));
    const DbfFile f = DbfFile::read(fixture("progetto1/ARTICOLI.DBF"));
    EXPECT_TRUE(f.record(0)[std::size_t(f.fieldIndex("ANNOTAZION"))].toText().startsWith("Scavo di sbancamento"));
}

// ---------------------------------------------------------------------------
// Finding files whatever their letter case.

TEST(DbfLookup, FindFileNoCase)
{
    const QString folder = fixture("progetto1");
    // The result carries the name as it is on disk, not as asked.
    EXPECT_EQ(DbfFile::findFileNoCase(folder, "progetto.dbf"), folder + "/PROGETTO.DBF");
    EXPECT_EQ(DbfFile::findFileNoCase(folder, "TotArticoli.Dbf"), folder + "/TOTARTICOLI.DBF");
    EXPECT_EQ(DbfFile::findFileNoCase(folder, "PROGETTO.DBF"), folder + "/PROGETTO.DBF");
    EXPECT_EQ(DbfFile::findFileNoCase(folder, "pagamenti.DBF"), QString());
    // A folder that does not exist gives an empty result, not an error.
    EXPECT_EQ(DbfFile::findFileNoCase(folder + "/nowhere", "PROGETTO.DBF"), QString());
    EXPECT_EQ(DbfFile::findFileNoCase(dataDir(), "progetto1"), QString()) << "a folder is no file";

    // Two files whose names differ only in case: an exact match wins over a case-insensitive one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeBytes(dir.filePath("a.dbf"), "x");
    writeBytes(dir.filePath("A.DBF"), "y");
    EXPECT_EQ(DbfFile::findFileNoCase(dir.path(), "A.DBF"), dir.filePath("A.DBF"));
    EXPECT_EQ(DbfFile::findFileNoCase(dir.path(), "a.dbf"), dir.filePath("a.dbf"));
}

TEST(DbfLookup, ReadTakesTheFileInAnotherCase)
{
    const DbfFile f = DbfFile::read(fixture("listino1/ELENCO.DBF"));
    // path() reports the name found on disk, not the name asked for.
    EXPECT_EQ(f.path(), fixture("listino1/elenco.dbf"));
    EXPECT_EQ(f.recordCount(), 6);

    const QString missing = fixture("listino1/capitcga.dbf");
    // A missing table fails with a "not found" message that carries the path as asked.
    EXPECT_EQ(dbfErrorOf([&] { DbfFile::read(missing); }), QStringLiteral("File dBase non trovato: %1").arg(missing));
}

// ---------------------------------------------------------------------------
// Damaged and unsupported files: an error naming the file, never a partial read.

namespace {

// One table to damage, with its memo file, or nullptr when it has none.
struct DamageCase {
    const char* table;
    const char* memo;
};

const DamageCase kDamageCases[] = {
    {"db3.dbf", "db3.dbt"},
    {"fox.dbf", "fox.fpt"},
    {"vfp.dbf", "vfp.fpt"},
    {"db4.dbf", "db4.dbt"},
    {"db7.dbf", "db7.dbt"},
    {"clp.dbf", nullptr},
    {"progetto1/PROGETTO.DBF", "progetto1/PROGETTO.FPT"},
};

// Reads path: "" and the dump on success, the error message on a DbfError; any
// other exception fails the test.
std::pair<QString, QString> attempt(const QString& path, bool wantDump = true)
{
    // With wantDump false the dump is skipped, which saves time in the byte-by-byte loops that
    // only need the error.
    try {
        const DbfFile f = DbfFile::read(path);
        return {QString(), wantDump ? dump(f) : QString()};
    } catch (const DbfError& e) {
        return {e.message(), QString()};
    }
}

} // namespace

TEST(DbfDamage, TruncatedTableFailsUnlessOnlyTheEndMarkIsCut)
{
    // Each damage test works on its own scratch copy, so the fixtures stay untouched.
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.table);
        const QString path = copyFixture(dir, c.table, c.memo ? c.memo : QString());
        const QByteArray whole = readBytes(path);
        // The dump of the intact copy, which reads after harmless cuts must match.
        const QString good = dump(DbfFile::read(path));
        // The first byte past the last counted record. For example, a 353-byte header with 5
        // records of 118 bytes gives 353 + 590 = 943. Cuts at 943 or later lose only the end mark
        // and anything after it.
        const qint64 dataEnd = headerLength(whole) + qint64(headerCount(whole)) * recordLength(whole);
        // Cuts run from 0 to size-1, so every prefix of the file is read once, and the whole file
        // never is.
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            writeBytes(path, whole.left(cut));
            const auto [error, result] = attempt(path);
            if (cut >= dataEnd) {
                EXPECT_EQ(error, QString()) << "cut at " << cut;
                EXPECT_EQ(result, good) << "cut at " << cut;
            } else {
                // Any shorter cut must fail as a damaged table naming the path. A partial set of
                // records is never acceptable.
                EXPECT_TRUE(error.startsWith(QStringLiteral("File dBase danneggiato: %1").arg(path)))
                    << "cut at " << cut << ": " << error.toStdString();
            }
        }
    }
}

TEST(DbfDamage, TruncatedMemoFileFailsOrReadsTheSame)
{
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    for (const DamageCase& c : kDamageCases) {
        if (!c.memo)
            continue;
        SCOPED_TRACE(c.memo);
        const QString path = copyFixture(dir, c.table, c.memo);
        const QString memoPath = dir.filePath(QFileInfo(c.memo).fileName());
        const QByteArray whole = readBytes(memoPath);
        // The dump of the table with its intact memo file, which every read that succeeds must
        // reproduce.
        const QString good = dump(DbfFile::read(path));
        int failures = 0;
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            writeBytes(memoPath, whole.left(cut));
            // A cut that leaves every referenced memo whole may still read, but only to the same
            // values.
            const auto [error, result] = attempt(path);
            if (error.isEmpty()) {
                EXPECT_EQ(result, good) << "cut at " << cut;
            } else {
                ++failures;
                // The error names the memo file, not the table.
                EXPECT_TRUE(error.startsWith(QStringLiteral("File memo danneggiato: %1").arg(memoPath)))
                    << error.toStdString();
            }
        }
        // Cutting into the last memo always shows.
        EXPECT_GT(failures, 0);
        // The memo copy is restored before the next table is copied.
        writeBytes(memoPath, whole);
    }
}

TEST(DbfDamage, CorruptedHeaderBytesNeverCrash)
{
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    // 0x0D is the byte the descriptor scan below stops at, and 0x1A is the end mark checked in
    // AnEndMarkAmongTheCountedRecordsIsDamage. Each value is tried at each position.
    const unsigned char values[] = {0x00, 0x01, 0x0D, 0x1A, 0x20, 0x2A, 0x80, 0xFF};
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.table);
        const QString path = copyFixture(dir, c.table, c.memo ? c.memo : QString());
        const QByteArray whole = readBytes(path);
        // Every byte of the header and the field descriptors, and of the first record.
        const bool level7 = quint8(whole[0]) == 0x8C;
        // Descriptors are taken to start at 68 and be 48 bytes wide when the first byte is 0x8C,
        // and to start at 32 and be 32 wide otherwise. The scan walks descriptor by descriptor to
        // the 0x0D byte.
        int descriptorsEnd = level7 ? 68 : 32;
        while (descriptorsEnd < whole.size() && whole[descriptorsEnd] != '\x0D')
            descriptorsEnd += level7 ? 48 : 32;
        std::vector<int> positions;
        // The positions include the 0x0D terminator itself, since the loop bound is <=.
        for (int pos = 0; pos <= descriptorsEnd; ++pos)
            positions.push_back(pos);
        // Every byte of the first record, including its deletion flag.
        for (int pos = headerLength(whole); pos < headerLength(whole) + recordLength(whole); ++pos)
            positions.push_back(pos);
        for (int pos : positions) {
            for (unsigned char v : values) {
                // Each try starts from the intact bytes, so only one byte differs from the
                // fixture.
                QByteArray bytes = whole;
                bytes[pos] = char(v);
                writeBytes(path, bytes);
                const QString error = attempt(path, false).first; // only DbfError may come out
                if (!error.isEmpty()) {
                    // An error must name the file, which lies under the scratch folder.
                    EXPECT_TRUE(error.contains(dir.path())) << error.toStdString();
                }
            }
        }
        // The intact table is put back before the next case.
        writeBytes(path, whole);
    }
}

TEST(DbfDamage, DamagedValuesAndHeaders)
{
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    const QString path = copyFixture(dir, "db3.dbf", "db3.dbt");
    const QByteArray whole = readBytes(path);
    // Record 0 starts at this offset.
    const int header = headerLength(whole);
    // Offsets of the db3 fields in a record: flag, DESCR 40, RIENTRO 12, QUANTITA 10,
    // PEZZI 6, GRANDE 18, PREZZO 12, DATA 8, ATTIVO 1, NOTE 10.
    const int quantita = 1 + 40 + 12, data = quantita + 10 + 6 + 18 + 12, attivo = data + 8, note = attivo + 1;

    struct Case {
        const char* what;
        // The replacement overwrites bytes in place and keeps the file size.
        int offset;          // from the start of the file
        QByteArray bytes;
        const char* message; // start of the expected message, the path follows
    };
    // Offset 4 sets the low byte of the record count to 6. Offset 8 sets the header length to
    // 0xFFFF = 65535. Offset 10 sets a record width of 16, narrower than the fields. The last two
    // cases put a malformed block number and an out-of-range block number into NOTE.
    const Case cases[] = {
        {"unknown version", 0, "\xE5", "Versione dBase non supportata: 0xE5 in "},
        {"record count beyond the file", 4, "\x06", "File dBase danneggiato: "},
        {"header length beyond the file", 8, "\xFF\xFF", "File dBase danneggiato: "},
        {"record length too short for the fields", 10, "\x10\x00", "File dBase danneggiato: "},
        {"deletion flag", header, "X", "File dBase danneggiato: "},
        {"number", header + quantita, "    12a.00", "File dBase danneggiato: "},
        {"date", header + data, "20211340", "File dBase danneggiato: "},
        {"half a date", header + data, "2021    ", "File dBase danneggiato: "},
        {"logical", header + attivo, "X", "File dBase danneggiato: "},
        {"memo reference", header + note, "      12x ", "File dBase danneggiato: "},
        {"memo beyond its file", header + note, "     99999", "File memo danneggiato: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the intact bytes, so the damages never add up.
        QByteArray bytes = whole;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        writeBytes(path, bytes);
        const QString msg = dbfErrorOf([&] { DbfFile::read(path); });
        EXPECT_TRUE(msg.startsWith(QLatin1String(c.message))) << msg.toStdString();
        // completeBaseName is "db3", which appears in both db3.dbf and db3.dbt, so this check also
        // holds for messages about the memo file.
        EXPECT_TRUE(msg.contains(QFileInfo(path).completeBaseName())) << msg.toStdString();
    }

    // Values a writer puts in on purpose: an overflowed number, a zero date.
    // Values other writers put in: an overflowed number, a zero date, no memo,
    // a text with leading blanks.
    QByteArray bytes = whole;
    // RIENTRO starts at offset 41, after the flag and DESCR.
    const int rientro = 1 + 40;
    // Leading blanks are kept and trailing blanks dropped: "  a capo    " reads as "  a capo".
    bytes.replace(header + rientro, 12, "  a capo    ");
    // A number field full of '*' reads as NULL, not as damage.
    bytes.replace(header + quantita, 10, "**********");
    // The all-zero date reads as NULL.
    bytes.replace(header + data, 8, "00000000");
    // A blank memo reference reads as NULL, while an empty memo reads as "" (see
    // KindsOfTheDbase3Table).
    bytes.replace(header + note, 10, "          ");
    writeBytes(path, bytes);
    // All four changes sit in record 0 and are read in one pass.
    const DbfFile f = DbfFile::read(path);
    EXPECT_EQ(f.record(0)[std::size_t(f.fieldIndex("RIENTRO"))], db::Value("  a capo"));
    EXPECT_TRUE(f.record(0)[std::size_t(f.fieldIndex("QUANTITA"))].isNull());
    EXPECT_TRUE(f.record(0)[std::size_t(f.fieldIndex("DATA"))].isNull());
    EXPECT_TRUE(f.record(0)[std::size_t(f.fieldIndex("NOTE"))].isNull());
}

TEST(DbfDamage, MissingMemoFile)
{
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    // Only the table is copied, so its memo file is absent.
    const QString path = copyFixture(dir, "db3.dbf");
    EXPECT_EQ(dbfErrorOf([&] { DbfFile::read(path); }),
              QStringLiteral("File memo mancante: %1").arg(dir.filePath("db3.dbt")));
    // Without the memo field the memo file is not needed.
    const DbfFile f = DbfFile::read(path, {"DESCR", "DATA"});
    EXPECT_EQ(f.recordCount(), 4);
}

TEST(DbfDamage, UnknownFieldKindIsLeftOutUnlessRequired)
{
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    const QString path = copyFixture(dir, "vfp.dbf", "vfp.fpt");
    QByteArray bytes = readBytes(path);
    // The descriptor of ORARIO (T) gets a kind this reader does not know.
    const int descriptor = int(bytes.indexOf(QByteArray("ORARIO\0", 7)));
    // A position below 32 would fall inside the file header, and -1 means the name was not found.
    ASSERT_GE(descriptor, 32);
    ASSERT_EQ(bytes[descriptor + 11], 'T');
    bytes[descriptor + 11] = '@';
    writeBytes(path, bytes);

    const DbfFile f = DbfFile::read(path);
    // An unknown kind drops the field silently when no field list is given.
    EXPECT_EQ(f.fieldIndex("ORARIO"), -1);
    // Without ORARIO the table reads with eight fields.
    EXPECT_EQ(f.fields().size(), 8u);
    // Fields after the dropped one keep their values.
    EXPECT_EQ(f.record(0)[std::size_t(f.fieldIndex("DOPPIO"))], db::Value(2.25));
    // When the unknown field is asked for, the read fails, naming the field and its letter.
    EXPECT_EQ(dbfErrorOf([&] { DbfFile::read(path, {"CODICE", "ORARIO"}); }),
              QStringLiteral("Tipo di campo non supportato: ORARIO (@) in %1").arg(path));
}

// Tables written whole and then broken in one place (make_fixtures.py,
// write_damaged): each is a damaged file, and nothing of it is read.
TEST(DbfDamage, DamagedFixturesAreDamagedFiles)
{
    // Each case expects a message prefix and a detail that appears in brackets after the path.
    struct Case {
        const char* file;
        const char* message; // start of the message; the path follows
        const char* detail;  // in the brackets after the path
    };
    // Two of the cases damage the memo file; the others damage the table's records or descriptors.
    const Case cases[] = {
        {"memo_condiviso.dbf", "File memo danneggiato: ", "usato da più record"},
        {"memo_senza_fine.dbf", "File memo danneggiato: ", "usato da più record"},
        {"fine_file_nei_record.dbf", "File dBase danneggiato: ", "record 2"},
        {"campo_mancante.dbf", "File dBase danneggiato: ", "descrizione dei campi"},
        {"record_piu_lungo.dbf", "File dBase danneggiato: ", "descrizione dei campi"},
        {"nome_ripetuto.dbf", "File dBase danneggiato: ", "campo NOME ripetuto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = fixture(QStringLiteral("damaged/") + QLatin1String(c.file));
        // The ASSERT tells a missing fixture apart from a read that wrongly fails with "not
        // found".
        ASSERT_TRUE(QFileInfo::exists(path));
        const QString msg = dbfErrorOf([&] { DbfFile::read(path); });
        EXPECT_TRUE(msg.startsWith(QLatin1String(c.message))) << msg.toStdString();
        // The details contain "più", so they are decoded from UTF-8 as the source stores them.
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.detail))) << msg.toStdString();
    }
}

TEST(DbfDamage, AnEndMarkAmongTheCountedRecordsIsDamage)
{
    // A record count larger than the records written, in a file padded after its end mark.
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    const QString path = copyFixture(dir, "clp.dbf");
    QByteArray bytes = readBytes(path);
    // The written count, which the end mark follows directly.
    const int count = headerCount(bytes);
    ASSERT_EQ(bytes.back(), '\x1A');
    // Only the low byte is changed, which holds while the count is below 255.
    bytes[4] = char(count + 1);
    // One blank record is added after the end mark, so the file is long enough for the claimed
    // count. The reader then meets 0x1A as the flag of record count+1, numbered from 1 in the
    // message.
    bytes.append(QByteArray(recordLength(bytes), ' '));
    writeBytes(path, bytes);
    EXPECT_EQ(dbfErrorOf([&] { DbfFile::read(path); }),
              QStringLiteral("File dBase danneggiato: %1 (record %2)").arg(path).arg(count + 1));
}

TEST(DbfDamage, MemoTextNeverOutgrowsTheMemoFile)
{
    // 10,000 records of a FoxPro table, all pointing at one memo of 256 KiB:
    // read as they claim, they would need gigabytes.
    const auto scratch = scratchDir();
    const QTemporaryDir& dir = *scratch;
    ASSERT_TRUE(dir.isValid());
    const QByteArray base = readBytes(fixture(QStringLiteral("damaged/memo_condiviso.dbf")));
    ASSERT_FALSE(base.isEmpty());
    const int header = headerLength(base), width = recordLength(base);
    const int records = 10000;
    // The header is kept and the record count is replaced: 10000 = 0x2710, stored little-endian as
    // 0x10, 0x27, 0, 0.
    QByteArray table = base.left(header);
    table[4] = char(records & 0xFF);
    table[5] = char((records >> 8) & 0xFF);
    table[6] = 0;
    table[7] = 0;
    // NOME C10, NUMERO N5, NOTE M10: every memo at block 8, the first after the header.
    const QByteArray record = QByteArray(" ") + QByteArray("uguale").leftJustified(10, ' ') + "    1" +
                              QByteArray("8").rightJustified(10, ' ');
    ASSERT_EQ(record.size(), width);
    for (int i = 0; i < records; ++i)
        table += record;
    // The end mark directly follows the last record.
    table += '\x1A';
    writeBytes(dir.filePath("grande.dbf"), table);

    // 256 KiB = 262144 bytes. Read once per record, 10000 copies would be about 2.6 GB.
    const int memoLength = 256 * 1024;
    // A 512-byte zeroed header: with 64-byte blocks it fills blocks 0 to 7, so block 8 starts
    // right after it.
    QByteArray memo(512, '\0');
    // Worked out: (8 + 262144) / 64 = 4096 in integer division, so the next free block is 8 + 4096
    // + 1 = 4105. It is stored big-endian in bytes 0–3.
    const int nextFree = 8 + (8 + memoLength) / 64 + 1;
    memo[0] = char(nextFree >> 24), memo[1] = char(nextFree >> 16), memo[2] = char(nextFree >> 8),
    memo[3] = char(nextFree);
    memo[6] = 0, memo[7] = 64; // block size, big-endian
    // The block begins with a big-endian 4-byte word 1, then the big-endian length, then the text.
    memo += QByteArray("\0\0\0\1", 4);
    memo += char(memoLength >> 24), memo += char(memoLength >> 16), memo += char(memoLength >> 8),
        memo += char(memoLength);
    memo += QByteArray(memoLength, 'x');
    writeBytes(dir.filePath("grande.fpt"), memo);

    rusage before{};
    // ru_maxrss is a peak, so the difference shows how far the read raised the highest memory use.
    getrusage(RUSAGE_SELF, &before);
    const QString msg = dbfErrorOf([&] { DbfFile::read(dir.filePath("grande.dbf")); });
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("File memo danneggiato: %1").arg(dir.filePath("grande.fpt"))))
        << msg.toStdString();
    // The reader must reject a block shared by several records, as it does in memo_condiviso.dbf.
    EXPECT_TRUE(msg.contains(QStringLiteral("blocco 8 usato da più record"))) << msg.toStdString();
    // Peak memory in KiB: a few megabytes at most, never the gigabytes the records claim.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200L * 1024);
}
