// The class database over SQLite: WAL, a busy timeout, foreign keys on.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "class/class_database.h"

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int busy_timeout_ms = 5000;

class sqlite_connection : public sql_connection {
public:
    explicit sqlite_connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. The message is copied
            // before the handle is closed, and closing a null one does nothing.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close_v2(db_);
            throw sql_error(path + ": " + why);
        }
        sqlite3_busy_timeout(db_, busy_timeout_ms);
        script("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
    }
    ~sqlite_connection() override { sqlite3_close_v2(db_); }

    void transaction(const std::function<void()>& fn) override {
        // IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot
        // fail later when it turns to writing. It stands outside the try, as a failed BEGIN leaves
        // nothing to roll back.
        script("BEGIN IMMEDIATE");
        try {
            fn();
            script("COMMIT");
        } catch (...) {
            // Called directly and not through script(), whose own exception would replace the one
            // being passed on.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::vector<sql_row> query(const std::string& sql, const sql_values& values) override {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) fail();
        // SQLite numbers named parameters in the order they first appear; $N is found by its name.
        for (size_t i = 0; i < values.size(); ++i) {
            // In "SET a = $2 WHERE b = $1", $2 has index 1, so the second value is bound there.
            // Index 0 means the text does not use that parameter.
            int at = sqlite3_bind_parameter_index(s, ("$" + std::to_string(i + 1)).c_str());
            if (at > 0)
                sqlite3_bind_text(s, at, values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
        }
        std::vector<sql_row> rows;
        int result;
        while ((result = sqlite3_step(s)) == SQLITE_ROW) {
            sql_row row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The text is fetched before its byte count, since the conversion to text can
                // change the length. NULL becomes "".
                const unsigned char* text = sqlite3_column_text(s, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<size_t>(sqlite3_column_bytes(s, c)));
            }
            rows.push_back(std::move(row));
        }
        // Finalized before the check, so that a failed step releases the statement as well.
        sqlite3_finalize(s);
        if (result != SQLITE_DONE) fail();
        return rows;
    }

    void script(const std::string& sql) override {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
    }

    const char* kind() const override { return "sqlite"; }

private:
    [[noreturn]] void fail() { throw sql_error(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
    sqlite3* db_ = nullptr;
};

// Makes every missing folder above the file.
void make_folders_for(const std::string& path) {
    // Starts at 1 to skip a leading slash: "/a/b/c.db" makes "/a" and "/a/b". A bare file name
    // makes nothing.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw sql_error(folder + ": " + std::strerror(errno));
    }
}

}  // namespace

std::unique_ptr<sql_connection> open_sqlite_connection(const std::string& path) {
    // SQLite can create the file but not the folders above it.
    make_folders_for(path);
    return std::make_unique<sqlite_connection>(path);
}

std::string default_class_database() {
    const std::string file = "/rudatype/class.sqlite3";
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With HOME=/home/aki the result is
    // /home/aki/.local/share/rudatype/class.sqlite3, and without either the file goes in the
    // working folder.
    if (data_home && data_home[0] == '/') return data_home + file;
    const char* home = std::getenv("HOME");
    if (home && *home) return home + std::string("/.local/share") + file;
    return "class.sqlite3";
}
