// The display process: the one SDL window of a whole session, shown by a process of its own so
// that it outlives the programs as they replace each other. It shows the frames that the program
// of the moment sends and sends it the keys; it ends when the last program closes the connection.
#pragma once

// Runs the display on the connection until it ends; gives the exit status. Reports "ready" or
// "failed" on the connection first.
int run_display(int connection);
