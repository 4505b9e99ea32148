/*
 * Asks a terminal what it can do and sorts its replies out of the input stream. probe_questions
 * builds one string of queries; read_probe_answers takes the bytes that come back, over as many
 * calls as they need, and has answer_at judge what starts at an ESC. Recognised replies fill
 * probe_answers, while other bytes pass to rest in their order, so keys typed meanwhile are kept.
 * The order of the questions matters: cursor positions are told apart by it alone, and the
 * attributes reply sets finished.
 */
#include "platform/terminal/terminal_probe.h"

#include <cstring>

namespace {

// Written at column 1: the cursor then stands in column 2 or 3.
const char ambiguous_sample[] = "\xe2\x86\x92";  // →
const char kana_sample[] = "\xef\xbd\xb1";       // ｱ
constexpr int kitty_query_id = 31;

constexpr char escape = 0x1b;

column_width width_from_column(int column) { return column == 2 ? width_one : column == 3 ? width_two : width_unknown; }

// The parameters of a control sequence, as numbers; false when there are more than fit.
struct parameters {
    int values[16];
    int count;
};

// An empty parameter counts as 0, so "5;" gives 5 and 0, while an empty range gives a count of 0.
bool read_parameters(const std::string& text, size_t from, size_t to, parameters* p) {
    p->count = 0;
    int value = 0;
    bool any = false;
    for (size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Digits past this bound are dropped, which keeps value at 999999 or less and clear of
            // overflow.
            if (value < 100000) value = value * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            if (p->count == 16) return false;
            p->values[p->count++] = value;
            value = 0;
            any = false;
        } else {
            return false;
        }
    }
    if (any || p->count > 0) {
        if (p->count == 16) return false;
        p->values[p->count++] = value;
    }
    return true;
}

enum answer_kind { no_answer, answer_cut_off, position_answer, size_answer, attributes_answer, graphics_answer };

// Larger cells than any font on any screen draws; an answer beyond it is a mistake.
constexpr int largest_cell_px = 512;

struct answer {
    answer_kind kind;
    size_t length;
};

// What starts at text[at] (an ESC).
answer answer_at(const std::string& text, size_t at, probe_answers* answers) {
    if (at + 1 >= text.size()) return {answer_cut_off, 0};
    if (text[at + 1] == '[') {
        size_t end = at + 2;
        const bool private_marker = end < text.size() && text[end] == '?';
        if (private_marker) ++end;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
        // Past 40 bytes without a final byte it is given up, so that broken input cannot hold back
        // the bytes after it for good.
        if (end == text.size()) return end - at > 40 ? answer{no_answer, 0} : answer{answer_cut_off, 0};
        parameters p;
        const size_t first = at + 2 + (private_marker ? 1 : 0);
        if (!read_parameters(text, first, end, &p)) return {no_answer, 0};
        if (text[end] == 'R' && !private_marker && p.count == 2) {
            column_width w = width_from_column(p.values[1]);
            // A position report does not say which sample it measures: the first is taken for the
            // arrow, a later one for the kana.
            if (answers->positions++ == 0)
                answers->ambiguous = w;
            else
                answers->half_kana = w;
            return {position_answer, end + 1 - at};
        }
        // CSI 6 ; height ; width t: the cell's size in pixels. A size no screen has is no answer.
        if (text[end] == 't' && !private_marker && p.count == 3 && p.values[0] == 6) {
            // A size out of range leaves the fields as they were, but the reply is still consumed
            // and does not reach rest.
            if (p.values[1] > 0 && p.values[1] <= largest_cell_px && p.values[2] > 0 && p.values[2] <= largest_cell_px) {
                answers->cell_height = p.values[1];
                answers->cell_width = p.values[2];
            }
            return {size_answer, end + 1 - at};
        }
        if (text[end] == 'c' && private_marker) {
            // The first value is the terminal's class, not a feature, so the search starts at the
            // second: ESC [ ? 62 ; 4 c sets sixel.
            for (int i = 1; i < p.count; ++i) answers->sixel |= p.values[i] == 4;
            answers->finished = true;
            return {attributes_answer, end + 1 - at};
        }
        return {no_answer, 0};
    }
    if (text[at + 1] == '_') {
        // ESC _ G i=31 ; OK ESC backslash
        const size_t end = text.find("\x1b\\", at + 2);
        if (end == std::string::npos) return text.size() - at > 256 ? answer{no_answer, 0} : answer{answer_cut_off, 0};
        const std::string body = text.substr(at + 2, end - at - 2);
        if (body.compare(0, 1, "G") == 0) {
            answers->kitty_graphics |= body.find(";OK") != std::string::npos;
            return {graphics_answer, end + 2 - at};
        }
        return {no_answer, 0};
    }
    return {no_answer, 0};
}

}  // namespace

std::string probe_questions() {
    std::string q = "\x1b[H";
    q += ambiguous_sample;
    // Back to column 1 before the second sample, or its column would include the arrow's width.
    q += "\x1b[6n\x1b[H";
    q += kana_sample;
    q += "\x1b[6n";
    q += "\x1b_Gi=" + std::to_string(kitty_query_id) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    q += "\x1b[16t";
    // Must stay last: its reply sets finished, and terminals answer in order, so replies to the
    // earlier questions have come by then.
    q += "\x1b[c";
    return q;
}

void read_probe_answers(const uint8_t* bytes, size_t length, std::string* pending, probe_answers* answers,
                        std::string* rest) {
    pending->append(reinterpret_cast<const char*>(bytes), length);
    size_t at = 0;
    while (at < pending->size()) {
        if ((*pending)[at] != escape) {
            rest->push_back((*pending)[at++]);
            continue;
        }
        const answer a = answer_at(*pending, at, answers);
        // The unfinished reply stays in pending from its ESC on and is judged again from there
        // once the next call has appended more.
        if (a.kind == answer_cut_off) break;
        if (a.kind == no_answer) {
            // Only the ESC moves on here; the bytes behind it follow through the branch above, so
            // a key's sequence arrives whole.
            rest->push_back((*pending)[at++]);
            continue;
        }
        at += a.length;
    }
    pending->erase(0, at);
}
