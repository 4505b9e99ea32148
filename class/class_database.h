// The database under the class server, SQLite or PostgreSQL behind one small interface: the same
// SQL text runs on both (parameters written $1, $2, …, values passed as text and taken by the
// columns' types).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using sql_row = std::vector<std::string>;
using sql_values = std::vector<std::string>;

// One connection. Every call throws sql_error on failure; a connection that broke (the database
// restarted) reconnects at the next transaction.
class sql_connection {
public:
    virtual ~sql_connection() = default;
    // Runs fn inside one transaction, committed when fn returns, rolled back when it throws.
    virtual void transaction(const std::function<void()>& fn) = 0;
    virtual std::vector<sql_row> query(const std::string& sql, const sql_values& values = {}) = 0;
    // Several statements without parameters (a migration step).
    virtual void script(const std::string& sql) = 0;
    virtual const char* kind() const = 0;  // "sqlite" or "postgresql"
};

struct sql_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens url: "postgresql://…" or "postgres://…" for PostgreSQL, anything else a SQLite file
// (a "sqlite://" before the path is dropped). Throws sql_error with the reason.
std::unique_ptr<sql_connection> open_sql_connection(const std::string& url);

// Where the server keeps its SQLite database by default: $XDG_DATA_HOME/rudatype/class.sqlite3.
std::string default_class_database();
