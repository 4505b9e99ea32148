// The frame: what changed is found from the machine's row marks, then by comparing those rows with
// the copy looked at last (graphics) or by building their cells again (text); the cells that
// differ from what the terminal shows are sent, left to right and top to bottom, each run after
// one cursor move, each colour change once.
#include "platform/terminal/terminal_frame.h"

#include <cstdio>
#include <cstring>

#include "platform/keys/keyboard.h"
#include "platform/machine/compose.h"
#include "platform/text/cp932_utf8.h"
#include "platform/text/sjis.h"
#include "platform/terminal/append_number.h"
#include "platform/terminal/picture_mode.h"
#include "platform/terminal/terminal_output.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

const char save_title_sequence[] = "\x1b[22;0t";
const char restore_title_sequence[] = "\x1b[23;0t";

namespace {

constexpr uint8_t reverse_attribute = 0x08, blink_attribute = 0x10;

constexpr uint32_t all_rows = (uint32_t{1} << text_rows) - 1;
static_assert(text_rows < 32, "a bit for each text row");

const screen_cell black_blank = cell_of_code_point(' ', white, black);

// --- Looking at the machine ---------------------------------------------------------------

// The columns of each text row whose cells are to be built and sent again; first > last when
// none. rows has bit r set for each row r with a span, so that a frame walks only those.
struct column_spans {
    int first[text_rows], last[text_rows];
    uint32_t rows;

    void widen(int row, int from, int to) {
        if (from < first[row]) first[row] = from;
        if (to > last[row]) last[row] = to;
        rows |= uint32_t{1} << row;
    }
};

picture_characters pictures_allowed(const terminal_traits& t) { return {t.ambiguous == width_one, t.sextants}; }

cell_picture picture_of_cell(const terminal_frame* f, int row, int column) {
    return choose_cell_picture(&f->graphics[row * cell_height_px][column * cell_width_px], screen_width_px,
                               pictures_allowed(f->traits));
}

// The cell as blank cells show it, as the picture mode has it (picture_mode.h); text in the cell
// stands on the picture's colour.
void take_picture(terminal_frame* f, int row, int column, const cell_picture& picture, const screen_cell& shown) {
    f->pictures[row][column] = shown;
    f->text_backgrounds[row][column] = picture.text_background;
    f->band_changed[row] = true;
}

// The pixels of a cell in one pixel row, as one word.
uint64_t eight_pixels(const uint8_t* at) {
    uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}

// Takes the cells whose eight pixels of this pixel row differ into before and flags them, gives
// whether any does. A highlight or a typed answer changes a few cells of the rows it marks, so a
// row is compared a block of eight cells at a time, in AVX2's 32-byte vectors where the
// processor has them; without them only a block that differs is looked at cell by cell.
constexpr int block_cells = 8, block_pixels = block_cells * cell_width_px;
static_assert(text_columns % block_cells == 0, "a row is whole blocks");

// The cells of a text row, one bit each, column c in bit c % 64 of word c / 64.
struct column_bits {
    uint64_t word[2];
};
static_assert(text_columns <= 128, "a row's cells fit two words");

// Takes the cells of one block that differ into before and flags them; called only for a block
// already known to differ.
void take_cells_of_block(const uint8_t* now, uint8_t* before, int block, column_bits* changed) {
    for (int x = block; x < block + block_pixels; x += cell_width_px) {
        const uint64_t pixels = eight_pixels(now + x);
        if (pixels == eight_pixels(before + x)) continue;
        std::memcpy(before + x, &pixels, sizeof pixels);
        const int column = x / cell_width_px;
        changed->word[column / 64] |= uint64_t{1} << (column % 64);
    }
}

bool take_changed_cells_plain(const uint8_t* now, uint8_t* before, column_bits* changed) {
    bool any = false;
    for (int block = 0; block < screen_width_px; block += block_pixels) {
        uint64_t d = 0;
        for (int x = block; x < block + block_pixels; x += cell_width_px)
            d |= eight_pixels(now + x) ^ eight_pixels(before + x);
        if (d == 0) continue;
        take_cells_of_block(now, before, block, changed);
        any = true;
    }
    return any;
}

#if defined(__x86_64__)
// Each 32-byte half of a block compared as four cells at once: the cells that differ come as
// bits, and the whole block is copied, since its equal cells hold the same bytes anyway.
__attribute__((target("avx2"))) bool take_changed_cells_avx2(const uint8_t* now, uint8_t* before,
                                                             column_bits* changed) {
    bool any = false;
    for (int block = 0; block < screen_width_px; block += block_pixels) {
        const auto* a = reinterpret_cast<const __m256i*>(now + block);
        auto* b = reinterpret_cast<__m256i*>(before + block);
        const __m256i low = _mm256_loadu_si256(a), high = _mm256_loadu_si256(a + 1);
        const int same_low = _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(low, _mm256_loadu_si256(b))));
        const int same_high =
            _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(high, _mm256_loadu_si256(b + 1))));
        const uint64_t differ = ~static_cast<uint64_t>(same_low | same_high << 4) & 0xFF;
        if (differ == 0) continue;
        _mm256_storeu_si256(b, low);
        _mm256_storeu_si256(b + 1, high);
        const int cell = block / cell_width_px;
        changed->word[cell / 64] |= differ << (cell % 64);
        any = true;
    }
    return any;
}

const bool has_avx2 = __builtin_cpu_supports("avx2");

bool take_changed_cells(const uint8_t* now, uint8_t* before, column_bits* changed) {
    return has_avx2 ? take_changed_cells_avx2(now, before, changed) : take_changed_cells_plain(now, before, changed);
}
#else
bool take_changed_cells(const uint8_t* now, uint8_t* before, column_bits* changed) {
    return take_changed_cells_plain(now, before, changed);
}
#endif

bool same_cell_pixels(const terminal_frame* f, int row, int a, int b) {
    uint64_t differ = 0;
    for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y)
        differ |= eight_pixels(&f->graphics[y][a * cell_width_px]) ^ eight_pixels(&f->graphics[y][b * cell_width_px]);
    return differ == 0;
}

// Which cells of a text row hold the same pixels as the cell on their left, found four cells at
// a time (a quad: columns 4q to 4q + 3), bit c % 4 for column c; column 0 has none on its left.
constexpr int quad_cells = 4;

uint32_t quad_same_as_left_plain(const terminal_frame* f, int row, int quad) {
    uint32_t same = 0;
    for (int i = 0; i < quad_cells; ++i) {
        const int column = quad * quad_cells + i;
        if (column > 0 && same_cell_pixels(f, row, column - 1, column)) same |= 1u << i;
    }
    return same;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) uint32_t quad_same_as_left_avx2(const terminal_frame* f, int row, int quad) {
    if (quad == 0) return quad_same_as_left_plain(f, row, quad);
    const int x = quad * quad_cells * cell_width_px;
    __m256i differ = _mm256_setzero_si256();
    for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->graphics[y][x]));
        const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&f->graphics[y][x - cell_width_px]));
        differ = _mm256_or_si256(differ, _mm256_xor_si256(here, left));
    }
    const __m256i same = _mm256_cmpeq_epi64(differ, _mm256_setzero_si256());
    return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(same)));
}

uint32_t quad_same_as_left(const terminal_frame* f, int row, int quad) {
    return has_avx2 ? quad_same_as_left_avx2(f, row, quad) : quad_same_as_left_plain(f, row, quad);
}
#else
uint32_t quad_same_as_left(const terminal_frame* f, int row, int quad) { return quad_same_as_left_plain(f, row, quad); }
#endif

// Finds the cells whose graphics changed since the frame last looked, takes their pictures again
// and flags their text rows. Rows the machine has not marked are not read at all.
void look_at_graphics(terminal_frame* f, const machine_planes& m, const damage_marks& damage, bool everything,
                      column_spans* spans) {
    if (!m.graphics_shown) {
        if (f->graphics_shown || everything)
            for (int row = 0; row < text_rows; ++row) {
                for (int column = 0; column < text_columns; ++column) {
                    f->pictures[row][column] = black_blank;
                    f->text_backgrounds[row][column] = black;
                }
                spans->widen(row, 0, text_columns - 1);
            }
        f->graphics_shown = false;
        return;
    }
    if (!f->graphics_shown) everything = true;
    f->graphics_shown = true;
    if (!everything && damage.graphics_generation <= f->shown_generation) return;
    for (int row = 0; row < text_rows; ++row) {
        if (!everything && damage.graphics_band_generation[row] <= f->shown_generation) continue;
        column_bits changed = {{0, 0}};
        bool any = false;
        for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y) {
            if (!everything && damage.graphics_row_generation[y] <= f->shown_generation) continue;
            if (everything) {
                changed = {{~uint64_t{0}, (uint64_t{1} << (text_columns - 64)) - 1}};
                std::memcpy(f->graphics[y], m.graphics[y], screen_width_px);
                any = true;
            } else {
                any |= take_changed_cells(m.graphics[y], f->graphics[y], &changed);
            }
        }
        if (!any) continue;
        int previous = -2;
        int quad = -1;
        uint32_t same_as_left = 0;
        cell_picture picture{};
        screen_cell shown{};
        for (int w = 0; w < 2; ++w)
            for (uint64_t bits = changed.word[w]; bits != 0; bits &= bits - 1) {
                const int column = 64 * w + __builtin_ctzll(bits);
                // A box's fill or a band repeats one cell along the row: its picture is chosen
                // once.
                bool same = false;
                if (previous == column - 1) {
                    if (column / quad_cells != quad) {
                        quad = column / quad_cells;
                        same_as_left = quad_same_as_left(f, row, quad);
                    }
                    same = same_as_left >> (column % quad_cells) & 1;
                }
                if (!same) picture = picture_of_cell(f, row, column);
                if (!same || !f->mode->picture_cell_by_picture_alone)
                    shown = f->mode->picture_cell(f, row, column, picture);
                take_picture(f, row, column, picture, shown);
                spans->widen(row, column, column);
                previous = column;
            }
    }
}

bool same_text(const text_cell& a, const text_cell& b) {
    return a.byte == b.byte && a.attribute == b.attribute && a.kind == b.kind;
}

// Widens the row's span by the cells whose text changed since the frame last looked, and takes
// them into its copy.
void look_at_text_row(terminal_frame* f, const machine_planes& m, int row, column_spans* spans) {
    const text_cell* now = m.text[row];
    text_cell* before = f->text[row];
    // The row compared eight bytes at a time from either end; the cells found then are those
    // that hold the first and the last byte that differ.
    constexpr int row_bytes = sizeof(text_cell) * text_columns;
    static_assert(row_bytes % 8 == 0, "a row of cells is whole words");
    const auto* a = reinterpret_cast<const uint8_t*>(now);
    const auto* b = reinterpret_cast<const uint8_t*>(before);
    auto word_differs = [&](int at) {
        uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        return x != y;
    };
    int first_byte = 0;
    while (first_byte < row_bytes && !word_differs(first_byte)) first_byte += 8;
    if (first_byte == row_bytes) return;
    int last_byte = row_bytes - 8;
    while (!word_differs(last_byte)) last_byte -= 8;
    int first = first_byte / static_cast<int>(sizeof(text_cell));
    int last = (last_byte + 7) / static_cast<int>(sizeof(text_cell));
    while (same_text(now[first], before[first])) ++first;
    while (same_text(now[last], before[last])) --last;
    std::memcpy(before + first, now + first, sizeof(text_cell) * (last - first + 1));
    spans->widen(row, first, last);
}

// The cells of one text row: each character as code page 932 maps it, in its colours over the
// background the graphics give it; each blank cell the picture of the graphics under it.
// Builds the cells of columns first to last, and the other halves of pairs at either end; widens
// the span to what it built.
// The text cells of one row and what shows behind them: the colour behind a character in each
// cell, and the picture of a blank cell.
struct row_under_text {
    const uint8_t* backgrounds;
    const screen_cell* pictures;
    bool under_image;  // text stands on the terminal's own background, which shows pixels
    const bool* in_highlight;  // blank cells of a highlight, null for none
};

bool holds_character(const text_cell& cell) { return cell.kind != cell_single || cell.byte != ' '; }

// A highlight drawn in the graphics (a bar of a pattern behind a line of text) gives its text one
// background; the blank cells between and around its characters, of the same background, are
// shown as blanks of it, not as the pattern's shade. A run of cells of one background other than
// black, over a pattern, is such a highlight while text stands in it. The span first to last is
// widened to the runs over a pattern that it touches, whose blanks may change with any of their
// cells once it became or stopped being a highlight (built holds what each cell was built as);
// gives whether the span touches a highlight.
bool find_highlight_blanks(const text_cell* cells, const uint8_t* backgrounds, const screen_cell* pictures, int* first,
                           int* last, bool* in_highlight, bool* built) {
    bool coloured = false;
    for (int c = *first; c <= *last && !coloured; ++c) coloured = backgrounds[c] != black;
    if (!coloured) return false;
    bool any = false;
    int from = *first;
    while (from > 0 && backgrounds[from - 1] == backgrounds[*first]) --from;
    int widened_first = *first, widened_last = *last;
    for (int run_first = from; run_first <= *last;) {
        int run_last = run_first;
        while (run_last + 1 < text_columns && backgrounds[run_last + 1] == backgrounds[run_first]) ++run_last;
        bool text = false, shaded = false;
        for (int c = run_first; c <= run_last; ++c) {
            text |= holds_character(cells[c]);
            shaded |= pictures[c].utf8 != ' ' && !(pictures[c].look & look_drawn);
        }
        const bool highlight = backgrounds[run_first] != black && shaded && text;
        bool changed = false;
        for (int c = run_first; c <= run_last; ++c) {
            changed |= built[c] != highlight;
            in_highlight[c] = built[c] = highlight;
        }
        if (changed) {
            widened_first = run_first < widened_first ? run_first : widened_first;
            widened_last = run_last > widened_last ? run_last : widened_last;
        }
        any |= highlight;
        run_first = run_last + 1;
    }
    *first = widened_first;
    *last = widened_last;
    return any;
}

// Builds the cells of columns first to last of a row, each character as code page 932 maps it.
void build_cells(const terminal_frame* f, const text_cell* cells, const row_under_text& under, int first, int last,
                 screen_cell* out) {
    const bool kana_unsure = f->traits.half_kana != width_one;
    for (int column = first; column <= last; ++column) {
        const text_cell& cell = cells[column];
        const uint8_t colour = cell.attribute & 7;
        const uint8_t behind = under.backgrounds[column];
        const bool reverse = cell.attribute & reverse_attribute;
        const uint8_t blink = cell.attribute & blink_attribute ? look_blink : 0;
        // Over an image a character stands on the image itself; a reversed one covers it.
        const uint8_t paper = under.under_image ? default_colour : behind;
        const uint8_t foreground = reverse ? behind : colour, background = reverse ? colour : paper;
        const utf8_char* glyph = nullptr;
        bool pair = false;
        if (cell.kind == cell_lead && column + 1 < text_columns && cells[column + 1].kind == cell_trail) {
            const utf8_char& c = cp932_double_utf8(cell.byte, cells[column + 1].byte);
            if (c.length) {
                glyph = &c;
                pair = true;
            }
        } else if (cell.kind == cell_single && cell.byte != ' ') {
            const utf8_char& c = cp932_single_utf8(cell.byte);
            if (c.length) glyph = &c;
        }
        if (pair) {
            const uint8_t look = static_cast<uint8_t>(look_pair | blink | (glyph->wide ? 0 : look_not_wide));
            out[column] = cell_of_utf8(glyph->bytes, glyph->length, foreground, background, look);
            out[column + 1] = {0, 0, foreground, background, look_covered};
            ++column;
            continue;
        }
        if (glyph) {
            const uint8_t look =
                static_cast<uint8_t>(blink | (kana_unsure && is_half_width_kana(cell.byte) ? look_width_unsure : 0));
            out[column] = cell_of_utf8(glyph->bytes, glyph->length, foreground, background, look);
        } else if (reverse) {
            out[column] = cell_of_code_point(' ', foreground, background);
        } else if (under.in_highlight && under.in_highlight[column] && !(under.pictures[column].look & look_drawn)) {
            out[column] = cell_of_code_point(' ', behind, behind);
        } else {
            out[column] = under.pictures[column];
        }
    }
}

// The cells of one text row: each character in its colours over the background the graphics
// give it; each blank cell the picture of the graphics under it. Builds the cells of the row's
// span, and the other halves of pairs at either end; widens the span to what it built.
void build_text_row(terminal_frame* f, const machine_planes& m, int row, column_spans* spans) {
    const text_cell* cells = m.text[row];
    int first = spans->first[row], last = spans->last[row];
    if (first > 0 && cells[first].kind == cell_trail) --first;
    if (last + 1 < text_columns && cells[last].kind == cell_lead) ++last;
    const bool under_image = f->mode->text_over_pixels && f->graphics_shown;
    bool in_highlight[text_columns];
    const bool highlight = !under_image && find_highlight_blanks(cells, f->text_backgrounds[row], f->pictures[row],
                                                                 &first, &last, in_highlight,
                                                                 f->built_highlight[row]);
    spans->widen(row, first, last);
    const row_under_text under{f->text_backgrounds[row], f->pictures[row], under_image, highlight ? in_highlight : nullptr};
    build_cells(f, cells, under, first, last, f->wanted[row]);
}

// --- Talking to the terminal --------------------------------------------------------------

// Sends the cells of the terminal's row that differ from wanted, over columns first to last of
// the columns the terminal has.
void send_row(terminal_frame* f, std::string* out, int row, const screen_cell* wanted, int columns, int text_row = -1,
              int first = 0, int last = text_columns - 1) {
    screen_cell* sent = f->sent[row];
    // A pair is written whole, and writing over half of a pair the terminal shows spoils all of
    // it: a pair reaching over either end of the span counts too.
    first = first > 0 ? first - 1 : 0;
    last = last + 1 < columns ? last + 1 : columns - 1;
    bool dirty[text_columns] = {};
    bool any = false;
    for (int column = first; column <= last; ++column) any |= dirty[column] = !same(wanted[column], sent[column]);
    if (!any) return;
    for (bool spread = true; spread;) {
        spread = false;
        for (int column = first; column < last; ++column) {
            const bool pair = (wanted[column].look & look_pair) || (sent[column].look & look_pair);
            if (pair && dirty[column] != dirty[column + 1]) {
                dirty[column] = dirty[column + 1] = true;
                spread = true;
            }
        }
    }
    for (int column = first; column <= last; ++column) {
        if (!dirty[column]) continue;
        if (wanted[column].look & look_covered) continue;  // sent with its left half
        if (wanted[column].look & look_drawn) {
            column = f->mode->send_drawn(f, out, {row, text_row, wanted, column, last, dirty});
            continue;
        }
        // A short gap of cells that need no colour change is cheaper written than jumped.
        if (f->cursor_row == row && f->cursor_column >= 0 && f->cursor_column < column &&
            column - f->cursor_column <= 3) {
            bool cheap = true;
            for (int c = f->cursor_column; c < column && cheap; ++c) {
                const screen_cell& g = wanted[c];
                cheap = !(g.look & (look_pair | look_covered | look_width_unsure)) && g.length == 1 &&
                        (g.foreground == any_colour || g.foreground == f->foreground) &&
                        g.background == f->background && !(g.look & look_blink) == !f->blink;
            }
            for (int c = f->cursor_column; c < column && cheap; ++c) send_cell(f, out, row, c, wanted);
        }
        send_cell(f, out, row, column, wanted);
        if (wanted[column].look & look_pair) ++column;
    }
}

// A row holding text in white on black (the status) or black on cyan (the note), cut to width.
void text_cells(const char* text, uint8_t foreground, uint8_t background, screen_cell* out) {
    const size_t length = std::strlen(text);
    for (int column = 0; column < text_columns; ++column) {
        const uint32_t c = static_cast<size_t>(column) < length ? static_cast<uint8_t>(text[column]) : ' ';
        out[column] = cell_of_code_point(c >= 0x20 && c < 0x7F ? c : '?', foreground, background);
    }
}

// The text row to show first: at 80 x 24, row 2 while the program's latest output on row 25
// (or the text cursor there) would otherwise be out of sight.
int view_top(const terminal_frame* f, const machine_planes& m, const damage_marks& damage) {
    if (f->height != text_rows - 1 || f->width < text_columns) return 1;
    if (m.cursor_shown && m.text_row == text_rows) return 2;
    if (m.cursor_shown && m.text_row == 1) return 1;
    bool bottom_used = false, top_used = false;
    for (int column = 0; column < text_columns; ++column) {
        bottom_used |= m.text[text_rows - 1][column].byte != ' ' || (m.text[text_rows - 1][column].attribute & 8);
        top_used |= m.text[0][column].byte != ' ' || (m.text[0][column].attribute & 8);
    }
    if (!bottom_used) return 1;
    if (!top_used) return 2;
    return damage.text_row_generation[text_rows - 1] > damage.text_row_generation[0] ? 2 : 1;
}

// The title is name followed by status; compared in its two pieces, so that an unchanged title
// costs no allocation.
void set_title(terminal_frame* f, const char* name, const std::string& status, std::string* out) {
    const size_t name_length = std::strlen(name);
    if (f->title.size() == name_length + status.size() && f->title.compare(0, name_length, name) == 0 &&
        f->title.compare(name_length, std::string::npos, status) == 0)
        return;
    f->title.assign(name);
    f->title += status;
    out->append("\x1b]2;");
    out->append(f->title);
    out->append("\x07");
}

}  // namespace

void start_terminal_frame(terminal_frame* f, const terminal_traits& traits, int width, int height) {
    f->traits = traits;
    f->title.clear();
    f->title_holds_status = false;
    repaint_terminal_frame(f, width, height);
}

void repaint_terminal_frame(terminal_frame* f, int width, int height) {
    f->width = width;
    f->height = height;
    f->repaint = true;
}

namespace {

// Where the screen, the keyboard and the status stand in a terminal of this size: the keyboard
// where it is wanted and the terminal has its rows, the status in a row under them where there is
// one more, all of it in the middle of a larger terminal.
void lay_out(terminal_frame* f, bool fits) {
    f->keyboard_top = f->status_at = -1;
    int block = text_rows;
    // A terminal may scroll for an image that reaches its last row: the keyboard picture wants the
    // status row under it too.
    // Where there is no room for the picture, the keyboard in characters.
    f->keyboard_as_picture =
        f->mode->draw_picture != nullptr && f->height >= text_rows + keyboard_picture_rows + 1;
    const int keyboard_rows = f->keyboard_as_picture ? keyboard_picture_rows : keyboard_cell_rows;
    if (fits && f->keyboard_wanted && f->height >= text_rows + keyboard_rows) {
        f->keyboard_top = block;
        block += keyboard_rows;
    }
    if (fits && f->height > block) f->status_at = block++;
    f->kana_corner = fits && f->keyboard_top < 0 && f->status_at < 0;
    f->origin_row = fits && f->height > block ? (f->height - block) / 2 : 0;
    f->origin_column = fits && f->width > text_columns ? (f->width - text_columns) / 2 : 0;
}

// Clears the terminal and forgets what it showed: every cell is sent again.
void begin_repaint(terminal_frame* f, bool fits, std::string* out) {
    out->append("\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
    // Pixels only where the whole screen has room; a smaller terminal shows what fits in
    // characters.
    f->mode = &picture_mode_for(fits ? f->traits.pixels : pixels_none);
    lay_out(f, fits);
    f->mode->begin_repaint(f);
    out->append(f->mode->start_sequence);
    for (auto& row : f->sent)
        for (screen_cell& c : row) c = unknown_cell;
    // The clear leaves the cursor at the terminal's top-left cell.
    const bool at_origin = f->origin_row == 0 && f->origin_column == 0;
    f->cursor_row = f->cursor_column = at_origin ? 0 : -1;
    f->foreground = f->background = -1;
    f->blink = false;
    f->cursor_visible = false;
    f->view_top = 1;
    f->kana_shown = false;
    std::memset(f->built_highlight, 0, sizeof f->built_highlight);
    f->repaint = false;
}

// Takes what changed in the machine into the frame's copy and builds the cells wanted; spans get
// the columns of each text row to send.
void look_at_machine(terminal_frame* f, const machine_planes& m, const damage_marks& damage, bool everything,
                     column_spans* spans) {
    for (int row = 0; row < text_rows; ++row) {
        spans->first[row] = everything ? 0 : text_columns;
        spans->last[row] = everything ? text_columns - 1 : -1;
    }
    spans->rows = everything ? all_rows : 0;
    look_at_graphics(f, m, damage, everything, spans);
    if (everything)
        std::memcpy(f->text, m.text, sizeof f->text);
    else
        for (int row = 0; row < text_rows; ++row)
            if (damage.text_row_generation[row] > f->shown_generation) look_at_text_row(f, m, row, spans);
    for (uint32_t rows = spans->rows; rows != 0; rows &= rows - 1) build_text_row(f, m, __builtin_ctz(rows), spans);
    f->shown_generation = damage.generation;
}

// Scrolls the whole screen up or down one row to show the text rows from top on; gives the
// terminal's row that came in, which alone is sent, or -1 when the view stays.
int scroll_view(terminal_frame* f, int top, int rows, std::string* out) {
    if (top == f->view_top) return -1;
    int incoming_row;
    out->append(top > f->view_top ? "\x1b[S" : "\x1b[T");
    if (top > f->view_top) {
        std::memmove(f->sent[0], f->sent[1], sizeof f->sent[0] * (rows - 1));
        incoming_row = rows - 1;
    } else {
        std::memmove(f->sent[1], f->sent[0], sizeof f->sent[0] * (rows - 1));
        incoming_row = 0;
    }
    for (screen_cell& c : f->sent[incoming_row]) c = unknown_cell;
    f->view_top = top;
    return incoming_row;
}

// The note of a terminal too small, in its last row; the status in its row where the terminal
// has one, else in the title.
void send_status(terminal_frame* f, bool everything, int note_row, int columns, const std::string& status,
                 std::string* out) {
    if (note_row >= 0 && everything) {
        char note[96];
        std::snprintf(note, sizeof note, "This terminal has %d x %d cells; the screen needs 80 x 24.", f->width,
                      f->height);
        screen_cell cells[text_columns];
        text_cells(note, black, cyan, cells);
        send_row(f, out, note_row, cells, columns);
    }
    const bool status_changed = status != f->status;
    if (f->status_at >= 0) {
        if (everything || status_changed) {
            screen_cell cells[text_columns];
            text_cells(status.c_str(), white, black, cells);
            send_row(f, out, f->status_at, cells, columns);
        }
        if (!f->title.empty()) set_title(f, "Rudatype", std::string(), out);
        f->title_holds_status = false;
    } else if (status_changed || !f->title_holds_status) {
        // The title already holds an unchanged status: it is not compared again.
        set_title(f, "Rudatype:", status, out);
        f->title_holds_status = true;
    }
    if (status_changed) f->status = status;
}

// The keyboard's rows, when the keyboard is shown and changed.
void send_keyboard_picture(terminal_frame* f, std::string* out) {
    // The picture with its last rows repeated down to the rows' whole height.
    constexpr int height = keyboard_picture_rows * cell_height_px;
    constexpr size_t row_bytes = size_t(keyboard_picture_width) * 3;
    static uint8_t rgb[height * row_bytes];
    draw_keyboard_picture_rgb(f->keyboard, rgb);
    for (int y = keyboard_picture_height; y < height; ++y)
        std::memcpy(rgb + y * row_bytes, rgb + (keyboard_picture_height - 1) * row_bytes, row_bytes);
    f->mode->draw_picture(f, out, {rgb, keyboard_picture_width, height}, f->keyboard_top, keyboard_picture_rows);
}

void send_keyboard(terminal_frame* f, bool everything, std::string* out) {
    if (f->keyboard_top < 0 || (!everything && f->keyboard == f->shown_keyboard)) return;
    f->shown_keyboard = f->keyboard;
    if (f->keyboard_as_picture) return send_keyboard_picture(f, out);
    keyboard_as_text(f->keyboard, f->keyboard_text);
    static const uint8_t black_backgrounds[text_columns] = {};
    screen_cell blanks[text_columns], cells[text_columns];
    for (screen_cell& c : blanks) c = black_blank;
    for (int row = 0; row < keyboard_cell_rows; ++row) {
        build_cells(f, f->keyboard_text[row], {black_backgrounds, blanks, false, nullptr}, 0, text_columns - 1, cells);
        send_row(f, out, f->keyboard_top + row, cells, text_columns);
    }
}

// Without a keyboard or a status row, the kana lock while it is on stands in the last two cells
// of the screen's last row shown, over what the screen has there.
constexpr int kana_corner_column = text_columns - 2;
constexpr uint32_t kana_corner_sign = 0x30AB;  // カ

const screen_cell* with_kana_corner(const terminal_frame* f, const screen_cell* wanted, screen_cell* buffer) {
    if (!(f->keyboard.shift_state & kana_locked)) return wanted;
    std::memcpy(buffer, wanted, sizeof(screen_cell) * text_columns);
    screen_cell& sign = buffer[kana_corner_column];
    sign = cell_of_code_point(kana_corner_sign, black, green);
    sign.look = look_pair;
    buffer[kana_corner_column + 1] = {0, 0, black, green, look_covered};
    return buffer;
}

// Sends the screen's rows shown: those that scrolled in whole, the others where they changed.
void send_screen_rows(terminal_frame* f, const column_spans& spans, int rows, int columns, int top, int incoming_row,
                      int note_row, std::string* out) {
    const bool kana = f->keyboard.shift_state & kana_locked;
    const int corner_row = f->kana_corner ? rows - 1 : -1;
    // The rows to look at: those with cells to send, the one scrolled in and the kana corner's.
    uint32_t text_rows_to_send = spans.rows;
    if (incoming_row >= 0) text_rows_to_send |= uint32_t{1} << (incoming_row + top - 1);
    if (corner_row >= 0) text_rows_to_send |= uint32_t{1} << (corner_row + top - 1);
    for (; text_rows_to_send != 0; text_rows_to_send &= text_rows_to_send - 1) {
        const int text_row = __builtin_ctz(text_rows_to_send);
        const int row = text_row - (top - 1);
        if (row < 0 || row >= rows || row == note_row) continue;
        const screen_cell* wanted = f->wanted[text_row];
        int first = spans.first[text_row], last = spans.last[text_row];
        screen_cell corner_cells[text_columns];
        if (row == corner_row) {
            wanted = with_kana_corner(f, wanted, corner_cells);
            if (kana != f->kana_shown) {
                first = first < kana_corner_column ? first : kana_corner_column;
                last = text_columns - 1;
            }
        }
        if (row == incoming_row)
            send_row(f, out, row, wanted, columns, text_row);
        else if (first <= last)
            send_row(f, out, row, wanted, columns, text_row, first, last);
    }
    f->kana_shown = kana && corner_row >= 0;
}

// The cursor at the text position when it is shown and in view; hidden while cells were
// written after `body`, so that it is not seen running over them.
void place_cursor(terminal_frame* f, const machine_planes& m, int top, int rows, int columns, int note_row, size_t body,
                  std::string* out) {
    if (out->size() > body && f->cursor_visible) {
        out->insert(body, "\x1b[?25l");
        f->cursor_visible = false;
    }
    const int cursor_row = m.text_row - top, cursor_column = m.text_column - 1;
    const bool cursor_in_view = m.cursor_shown && cursor_row >= 0 && cursor_row < rows && cursor_row != note_row &&
                                cursor_column < columns;
    if (cursor_in_view) {
        if (!f->cursor_visible || f->cursor_row != cursor_row || f->cursor_column != cursor_column) {
            move_cursor(f, out, cursor_row, cursor_column);
            if (!f->cursor_visible) out->append("\x1b[?25h");
            f->cursor_visible = true;
        }
    } else if (f->cursor_visible) {
        out->append("\x1b[?25l");
        f->cursor_visible = false;
    }
}

}  // namespace

void update_terminal_frame(terminal_frame* f, const machine_planes& m, const damage_marks& damage, const std::string& status,
                           std::string* out) {
    const bool everything = f->repaint;
    const bool fits = f->width >= text_columns && f->height >= text_rows - 1;
    if (everything) begin_repaint(f, fits, out);
    const size_t body = out->size();
    column_spans spans;
    look_at_machine(f, m, damage, everything, &spans);

    const int columns = f->width < text_columns ? f->width : text_columns;
    const int rows = f->height < text_rows ? f->height : text_rows;
    const int top = fits ? view_top(f, m, damage) : 1;
    const int incoming_row = scroll_view(f, top, rows, out);
    const int note_row = fits ? -1 : rows - 1;
    send_screen_rows(f, spans, rows, columns, top, incoming_row, note_row, out);
    f->mode->finish_frame(f, out, rows, top, incoming_row);
    send_keyboard(f, everything, out);
    send_status(f, everything, note_row, columns, status, out);
    place_cursor(f, m, top, rows, columns, note_row, body, out);
}
