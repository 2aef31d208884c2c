/*
 * Tests the platform services against real child processes and real files. For the dialogs and the
 * opener, write_helper puts a small script in a temporary folder, the service runs it, and
 * read_lines shows the exact arguments it was given. The spawn and file-size tests start or fork
 * processes and look at how they end and who collects them. The tests share the state of one
 * process: its children, the installed dialog owner and wait, and TMPDIR. What a test changes
 * there it puts back at its end, because later tests count on it.
 */
#include <chrono>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "src/app/entry.h"
#include "src/platform/file_dialogs.h"
#include "src/platform/native_dialog.h"
#include "src/platform/open_with.h"
#include "src/platform/spawn.h"
#include "src/platform/system.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// Writes an executable shell script that records its arguments, one a line, in
// `args_file`, prints `reply` and exits with `code`. Stands in for a dialog helper.
void write_helper(const fs::path& file, const fs::path& args_file, const std::string& reply, int code) {
    std::ofstream out(file);
    // Both texts stand in single quotes in the script, so neither may contain a single quote. The
    // reply is an argument of printf and not its format, so percent signs and backslashes come out
    // as they are. A line end follows the reply, even an empty one. An argument that held a line
    // break would be recorded as two lines.
    out << "#!/bin/sh\n"
        << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args_file.string() << "'\n"
        << "printf '%s\\n' '" << reply << "'\n"
        << "exit " << code << "\n";
    // The file must be closed before it is run: the script has to be complete on disk, and Linux
    // refuses to execute a file that is still open for writing.
    out.close();
    ::chmod(file.c_str(), 0755);
}

// A file that does not exist gives no lines, the same as an empty one. Only the newline is taken
// off, and a last line without one still counts.
std::vector<std::string> read_lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FileDialogsTest, NoHelperOnPathSaysSo) {
    const fs::path empty = test::temp_dir("no-helpers");
    // The search path is this one empty folder, so a zenity or kdialog installed on the machine is
    // not found.
    auto dialogs = make_native_file_dialogs(empty.string());
    auto r = dialogs->open_file("Open OTDR trace", {{"OTDR traces", {"sor"}}});
    // The result has two layers. The outer one fails when no dialog could be shown; the inner one
    // is empty when the user cancelled.
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), NO_FILE_DIALOG_MESSAGE);
    EXPECT_FALSE(dialogs->pick_folder("x", "").has_value());
    EXPECT_FALSE(dialogs->save_file("x", "a.sor", {"SOR traces", {"sor"}}, "").has_value());
}

TEST(FileDialogsTest, ZenityGetsArgumentVectorAndPathComesBackVerbatim) {
    const fs::path bin = test::temp_dir("zenity-bin");
    const fs::path args = bin / "args.txt";
    // A name that a shell would expand or split; it must reach the caller unchanged.
    const std::string tricky = "/tmp/a b;c&d $(touch PWNED) \"q\" \xff\xfe.sor";
    // Both helpers are there, with different replies and different argument files, so it shows
    // which of them ran.
    write_helper(bin / "zenity", args, "/tmp/x", 0);
    write_helper(bin / "kdialog", bin / "kdialog-args.txt", "/tmp/never", 0);
    auto dialogs = make_native_file_dialogs(bin.string());

    auto r = dialogs->save_file("Save as SOR", "trace $(id).sor", {"SOR traces", {"sor"}}, "/data/my folder");
    ASSERT_TRUE(r.has_value());
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ(**r, "/tmp/x");
    // The start folder and the proposed name are joined into one argument, and $(id) stays as
    // typed because no shell reads the command line.
    const std::vector<std::string> expected{"--file-selection", "--save", "--confirm-overwrite",
                                            "--title=Save as SOR", "--filename=/data/my folder/trace $(id).sor",
                                            "--file-filter=SOR traces | *.[sS][oO][rR]"};
    EXPECT_EQ(read_lines(args), expected);
    EXPECT_FALSE(fs::exists(bin / "kdialog-args.txt"));  // zenity is preferred

    // The same dialogs object runs the rewritten script on its next call, now with the difficult
    // name as the reply.
    write_helper(bin / "zenity", args, tricky, 0);
    r = dialogs->open_file("Open OTDR trace", {{"OTDR traces", {"sor", "trc"}}, {"All files", {"*"}}});
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(**r, tricky);
    EXPECT_EQ(read_lines(args), (std::vector<std::string>{"--file-selection", "--title=Open OTDR trace",
                                                          "--file-filter=OTDR traces | *.[sS][oO][rR] *.[tT][rR][cC]",
                                                          "--file-filter=All files | *"}));
    // Had a shell expanded the name on its way, the touch in it would have left this file in the
    // working folder.
    EXPECT_FALSE(fs::exists("PWNED"));
}

TEST(FileDialogsTest, NonZeroExitIsCancel) {
    const fs::path bin = test::temp_dir("zenity-cancel");
    write_helper(bin / "zenity", bin / "args.txt", "", 1);
    auto dialogs = make_native_file_dialogs(bin.string());
    auto r = dialogs->pick_folder("Save new traces to folder", "/srv");
    // Exit status 1 is no error: the outer result holds a value and the inner one is empty.
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
    // The start folder /srv is passed as /srv/, since zenity takes a name with a slash at its end
    // as the folder to open in.
    EXPECT_EQ(read_lines(bin / "args.txt"),
              (std::vector<std::string>{"--file-selection", "--directory", "--title=Save new traces to folder",
                                        "--filename=/srv/"}));
}

TEST(FileDialogsTest, KdialogWhenNoZenityAndNoOptionInjection) {
    const fs::path bin = test::temp_dir("kdialog-bin");
    write_helper(bin / "kdialog", bin / "args.txt", "/home/u/out.sor", 0);
    auto dialogs = make_native_file_dialogs(bin.string());
    auto r = dialogs->save_file("Save as SOR", "-rf.sor", {"SOR traces", {"sor"}}, "");
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(**r, "/home/u/out.sor");
    // kdialog gets the name as an argument of its own, where a leading dash would read as an
    // option, so -rf.sor becomes ./-rf.sor. For zenity the name sits behind --filename= and needs
    // no such prefix.
    EXPECT_EQ(read_lines(bin / "args.txt"),
              (std::vector<std::string>{"--title", "Save as SOR", "--getsavefilename", "./-rf.sor",
                                        "SOR traces (*.[sS][oO][rR])"}));
}

TEST(FileDialogsTest, KdialogOpenAndFolderArguments) {
    const fs::path bin = test::temp_dir("kdialog-open");
    const fs::path args = bin / "args.txt";
    write_helper(bin / "kdialog", args, "/srv/a b.sor", 0);
    auto dialogs = make_native_file_dialogs(bin.string());

    auto r = dialogs->open_file("Open OTDR trace", {{"OTDR traces", {"sor", "trc"}}, {"All files", {"*"}}});
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(**r, "/srv/a b.sor");
    EXPECT_EQ(read_lines(args), (std::vector<std::string>{"--title", "Open OTDR trace", "--getopenfilename", ".",
                                                          "OTDR traces (*.[sS][oO][rR] *.[tT][rR][cC])", "All files (*)"}));

    // A start folder passes unchanged, an empty one becomes the current folder ".", and one that
    // begins with a dash gets "./" in front.
    struct Case {
        std::string start;
        std::string positional;
    } cases[] = {{"/data/my folder", "/data/my folder"}, {"", "."}, {"-rf", "./-rf"}};
    for (const Case& c : cases) {
        r = dialogs->pick_folder("Open reverse traces from folder", c.start);
        ASSERT_TRUE(r.has_value() && r->has_value()) << c.start;
        EXPECT_EQ(read_lines(args), (std::vector<std::string>{"--title", "Open reverse traces from folder",
                                                              "--getexistingdirectory", c.positional}))
            << c.start;
    }

    // The save dialog without a start folder proposes the bare name.
    r = dialogs->save_file("Export PDF", "report.pdf", {"PDF document", {"pdf"}}, "");
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(read_lines(args), (std::vector<std::string>{"--title", "Export PDF", "--getsavefilename", "report.pdf",
                                                          "PDF document (*.[pP][dD][fF])"}));
}

TEST(FileDialogsTest, ZenityFolderAndSaveWithoutStartFolder) {
    const fs::path bin = test::temp_dir("zenity-nostart");
    const fs::path args = bin / "args.txt";
    // The script prints the carriage return and then its own newline, so the reply ends in both.
    write_helper(bin / "zenity", args, "/out/folder\r", 0);
    auto dialogs = make_native_file_dialogs(bin.string());
    auto r = dialogs->pick_folder("Save new traces to folder", "");
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(**r, "/out/folder");  // the line end, also a carriage return, is not part of the path
    // Without a start folder there is no --filename argument at all, rather than an empty one.
    EXPECT_EQ(read_lines(args),
              (std::vector<std::string>{"--file-selection", "--directory", "--title=Save new traces to folder"}));
    r = dialogs->save_file("Detail report", "report-detail.pdf", {"PDF document", {"pdf"}}, "");
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ(read_lines(args), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                                          "--title=Detail report", "--filename=report-detail.pdf",
                                                          "--file-filter=PDF document | *.[pP][dD][fF]"}));
}

TEST(FileDialogsTest, TheHelperIsModalOverTheWindowWhichGoesOnAnsweringMeanwhile) {
    const fs::path bin = test::temp_dir("helper-parent");
    const fs::path args = bin / "args.txt";
    auto dialogs = make_native_file_dialogs(bin.string());
    // The window (its X id) and the runner's wait, as the runner installs them.
    int waits = 0;
    // The pointer only carries the window's number: 0x3a00007 is 60817415 in decimal, the form in
    // which both helpers receive it after --attach.
    set_native_dialog_owner(reinterpret_cast<void*>(std::uintptr_t{0x3a00007}));
    set_native_dialog_wait([&waits](long) {
        ++waits;
        ::usleep(10000);
    });
    struct Case {
        const char* helper;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"zenity", {"--file-selection", "--title=Open OTDR trace", "--file-filter=All files | *", "--modal",
                    "--attach=60817415"}},
        {"kdialog", {"--title", "Open OTDR trace", "--attach", "60817415", "--getopenfilename", ".", "All files (*)"}},
    };
    for (const Case& c : cases) {
        // In the first round there is nothing to remove. In the second this takes zenity away,
        // which would otherwise be preferred to kdialog.
        fs::remove(bin / "zenity");
        write_helper(bin / c.helper, args, "/srv/a.sor", 0);
        // The helper takes a while: the window's wait is called meanwhile.
        {
            std::ifstream in(bin / c.helper);
            std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The sleep goes in behind the first line end, so "#!/bin/sh" stays the first line and
            // the script still runs.
            script.insert(script.find('\n') + 1, "sleep 0.3\n");
            // The temporary stream closes at the end of this statement, before the script is run.
            // Rewriting the file in place keeps its permission bits, so it stays executable.
            std::ofstream(bin / c.helper) << script;
        }
        waits = 0;
        auto r = dialogs->open_file("Open OTDR trace", {{"All files", {"*"}}});
        ASSERT_TRUE(r.has_value() && r->has_value()) << c.helper;
        EXPECT_EQ(**r, "/srv/a.sor");
        EXPECT_EQ(read_lines(args), c.expected) << c.helper;
        // Each wait sleeps 10 ms and the helper at least 300 ms, which leaves room for about 30
        // calls; asking for 10 allows for a slow machine.
        EXPECT_GE(waits, 10) << c.helper << ": the window waited for the dialog without answering";
    }
    // The installed wait refers to the local counter, so it must be taken out before the test
    // returns. The owner goes too, or later tests would find --attach among their arguments.
    set_native_dialog_wait({});
    set_native_dialog_owner(nullptr);
}

// GTK and KDE match filter patterns by letter case: every filter the program
// passes reaches both helpers with each letter as a bracket of its two cases.
TEST(FileDialogsTest, FiltersMatchAnyLetterCase) {
    struct Case {
        FileFilter filter;
        std::string patterns;
    } cases[] = {
        {{"OTDR traces", {"sor", "trc", "msor", "csor", "tst"}},
         "*.[sS][oO][rR] *.[tT][rR][cC] *.[mM][sS][oO][rR] *.[cC][sS][oO][rR] *.[tT][sS][tT]"},
        {{"SOR traces", {"sor"}}, "*.[sS][oO][rR]"},
        {{"PDF document", {"pdf"}}, "*.[pP][dD][fF]"},
        {{"Excel workbook", {"xlsx"}}, "*.[xX][lL][sS][xX]"},
        {{"All files", {"*"}}, "*"},
        // Digits and other characters have no case and stay as they are.
        {{"Archives", {"7Z", "tar.gz"}}, "*.7[zZ] *.[tT][aA][rR].[gG][zZ]"},
    };
    // Each helper has a folder of its own, because with both in one folder zenity would answer
    // every call.
    const fs::path zenity_bin = test::temp_dir("filters-zenity");
    const fs::path kdialog_bin = test::temp_dir("filters-kdialog");
    write_helper(zenity_bin / "zenity", zenity_bin / "args.txt", "/x", 0);
    write_helper(kdialog_bin / "kdialog", kdialog_bin / "args.txt", "/x", 0);
    auto zenity = make_native_file_dialogs(zenity_bin.string());
    auto kdialog = make_native_file_dialogs(kdialog_bin.string());
    for (const Case& c : cases) {
        const std::string& name = c.filter.name;
        ASSERT_TRUE(zenity->open_file("Open", {c.filter}).has_value()) << name;
        // The filter is the last argument for both helpers, for opening and for saving. For zenity
        // this holds only while no dialog owner is set, since --modal and --attach come after the
        // filter.
        EXPECT_EQ(read_lines(zenity_bin / "args.txt").back(), "--file-filter=" + name + " | " + c.patterns);
        ASSERT_TRUE(zenity->save_file("Save", "a", c.filter, "").has_value()) << name;
        EXPECT_EQ(read_lines(zenity_bin / "args.txt").back(), "--file-filter=" + name + " | " + c.patterns);
        ASSERT_TRUE(kdialog->open_file("Open", {c.filter}).has_value()) << name;
        EXPECT_EQ(read_lines(kdialog_bin / "args.txt").back(), name + " (" + c.patterns + ")");
        ASSERT_TRUE(kdialog->save_file("Save", "a", c.filter, "").has_value()) << name;
        EXPECT_EQ(read_lines(kdialog_bin / "args.txt").back(), name + " (" + c.patterns + ")");
    }
}

TEST(FileDialogsTest, FindOnPathSkipsNonExecutablesAndFolders) {
    const fs::path a = test::temp_dir("path-a");
    const fs::path b = test::temp_dir("path-b");
    // Folder a holds both names in a form that must be passed over: "tool" as a file without
    // execute permission, "other" as a folder.
    std::ofstream(a / "tool") << "not executable";
    fs::create_directory(a / "other");
    write_helper(b / "tool", b / "args", "", 0);
    write_helper(b / "other", b / "args", "", 0);
    // The double colon puts an empty entry between the two folders, and the search has to get past
    // it to reach b.
    const std::string path = a.string() + "::" + b.string();
    EXPECT_EQ(find_on_path("tool", path), (b / "tool").string());
    EXPECT_EQ(find_on_path("other", path), (b / "other").string());
    EXPECT_EQ(find_on_path("missing", path), std::nullopt);
}

TEST(OpenWithTest, OpensByArgumentVectorAndReapsChildren) {
    const fs::path bin = test::temp_dir("opener");
    const fs::path args = bin / "args.txt";
    write_helper(bin / "opener", args, "", 0);
    DefaultAppOpener opener((bin / "opener").string());
    const std::string name = (bin / "report $(touch PWNED2); x&y.pdf").string();
    opener.open(name);
    // Nothing has called reap() yet, so the opener counts as running even if its script has
    // already ended.
    EXPECT_EQ(opener.running(), 1u);
    // Waits at most 200 times 10 ms, about two seconds. The count has to fall through reap(), so
    // it is called in each round.
    for (int k = 0; k < 200 && opener.running() > 0; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opener.reap();
    }
    EXPECT_EQ(opener.running(), 0u);  // collected: no zombie stays
    EXPECT_EQ(read_lines(args), std::vector<std::string>{name});
    // The name is looked for beside the script and in the working folder, the two places where an
    // expanded touch could have put it.
    EXPECT_FALSE(fs::exists(bin / "PWNED2"));
    EXPECT_FALSE(fs::exists("PWNED2"));
}

// The file need not exist, as the script only records its argument. "-x.pdf" must arrive as the
// working folder joined with the name, so that it cannot be read as an option.
TEST(OpenWithTest, RelativeNameBeginningWithDashBecomesAbsolute) {
    const fs::path bin = test::temp_dir("opener-dash");
    write_helper(bin / "opener", bin / "args.txt", "", 0);
    DefaultAppOpener opener((bin / "opener").string());
    opener.open("-x.pdf");
    for (int k = 0; k < 200 && opener.running() > 0; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opener.reap();
    }
    const auto lines = read_lines(bin / "args.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (fs::current_path() / "-x.pdf").string());
}

TEST(OpenWithTest, AMissingOpenerIsReportedAtOnce) {
    DefaultAppOpener opener("/nonexistent/opener-program");
    // The failure to start comes back from open() itself. The message has the last part of the
    // program's path and the system's own words for the error, and no child is left to count or to
    // reap.
    EXPECT_EQ(opener.open("/tmp/x.pdf").error(), "opener-program could not be started: No such file or directory");
    EXPECT_EQ(opener.running(), 0u);
    EXPECT_TRUE(opener.reap().empty());
}

// An opener that exits with a failure is known when it is collected, never
// before: each of xdg-open's statuses in words, with the file it was to open.
TEST(OpenWithTest, AnOpenerThatFailsIsReportedWhenItIsCollected) {
    // No reason means the opener succeeded. Status 9 has no wording of its own and gets the
    // general sentence with the number.
    struct Case {
        int code;
        std::optional<std::string> reason;
    } cases[] = {
        {0, std::nullopt},
        {1, "xdg-open was given a command line it does not take (exit status 1)"},
        {2, "xdg-open did not find the file (exit status 2)"},
        {3, "xdg-open found no program to open it with (exit status 3)"},
        {4, "the program xdg-open started could not open it (exit status 4)"},
        {9, "xdg-open ended with exit status 9"},
    };
    for (const Case& c : cases) {
        const fs::path bin = test::temp_dir("failing-opener");
        // The script bears the name xdg-open because the messages name the program that was run.
        write_helper(bin / "xdg-open", bin / "args.txt", "", c.code);
        DefaultAppOpener opener((bin / "xdg-open").string());
        // open() succeeds for the failing statuses too: it only tells that the opener was started,
        // and the exit status is known once reap() has collected it.
        ASSERT_TRUE(opener.open("/data/report.pdf")) << c.code;
        std::vector<OpenEnded> ended;
        for (int k = 0; k < 500 && ended.empty(); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ended = opener.reap();
        }
        ASSERT_EQ(ended.size(), 1u) << c.code;
        EXPECT_EQ(ended[0].path, "/data/report.pdf");
        // Success and failure are brought into one form, empty or the error text, so that a single
        // comparison serves all the cases.
        EXPECT_EQ(ended[0].result ? std::nullopt : std::optional<std::string>(ended[0].result.error()), c.reason)
            << c.code;
        EXPECT_EQ(opener.running(), 0u);
        EXPECT_TRUE(opener.reap().empty()) << "reported once";
    }
    // In a raw wait status the low bits hold the signal that ended the process, so the bare number
    // of SIGTERM, 15, reads as a process ended by that signal.
    EXPECT_EQ(opener_failure("xdg-open", SIGTERM), "xdg-open was ended by signal 15");  // as waitpid gives it
}

// Openers that ended before the next file was opened are still reported.
TEST(OpenWithTest, OpenersThatEndedBeforeTheNextOpenAreKeptForReap) {
    const fs::path bin = test::temp_dir("opener-kept");
    write_helper(bin / "opener", bin / "args.txt", "", 3);
    DefaultAppOpener opener((bin / "opener").string());
    ASSERT_TRUE(opener.open("/data/a.pdf"));
    // uncollected_children() looks without collecting, so the first opener is known to have ended
    // while its result is still untouched when the second file is opened.
    for (int k = 0; k < 500 && uncollected_children() != ChildState::Ended; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(opener.open("/data/b.pdf"));
    std::vector<OpenEnded> ended;
    // The two results may come from different calls of reap(), since the second script can still
    // be running at the first call, so they are gathered until both are there.
    for (int k = 0; k < 500 && ended.size() < 2; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (OpenEnded& e : opener.reap()) ended.push_back(std::move(e));
    }
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].path, "/data/a.pdf");
    EXPECT_EQ(ended[1].path, "/data/b.pdf");
    EXPECT_FALSE(ended[0].result);
}

TEST(SpawnTest, CapturesOutputAndExitStatus) {
    auto r = run_and_capture({"/bin/sh", "-c", "printf 'a b\\n'; exit 3"});
    ASSERT_TRUE(r.has_value());
    // A status other than zero is part of a normal result. Only a program that cannot be started,
    // or an empty argument list, gives an error.
    EXPECT_EQ(r->exit_status, 3);
    EXPECT_EQ(r->out, "a b\n");
    EXPECT_FALSE(run_and_capture({"/nonexistent/program"}).has_value());
    EXPECT_FALSE(run_and_capture({}).has_value());
}

TEST(SpawnTest, WhileTheChildRunsTheWaiterIsCalledAgainAndAgain) {
    // A dialog that writes its answer, closes its output and runs on a while
    // before it ends: the waiter is called all the while, output and status
    // are those of a plain run, and the child is collected.
    int calls = 0;
    pid_t seen = 0;
    const auto waiter = [&calls, &seen](pid_t child) {
        ++calls;
        seen = child;
        ::usleep(10000);
    };
    const auto started = std::chrono::steady_clock::now();
    // The script is silent for 0.2 s, answers, closes its output with "exec >&-" and lives another
    // 0.2 s. The end of the output is therefore not the end of the child, and the status 4 can
    // only be had by waiting on.
    auto r = run_and_capture({"/bin/sh", "-c", "sleep 0.2; printf '/tmp/a.sor\\n'; exec >&-; sleep 0.2; exit 4"},
                             waiter);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exit_status, 4);
    EXPECT_EQ(r->out, "/tmp/a.sor\n");
    // At 10 ms a call the whole run has room for about 40 calls and one of the two waits for about
    // 20, so calls during only one of them would hardly reach this number.
    EXPECT_GE(calls, 20) << "the waiter is called through both waits";
    EXPECT_GT(seen, 0) << "with the child's process id";
    EXPECT_LT(took, std::chrono::seconds(3));
    // With WNOHANG, waitpid gives -1 when there are no children and 0 when some are still running;
    // a positive number would be an ended child that nobody had collected.
    EXPECT_LE(::waitpid(-1, nullptr, WNOHANG), 0) << "no ended child is left to collect";
    // A child that ends at once needs no waiting.
    calls = 0;
    r = run_and_capture({"/bin/sh", "-c", "exit 0"}, waiter);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exit_status, 0);
    EXPECT_LT(calls, 50);
}

TEST(SpawnTest, UncollectedChildrenAreSeenButLeftToTheirOwner) {
    // This holds only if the tests before it in the same process have collected the children they
    // started.
    EXPECT_EQ(uncollected_children(), ChildState::None);
    auto pid = spawn_detached({"/bin/sh", "-c", "read x"});  // reads /dev/null: ends at once
    ASSERT_TRUE(pid.has_value());
    // The sleeper outlasts the test, so one child is still running when the other has ended.
    auto sleeper = spawn_detached({"/bin/sleep", "30"});
    ASSERT_TRUE(sleeper.has_value());
    // The first child ends; looking at it does not collect it.
    ChildState state = ChildState::Running;
    for (int k = 0; k < 500 && state != ChildState::Ended; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state = uncollected_children();
    }
    // One ended child is enough for Ended, although the sleeper still runs. The second look must
    // say the same, as it would not if the first had collected the child.
    EXPECT_EQ(state, ChildState::Ended);
    EXPECT_EQ(uncollected_children(), ChildState::Ended);
    int status = 0;
    EXPECT_EQ(::waitpid(*pid, &status, 0), *pid);  // still there for its owner
    EXPECT_EQ(uncollected_children(), ChildState::Running);
    ::kill(*sleeper, SIGKILL);
    EXPECT_EQ(::waitpid(*sleeper, &status, 0), *sleeper);
    EXPECT_EQ(uncollected_children(), ChildState::None);
}

TEST(SpawnTest, ChildrenThisProgramDidNotStartAreNotLookedAt) {
    // As a shell's ended background job is, when the shell ran this program in its place.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // _exit leaves at once, without the exit handlers and stream buffers the child has copied from
    // the test program.
    if (other == 0) ::_exit(0);
    siginfo_t info{};
    // WNOWAIT waits for the end of the child but leaves it to be collected, so an ended child is
    // certainly there for the checks that follow.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOWAIT), 0);  // ended, not collected
    EXPECT_EQ(uncollected_children(), ChildState::None);
    auto sleeper = spawn_detached({"/bin/sleep", "30"});
    ASSERT_TRUE(sleeper.has_value());
    // The state is that of the sleeper alone; if the forked child counted, it would be Ended.
    EXPECT_EQ(uncollected_children(), ChildState::Running);
    ::kill(*sleeper, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(*sleeper, &status, 0), *sleeper);
    EXPECT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(uncollected_children(), ChildState::None);
}

// In a child process with the file-size limit's signal at its default, which
// ends a process: the program's entry, before it starts the window, makes a
// write past the limit fail with "File too large" and keep the old file.
TEST(FileSizeLimitTest, TheProgramRunsOnAndTheWriteFails) {
    const fs::path dir = test::temp_dir("fsize");
    const fs::path file = dir / "a.sor";
    ASSERT_TRUE(write_file_atomic(file.string(), std::string(100, 'a')));
    // The limit and the signal's handling belong to a whole process, so they are changed in a
    // child and the test program keeps its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The old file of 100 bytes fits under 1024, the new one
        // of 4096 does not.
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The code stays 10 if run_program never calls the runner. The runner makes it 0 when the
        // write fails with the expected text and 11 otherwise.
        int code = 10;
        // The runner stands where the window would start, so the write happens after whatever
        // run_program sets up before that point.
        const WindowRunner runner = [&](const WindowOptions&, const AppCreator&) -> Status {
            const Status written = write_file_atomic(file.string(), std::string(4096, 'b'));
            code = !written && written.error() == "File too large" ? 0 : 11;
            return {};
        };
        std::ostringstream out, err;
        run_program(std::vector<std::string>{}, out, err, runner, {});
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // With SIGXFSZ still at its default the write would end the child by that signal, and this
    // check would name it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the window was not started; 11: the write did not fail as it should";
    // The 100 old bytes are still there as one line, so the failed write did not touch the file it
    // was to replace.
    EXPECT_EQ(read_lines(file), std::vector<std::string>{std::string(100, 'a')});
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.sor"}) << "no temporary file is left";
}

TEST(SystemTest, TempFolderFollowsTmpdir) {
    const char* old = std::getenv("TMPDIR");
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv.
    const std::string saved = old ? old : "";
    const fs::path dir = test::temp_dir("tmpdir");
    ::setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_EQ(temp_folder().value(), dir.string());
    ::setenv("TMPDIR", "/nonexistent/folder", 1);
    // A TMPDIR that names no existing folder is passed over in favour of /tmp.
    EXPECT_EQ(temp_folder().value(), "/tmp");
    // A variable that was not set before is removed again and not left behind as an empty one.
    if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
    EXPECT_GT(system_clock_seconds(), 1'700'000'000);
}

}  // namespace
}  // namespace rv
