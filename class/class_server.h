// `rudatype-class serve`: the learners' joins and runs, the teacher's page and the browser build,
// over HTTP (TLS by a reverse proxy in front).
#pragma once

#include <string>

struct server_options {
    std::string database;      // as open_sql_connection takes it
    std::string host = "127.0.0.1";
    int port = 8099;
    std::string page_folder;   // the browser build; "" for none
};

// Serves until the process ends; 1, with the reason on standard error, when it cannot start.
int serve_class(const server_options& options);
