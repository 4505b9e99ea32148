// The figures the teacher's page shows, computed from runs: a run's speed and accuracy, and the
// characters a learner or the class gets wrong most.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "history/run.h"

// Right characters per minute; 0 for a run without time.
double characters_per_minute(int64_t right, double seconds);
// Right answers of those asked, 0..1; 0 when nothing was asked.
double accuracy(int64_t right, int64_t asked);

struct key_figure {
    std::string character;
    int64_t asked = 0, right = 0;
    int64_t right_ms = 0;
    std::map<std::string, int64_t> instead;
    std::string most_typed_instead() const;
};

// Adds a run's characters to the figures per character.
void add_run_to_keys(const run_record& run, std::map<std::string, key_figure>* keys);

// The characters asked at least min_asked times, lowest accuracy first, at most count of them.
std::vector<key_figure> weakest_keys(const std::map<std::string, key_figure>& keys, size_t count, int64_t min_asked);
