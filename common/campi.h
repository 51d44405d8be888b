#pragma once
// The fields of a dataset's current row by the column names written in the code.

#include "platform/db/dataset.h"
#include "platform/db/field.h"

// The column of that name; a database error when the dataset has none.
inline db::Field& campo(const db::Dataset& ds, const char* nome)
{
    return ds.fieldByName(QLatin1String(nome));
}

// The column's value as a number, a text, a whole number (an empty column reads as 0 or "").
inline double reale(const db::Dataset& ds, const char* nome)
{
    return campo(ds, nome).asFloat();
}

inline QString testo(const db::Dataset& ds, const char* nome)
{
    return campo(ds, nome).asString();
}

inline int intero(const db::Dataset& ds, const char* nome)
{
    return campo(ds, nome).asInteger();
}

// Writes a number into the column.
inline void scrivi(db::Dataset& ds, const char* nome, double v)
{
    campo(ds, nome).setAsFloat(v);
}

// The column as stored, also while an edit of the row is pending: what a computation
// that writes only its own columns works from, whatever another page has typed.
inline double realeMemorizzato(const db::Dataset& ds, const char* nome)
{
    return campo(ds, nome).oldValue().toDouble();
}

inline int interoMemorizzato(const db::Dataset& ds, const char* nome)
{
    return int(campo(ds, nome).oldValue().toInt());
}

// Writes the column alone over the row as stored: an edit pending on the row, typed
// on another page, stays pending for that page's own post and its checks.
inline void memorizza(db::Dataset& ds, const char* nome, const db::Value& v)
{
    ds.storeValue(QLatin1String(nome), v);
}
