#pragma once
// The view of a shared table as a print found it (order, filter, master link,
// open or closed, the current row), given back when the print ends, whatever
// happened in it.

#include <QString>

namespace db {
class DataSource;
class Dataset;
} // namespace db

class VistaTabella {
public:
    explicit VistaTabella(db::Dataset& tabella);
    VistaTabella(const VistaTabella&) = delete;
    VistaTabella& operator=(const VistaTabella&) = delete;

    // Closes the table, sets its view back and reopens it on its row when it was open.
    void ripristina();

    db::Dataset& tabella() const { return t_; }
    bool eraAperta() const { return aperta_; }

private:
    db::Dataset& t_;
    bool aperta_;
    QString ordine_;
    QString filtro_;
    bool filtrata_;
    qint64 riga_ = -1; // idx of the current row; -1: none
    db::DataSource* master_;
    QString campiMaster_;
    QString campiCollegati_;
};
