#pragma once
// A dataset whose rows come from a connection (tables and queries): it keeps its
// connection, attaches to it when it opens, so that disconnecting closes it, and
// detaches when it goes or moves to another connection.

#include "platform/db/dataset.h"

struct sqlite3;

namespace db {

class Connection;

class ConnectionDataset : public Dataset {
public:
    ConnectionDataset(DataModule* owner, const QString& name, Connection* conn);
    ~ConnectionDataset() override;

    Connection* connection() const { return conn_; }
    void setConnection(Connection* c); // closes the dataset when the connection changes

protected:
    // A connection that was never given its file says why (no archive active).
    QString notActiveText() const override;
    // A DatabaseError when the dataset has no connection.
    void requireConnection() const;
    // The connection's handle, connected if it was not, with this dataset attached.
    sqlite3* attachedHandle();

private:
    Connection* conn_ = nullptr;
    bool attached_ = false;
};

} // namespace db
