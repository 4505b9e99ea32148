// The class database over PostgreSQL (libpqxx). A connection that broke is made anew at the next
// transaction, so that the server goes on after PostgreSQL restarts.
#include <pqxx/pqxx>

#include "class/class_database.h"

// Defined in the SQLite source and declared here by hand, so both signatures must stay the same.
std::unique_ptr<sql_connection> open_sqlite_connection(const std::string& path);

namespace {

class postgresql_connection : public sql_connection {
public:
    // Connects at once, so a bad URL or an unreachable server throws from the constructor.
    explicit postgresql_connection(std::string url) : url_(std::move(url)) { connect(); }

    void transaction(const std::function<void()>& fn) override {
        if (!connection_ || !connection_->is_open()) connect();
        try {
            pqxx::work work(*connection_);
            // Points at a local object, so each way out of this function must set it back to null.
            work_ = &work;
            fn();
            work.commit();
            work_ = nullptr;
        } catch (const pqxx::broken_connection& e) {
            // This handler must stand before the one for pqxx::failure, its base class. Dropping
            // the connection makes the next transaction connect again.
            work_ = nullptr;
            connection_.reset();
            throw sql_error(std::string("postgresql: connection lost: ") + e.what());
        } catch (const pqxx::failure& e) {
            // The work object is already destroyed here, which rolled back what was not committed.
            work_ = nullptr;
            throw sql_error(std::string("postgresql: ") + e.what());
        } catch (...) {
            // Errors thrown by fn itself pass through unchanged.
            work_ = nullptr;
            throw;
        }
    }

    std::vector<sql_row> query(const std::string& sql, const sql_values& values) override {
        // Outside a transaction the query wraps itself in one; the inner call then finds work_ set
        // and goes on below.
        if (!work_) {
            std::vector<sql_row> rows;
            transaction([&] { rows = query(sql, values); });
            return rows;
        }
        pqxx::result result = work_->exec_params(sql, pqxx::prepare::make_dynamic_params(values));
        std::vector<sql_row> rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            sql_row row;
            // A NULL becomes "", so callers cannot tell it from an empty text.
            for (const auto& field : r) row.emplace_back(field.is_null() ? "" : field.c_str());
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        if (work_) {
            work_->exec(sql);
            return;
        }
        transaction([&] { work_->exec(sql); });
    }

    const char* kind() const override { return "postgresql"; }

private:
    void connect() {
        try {
            connection_ = std::make_unique<pqxx::connection>(url_);
        } catch (const std::exception& e) {
            connection_.reset();
            throw sql_error(std::string("postgresql: ") + e.what());
        }
    }
    // Kept for reconnecting.
    std::string url_;
    std::unique_ptr<pqxx::connection> connection_;
    pqxx::work* work_ = nullptr;
};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

std::unique_ptr<sql_connection> open_sql_connection(const std::string& url) {
    if (starts_with(url, "postgresql://") || starts_with(url, "postgres://"))
        return std::make_unique<postgresql_connection>(url);
    return open_sqlite_connection(starts_with(url, "sqlite://") ? url.substr(9) : url);
}
