/*
 * Checks how a command tail is split into words and joined from arguments, how a program name is
 * turned into a path, and how the running process is replaced by another program. The searches
 * work on small shell scripts in temporary directories, with PATH and sometimes the current
 * directory changed for a while. Both belong to the whole process, so each test puts them back.
 * Starts that could succeed run in a forked child, because success would replace the test runner
 * itself, and the child's exit status brings the outcome back.
 */
#include "platform/dos/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/program_search.h"

namespace {

struct tail_case {
    const char* tail;
    std::vector<std::string> words;
};

TEST(SplitCommandTail, WordsQuotesAndBackslashes) {
    // Quotes group characters without ending a word, so a"b c"d is the single word ab cd, and an
    // empty pair still makes a word. A backslash disappears only in front of a quote; in
    // c:\dos\ruda or at the very end it stays.
    const tail_case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {" lhj + rhj", {"lhj", "+", "rhj"}},
        {"\tlhj\t\t-time  00:10 ", {"lhj", "-time", "00:10"}},
        {" -file \"my stats.kbd\" -101", {"-file", "my stats.kbd", "-101"}},
        {" a\"b c\"d", {"ab cd"}},
        {" \"\"", {""}},
        {" \"open to the end", {"open to the end"}},
        {" say\\\"hi\\\"", {"say\"hi\""}},
        {" \"in \\\" quote\"", {"in \" quote"}},
        {" c:\\dos\\ruda", {"c:\\dos\\ruda"}},
        {" end\\", {"end\\"}},
    };
    for (const tail_case& c : cases) EXPECT_EQ(split_command_tail(c.tail), c.words) << "tail: [" << c.tail << "]";
}

TEST(BuildCommandTail, JoinsWithSingleBlanksUpTo125Characters) {
    const char* args[] = {"lhj + rhj", "-time", "00:10"};
    std::string tail;
    ASSERT_TRUE(build_command_tail(args, 3, &tail));
    EXPECT_EQ(tail, " lhj + rhj -time 00:10");

    // The blank in front counts: 1 + 124 = 125 is the longest tail accepted, and one more x makes
    // 126.
    std::string longest(124, 'x');
    const char* fits[] = {longest.c_str()};
    ASSERT_TRUE(build_command_tail(fits, 1, &tail));
    EXPECT_EQ(tail.size(), 125u);

    std::string too_long(125, 'x');
    const char* refused[] = {too_long.c_str()};
    EXPECT_FALSE(build_command_tail(refused, 1, &tail));

    // The limit counts the blanks between arguments too.
    std::string half(61, 'y');
    const char* two[] = {half.c_str(), half.c_str()};
    EXPECT_TRUE(build_command_tail(two, 2, &tail));  // 1 + 61 + 1 + 61 = 124
    std::string more(62, 'y');
    const char* two_more[] = {more.c_str(), more.c_str()};
    EXPECT_FALSE(build_command_tail(two_more, 2, &tail));  // 126

    // No arguments at all, even as a null list, give the empty tail.
    ASSERT_TRUE(build_command_tail(nullptr, 3, &tail));
    EXPECT_EQ(tail, "");
}

// A temporary directory tree that removes itself.
struct temp_tree {
    std::string root;
    temp_tree() {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/dos_test.XXXXXX";
        root = mkdtemp(pattern);
    }
    // The shell finds rm through PATH, so a path_setting must be declared after the tree: locals
    // are destroyed in reverse order, which restores the old PATH before this runs.
    ~temp_tree() { std::system(("rm -rf " + root).c_str()); }
    std::string dir(const std::string& name) const {
        std::string path = root + "/" + name;
        mkdir(path.c_str(), 0755);
        return path;
    }
};

void write_script(const std::string& path, const std::string& body, mode_t mode = 0755) {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the mode is set or the script is started.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), mode);
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets PATH for one test and puts the old one back.
struct path_setting {
    std::string saved;
    explicit path_setting(const std::string& path) : saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", path.c_str(), 1);
    }
    ~path_setting() { setenv("PATH", saved.c_str(), 1); }
};

std::string test_program_directory() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminator, hence the byte kept back above; a failed call gives -1 and so
    // an empty path.
    path[n > 0 ? n : 0] = '\0';
    std::string self = path;
    return self.substr(0, self.rfind('/'));
}

TEST(FindProgram, PathOrderAndTheCurrentDirectory) {
    temp_tree tree;
    std::string first = tree.dir("first"), second = tree.dir("second"), here = tree.dir("here");
    // The same name stands in three directories, so the path returned tells which one was chosen.
    write_script(second + "/dos_probe", "exit 0\n");
    write_script(first + "/dos_probe", "exit 0\n", 0644);  // not executable: passed over
    write_script(here + "/dos_probe", "exit 0\n");
    tree.dir("first/dir_probe");                            // a directory is no program

    char saved_cwd[4096];
    ASSERT_TRUE(getcwd(saved_cwd, sizeof saved_cwd));
    ASSERT_EQ(chdir(here.c_str()), 0);
    {
        path_setting path(first + ":" + second);
        EXPECT_EQ(find_program("dos_probe"), second + "/dos_probe");
        EXPECT_EQ(find_program("dir_probe"), "");
        EXPECT_EQ(find_program("no_such_program"), "");
        EXPECT_EQ(find_program(""), "");
    }
    {
        // The probe in first is not executable, so a hit here could only come from reading an
        // empty entry as the current directory, which holds an executable one.
        path_setting path(":" + first + "::");  // empty entries are not the current directory
        EXPECT_EQ(find_program("dos_probe"), "");
    }
    {
        path_setting path(first + ":.:" + second);
        EXPECT_EQ(find_program("dos_probe"), "./dos_probe");
    }
    // A name with a slash is taken as it stands.
    EXPECT_EQ(find_program((second + "/dos_probe").c_str()), second + "/dos_probe");
    // The slash skips the search but not the check for the execute bit.
    EXPECT_EQ(find_program((first + "/dos_probe").c_str()), "");
    EXPECT_EQ(find_program("./dos_probe"), "./dos_probe");
    // Steps out before the tree's destructor deletes the directory the process stands in.
    ASSERT_EQ(chdir(saved_cwd), 0);
}

TEST(FindProgram, OwnDirectoryComesBeforePath) {
    temp_tree tree;
    std::string elsewhere = tree.dir("elsewhere");
    std::string own = test_program_directory();
    std::string own_probe = own + "/dos_test_own_probe";
    write_script(own_probe, "exit 0\n");
    write_script(elsewhere + "/dos_test_own_probe", "exit 0\n");
    {
        path_setting path(elsewhere);
        EXPECT_EQ(find_program("dos_test_own_probe"), own_probe);
    }
    // The probe lies beside the test binary, outside the tree, so it is removed by hand; after
    // that the same name is found through PATH.
    unlink(own_probe.c_str());
    path_setting path(elsewhere);
    EXPECT_EQ(find_program("dos_test_own_probe"), elsewhere + "/dos_test_own_probe");
}

// Runs replace_program in a child; gives the child's exit status.
int replace_in_child(const char* name, const char* const* args, int nargs) {
    pid_t child = fork();
    if (child == 0) {
        int result = replace_program(name, args, nargs);
        // Reached only when no program took over: 42 stands for the -1 result, 43 for any other.
        // After a successful start the status is the script's own. _exit keeps the child from
        // running the test runner's exit handlers.
        _exit(result == -1 ? 42 : 43);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplaceProgram, StartedProgramSeesItsPathAndTheSplitWords) {
    temp_tree tree;
    std::string bin = tree.dir("bin");
    std::string out = tree.root + "/args.txt";
    // Brackets show where each word begins and ends, and > empties the file first, so the second
    // run keeps no lines of the first.
    write_script(bin + "/dos_echo", "for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out + "\n");
    path_setting path(bin);

    // Four arguments arrive as six words: the blanks and tab inside the first part it into three,
    // while the quoted one stays whole.
    const char* args[] = {"lhj  +\trhj", "-file", "\"my file\"", "a\\\"b"};
    ASSERT_EQ(replace_in_child("dos_echo", args, 4), 0);
    EXPECT_EQ(read_text(out), "[" + bin + "/dos_echo]\n[lhj]\n[+]\n[rhj]\n[-file]\n[my file]\n[a\"b]\n");

    ASSERT_EQ(replace_in_child("dos_echo", nullptr, 0), 0);
    EXPECT_EQ(read_text(out), "[" + bin + "/dos_echo]\n");
}

TEST(ReplaceProgram, FailedStartsReturn) {
    temp_tree tree;
    std::string bin = tree.dir("bin");
    write_script(bin + "/dos_true", "exit 0\n");
    write_script(bin + "/dos_broken", "");
    // Reopening replaces the text but keeps the executable mode set by write_script. The literal
    // is in two pieces because E would otherwise be read as another hex digit of \x7f.
    std::ofstream(bin + "/dos_broken") << "\x7f" "ELF garbage";  // executable bit, but no program
    path_setting path(bin);

    std::string too_long(125, 'x');
    const char* refused[] = {too_long.c_str()};
    EXPECT_EQ(replace_in_child("dos_true", refused, 1), 42);
    EXPECT_EQ(replace_in_child("dos_missing", nullptr, 0), 42);
    EXPECT_EQ(replace_in_child("dos_broken", nullptr, 0), 42);
    // Called without a fork, which works only because the name cannot be found and the call
    // returns.
    EXPECT_EQ(replace_program("dos_missing", nullptr, 0), -1);
}

}  // namespace
