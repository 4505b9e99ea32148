/*
 * Writes the emulated screen and keyboard picture to disk as files that appear under their final
 * names only once complete. The text plane becomes UTF-8 lines and attribute letters, the graphics
 * plane raw bytes, and the composed frame a PNG. The writers build their data in memory, then pass
 * it to one of two helpers that write a temporary file and rename it. They do not create the
 * folder, so make_snapshot_folder has to succeed first if it may be missing. Failures return false
 * with the cause in *error.
 */
#include "platform/headless/snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/machine/compose.h"
#include "platform/text/cp932_utf8.h"
#include "platform/machine/png_image.h"

namespace {

// Each cell as code page 932 maps it; a character it maps to nothing shows as blanks, one a cell.
std::string row_as_utf8(const machine_planes& m, int row) {
    const text_cell* cells = m.text[row];
    std::string out;
    for (int col = 0; col < text_columns; ++col) {
        const text_cell& c = cells[col];
        // A lead cell counts only with its trail cell beside it; the column check comes first so
        // the last column never reads past the row. A lone half falls to the other branch and
        // becomes a blank.
        if (c.kind == cell_lead && col + 1 < text_columns && cells[col + 1].kind == cell_trail) {
            const utf8_char& ch = cp932_double_utf8(c.byte, cells[col + 1].byte);
            out.append(ch.length ? ch.bytes : "  ", ch.length ? ch.length : 2);
            ++col;
        } else {
            const utf8_char& ch = cp932_single_utf8(c.kind == cell_single ? c.byte : ' ');
            out.append(ch.length ? ch.bytes : " ", ch.length ? ch.length : 1);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string describe(const std::string& what, int error_number) {
    return what + ": " + std::strerror(error_number);
}

// Loops because write may take only part: if 4 of 10 bytes go out, the next call starts at byte 4
// with 6 left. An interrupted call is retried.
bool write_all(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The temporary file sits in the target's folder, because rename cannot cross file systems; the
// process id keeps two processes apart.
std::string temporary_path(const std::string& path) { return path + ".tmp" + std::to_string(getpid()); }

// Writes to a temporary name and renames it into place; nothing is left behind on failure.
bool write_file_atomically(const std::string& path, const void* data, size_t n, std::string* error) {
    std::string temporary = temporary_path(path);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = describe("cannot write " + path, errno);
        return false;
    }
    bool ok = write_all(fd, data, n);
    // Kept now, since close may overwrite errno.
    int saved = errno;
    // close can report a late write error, but it must not replace an earlier one.
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        *error = describe("cannot write " + path, saved ? saved : EIO);
    }
    return ok;
}

bool write_png_atomically(const std::vector<uint8_t>& rgb, int width, int height, const std::string& path,
                          std::string* error) {
    std::string temporary = temporary_path(path);
    std::string why;
    if (!write_png_rgb(temporary, rgb.data(), width, height, &why)) {
        unlink(temporary.c_str());
        *error = "cannot write " + path + ": " + why;
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = describe("cannot write " + path, errno);
        // Comes after the message is built, because unlink may change errno.
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string text_plane_as_utf8(const machine_planes& m) {
    std::string out;
    for (int row = 0; row < text_rows; ++row) out += row_as_utf8(m, row) + "\n";
    return out;
}

std::string text_attributes_as_letters(const machine_planes& m) {
    static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string out;
    for (int row = 0; row < text_rows; ++row) {
        // The mask keeps the index within the 32 letters: attribute 10 gives A, 31 gives V. Rows
        // are not trimmed.
        for (int col = 0; col < text_columns; ++col) out.push_back(letters[m.text[row][col].attribute & 31]);
        out.push_back('\n');
    }
    return out;
}

bool make_snapshot_folder(const std::string& folder, std::string* error) {
    std::string path = folder.empty() ? "." : folder;
    // Creates each prefix in turn: "a/b" makes "a", then "a/b". Starting at 1 skips a leading
    // slash, which would give an empty name.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = describe("cannot create the snapshot folder " + path, errno);
            return false;
        }
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        *error = describe("cannot create the snapshot folder " + path, errno);
        return false;
    }
    // mkdir also reports EEXIST for a plain file, so the type is checked here.
    if (!S_ISDIR(st.st_mode)) {
        *error = describe("cannot use the snapshot folder " + path, ENOTDIR);
        return false;
    }
    // Adding files to a directory needs both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        *error = describe("cannot write to the snapshot folder " + path, errno);
        return false;
    }
    return true;
}

bool write_snapshot(const machine_planes& m, const std::string& folder, const std::string& name, std::string* error) {
    std::string base = (folder.empty() ? "." : folder) + "/" + name;
    std::string text = text_plane_as_utf8(m);
    std::string attributes = text_attributes_as_letters(m);
    std::vector<uint8_t> plane(static_cast<size_t>(screen_width_px) * screen_height_px);
    // One byte per pixel, row after row, holding 0 to 7.
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            plane[static_cast<size_t>(y) * screen_width_px + x] = m.graphics[y][x] & 7;
    std::vector<uint8_t> rgb(static_cast<size_t>(screen_width_px) * screen_height_px * 3);
    compose_frame_rgb(planes_of(m), rgb.data(), true);
    // The first failure stops the chain; files already renamed stay, and NAME.plane is not
    // replaced.
    return write_png_atomically(rgb, screen_width_px, screen_height_px, base + ".png", error) &&
           write_file_atomically(base + ".txt", text.data(), text.size(), error) &&
           write_file_atomically(base + ".attr", attributes.data(), attributes.size(), error) &&
           write_file_atomically(base + ".plane", plane.data(), plane.size(), error);
}

bool write_keyboard_snapshot(const keyboard_view& view, const std::string& folder, const std::string& name,
                             std::string* error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height * 3);
    draw_keyboard_picture_rgb(view, rgb.data());
    std::string path = (folder.empty() ? "." : folder) + "/" + name + "-keyboard.png";
    return write_png_atomically(rgb, keyboard_picture_width, keyboard_picture_height, path, error);
}
