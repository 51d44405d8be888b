/*
 * Ties a dataset to a connection: opening goes through attachedHandle, which connects on demand
 * and registers the dataset so that a disconnect closes it. attached_ records that registration,
 * so detach is called only after it happened.
 */
#include "platform/db/connection_dataset.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

namespace db {

ConnectionDataset::ConnectionDataset(DataModule* owner, const QString& name, Connection* conn)
    : Dataset(owner, name), conn_(conn)
{
}

ConnectionDataset::~ConnectionDataset()
{
    // Closed while the connection still lists this dataset.
    closeOnDestruction();
    if (conn_ && attached_)
        conn_->detach(this);
}

void ConnectionDataset::setConnection(Connection* c)
{
    if (c == conn_)
        return;
    // The dataset is closed on the old connection before it leaves it.
    close();
    if (conn_ && attached_)
        conn_->detach(this);
    attached_ = false;
    conn_ = c;
}

QString ConnectionDataset::notActiveText() const
{
    if (conn_ && conn_->database().isEmpty() && !conn_->noDatabaseText.isEmpty())
        return conn_->noDatabaseText;
    return Dataset::notActiveText();
}

void ConnectionDataset::requireConnection() const
{
    if (!conn_)
        throw DatabaseError(QStringLiteral("%1: nessuna connessione").arg(name()));
}

sqlite3* ConnectionDataset::attachedHandle()
{
    requireConnection();
    // Opening a dataset on a disconnected connection that has a path connects it.
    if (!conn_->connected())
        conn_->connect();
    sqlite3* db = conn_->handle();
    conn_->attach(this);
    attached_ = true;
    return db;
}

} // namespace db
