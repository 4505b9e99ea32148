// The weakness figures and the weak drills against a simulated learner whose weak keys are
// known: three keys missed 40 % of the time, the rest 5 %. The runs go into a history of the
// test's own and are read back from it, as the drill reads them when a weak drill starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "history/history_db.h"
#include "tests/drill/simulated_learner.h"
#include "tests/temporary_folder.h"

namespace {

// Lets a learner with known error rates practise, stores each run in a temporary history, and
// compares the weakness figures read back with those rates. The fixture carries the learner, the
// history path and a running clock: practise writes runs, book reads them all, and weak_of picks
// the weak set of one kind. Practice must come before either reading, because the figures rest on
// the stored answers alone. One test checks that the weak keys are found and then asked more
// often, the other that the estimate follows a rate that changes.
constexpr unsigned learner_seed = 2027;
constexpr int64_t first_clock = 741880980;
constexpr double weak_rate = 0.40;
constexpr double other_rate = 0.05;
constexpr int answers_a_run = 100;

struct weak_learner : public ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        // weakness_of_history is given no path, so the variable leads it to the same file that
        // practise writes through history_keep_run.
        setenv("RUDATYPE_HISTORY", history.c_str(), 1);
        // A fixed seed gives the learner the same draws on every run of the test, so the
        // thresholds below do not meet new luck each time.
        learner.random.seed(learner_seed);
        std::printf("simulated learner seed %u\n", learner_seed);
    }
    void TearDown() override { unsetenv("RUDATYPE_HISTORY"); }

    // Drills lesson for answers, in runs of answers_a_run, each kept in the history.
    std::vector<int64_t> practise(const std::vector<std::string>& lesson, int answers, const weak_sets* weak = nullptr) {
        std::vector<int64_t> questions(learner_bytes, 0);
        // Whole runs only: 300 answers are three runs, and an amount that is no multiple of
        // answers_a_run is rounded up.
        for (int done = 0; done < answers; done += answers_a_run) {
            simulated_drill drill = simulate_drill(learner, lesson, weak, answers_a_run, clock);
            // Moving the clock gives the next drill a new start time and new random choices, and
            // keeps the id below different for each run.
            clock += 600;
            drill.record.id = std::to_string(clock);
            EXPECT_TRUE(history_keep_run(history, drill.record).ok);
            for (size_t c = 0; c < learner_bytes; ++c) questions[c] += drill.questions[c];
        }
        return questions;
    }
    weakness_book book() {
        weakness_book read;
        std::string message;
        EXPECT_TRUE(weakness_of_history(pc98_keyboard, &read, &message)) << message;
        return read;
    }
    void make_weak(const std::string& keys) {
        // The rate stays for the rest of the test. The cast is needed because a kana byte in a
        // signed char would index below zero.
        for (char c : keys) learner.error_rate[static_cast<uint8_t>(c)] = weak_rate;
    }
    weak_sets weak_of(weak_kind kind) {
        weak_sets weak{};
        // Only the set of the asked kind is filled, so the result suits a drill of that kind.
        weak.sets[kind] = weak_characters(book(), kind, pc98_keyboard);
        EXPECT_TRUE(weak.sets[kind].enough);
        return weak;
    }

    temporary_folder folder{"weak-learner"};
    // Must stay below folder: members are initialised in the order of declaration, and this one
    // uses folder.
    std::string history = folder / "history.sqlite3";
    simulated_learner learner;
    int64_t clock = first_clock;
};

// How much more often the weak keys are asked than the drill's others, on average.
double weak_share(const std::vector<int64_t>& questions, const std::string& drilled, const std::string& weak) {
    double weak_sum = 0, other_sum = 0;
    int others = 0;
    for (char c : drilled) {
        const double asked = static_cast<double>(questions[static_cast<uint8_t>(c)]);
        if (weak.find(c) != std::string::npos) {
            weak_sum += asked;
        } else {
            other_sum += asked;
            ++others;
        }
    }
    // Compares averages per key, so the sizes of the two groups do not matter: 90 questions over 3
    // weak keys against 135 over 9 others give 30 / 15 = 2. Each weak key has to be in drilled,
    // and drilled needs at least one other key.
    return (weak_sum / static_cast<double>(weak.size())) / (other_sum / others);
}

struct kind_case {
    weak_kind kind;
    std::vector<std::string> lesson;
    std::string weak_keys;
};

// The weak keys must belong to their lesson, or practice would not ask them. The second test takes
// the first entry as its kana case, so the order matters. Kana are written as byte values because
// they are compared with single bytes.
const kind_case kind_cases[] = {
    {weak_kana, {"k1", "k2"}, "\xBB\xC2\xD3"},  // ｻ ﾂ ﾓ
    {weak_letters, {"a"}, "fjq"},
};

TEST_F(weak_learner, TheThreeWeakKeysAreFoundThenAskedMost) {
    for (const kind_case& c : kind_cases) {
        make_weak(c.weak_keys);
        practise(c.lesson, 300);
        const weak_set set = weak_characters(book(), c.kind, pc98_keyboard);
        ASSERT_TRUE(set.enough);
        // Checked with ASSERT, since the lines after it read the first three characters by
        // position.
        ASSERT_EQ(set.characters.size(), static_cast<size_t>(weak_drill_characters));
        // Passes when the three leading characters are all weak keys, in whatever order they
        // stand.
        EXPECT_EQ(std::string(set.characters, 0, 3).find_first_not_of(c.weak_keys), std::string::npos)
            << "the weakest three are " << typed_form(static_cast<uint8_t>(set.characters[0]))
            << typed_form(static_cast<uint8_t>(set.characters[1])) << typed_form(static_cast<uint8_t>(set.characters[2]));

        weak_sets weak{};
        weak.sets[c.kind] = set;
        // The set chosen after the first 300 answers is used for all five runs and is not worked
        // out again between them.
        const std::vector<int64_t> questions = practise({c.kind == weak_kana ? weak_kana_code : weak_letters_code}, 500, &weak);
        const double share = weak_share(questions, set.characters, c.weak_keys);
        std::printf("%s: the three weak keys asked %.2f times as often as the others\n",
                    c.kind == weak_kana ? weak_kana_code : weak_letters_code, share);
        // A share of 1 would mean that weak keys get no preference at all.
        EXPECT_GE(share, 1.5);
        for (char k : set.characters) EXPECT_GT(questions[static_cast<uint8_t>(k)], 0) << "every one still asked";
    }
}

// Practice helps: the weak keys' error rate falls from 40 % to 20 % over 1,000 answers, and the
// estimate keeps up with it.
TEST_F(weak_learner, TheEstimateFollowsAFallingErrorRate) {
    const kind_case& c = kind_cases[0];
    make_weak(c.weak_keys);
    practise(c.lesson, 300);
    weak_sets weak = weak_of(weak_kana);
    constexpr int practice_answers = 1000;
    constexpr double last_rate = 0.20;
    for (int done = 0; done < practice_answers; done += answers_a_run) {
        // The rate drops before each run, from 0.38 in the first (0.40 - 0.20 * 100 / 1000) to
        // 0.20 in the tenth.
        const double rate = weak_rate + (last_rate - weak_rate) * (done + answers_a_run) / practice_answers;
        for (char k : c.weak_keys) learner.error_rate[static_cast<uint8_t>(k)] = rate;
        practise({weak_kana_code}, answers_a_run, &weak);
    }
    const weakness_book read = book();
    double sum = 0;
    for (char k : weak.sets[weak_kana].characters) {
        const character_weakness& w = read.characters[static_cast<size_t>(read.index.at(typed_form(static_cast<uint8_t>(k))))];
        // The truth is the rate of the last run, 80 % right for the weak keys and 95 % for the
        // others. An estimate that averaged all answers alike would lag behind it.
        const double truth = 1 - learner.error_rate[static_cast<uint8_t>(k)];
        std::printf("%s: estimate %.1f %%, truth %.1f %%\n", typed_form(static_cast<uint8_t>(k)).c_str(),
                    100 * recent_accuracy(w), 100 * truth);
        // Absolute differences are summed, so an estimate too high for one key cannot cancel one
        // too low for another.
        sum += std::abs(recent_accuracy(w) - truth);
        if (c.weak_keys.find(k) != std::string::npos) {
            EXPECT_NEAR(recent_accuracy(w), truth, 0.10) << typed_form(static_cast<uint8_t>(k));
        }
    }
    const double mean_error = sum / static_cast<double>(weak.sets[weak_kana].characters.size());
    std::printf("the estimate is off the truth by %.1f points on average\n", 100 * mean_error);
    EXPECT_LE(mean_error, 0.05);
}

}  // namespace
