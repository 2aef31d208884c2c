/*
 * Drives the saving paths of the viewer application against real files in a temporary folder and
 * checks three things together: the returned outcome, the text shown to the user and the bytes on
 * disk. The usual course is to put a trace into a TestApp, edit it, set the answer the fake file
 * dialog will give, call a save and then look at the folder. A save either finishes at once or
 * returns Pending and leaves an overwrite prompt, which has to be answered before anything is
 * written. The dialog answer must be set before the call that opens the dialog. The later tests
 * reuse the same folder and add files changed on disk after they were opened.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/fileio/fileio.h"
#include "core/fileio/utf8_path.h"
#include "core/sr4731/write_sor.h"
#include "src/app/commands.h"
#include "src/app/viewer_app.h"
#include "tests/app/support/app_doubles.h"
#include "tests/support/platform.h"
#include "tests/support/sor_builder.h"
#include "tests/support/testdata.h"

namespace rv {
namespace {

namespace fs = std::filesystem;
using app_test::add_opened;
using app_test::DialogCall;
using app_test::edit_event_loss;
using app_test::sample_trace;
using app_test::TestApp;

// Copies the text byte for byte, so that a file's content can be compared with a literal using ==.
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file that cannot be read gives the same empty result as an empty file. Two failed reads
// therefore compare equal, so a before and after comparison proves something only if the file was
// really there at the first read.
Bytes file_bytes(const fs::path& p) {
    auto b = read_file(p.string());
    return b ? *b : Bytes{};
}

// A Map-first file's bytes whose Map lists the given blocks (bodies empty).
Bytes map_first_with(const std::vector<std::string>& names) {
    std::vector<test::SorBlock> blocks;
    for (const std::string& n : names) blocks.push_back({n, {}});
    return test::map_first_file(blocks);
}

// Google Test builds a new fixture for each test, so neither the folder path nor the application
// state carries over between tests. Tests that loop over cases make their own TestApp per case but
// share dir, so a file written by one case is still there for the next unless the loop removes it.
class SaveTest : public ::testing::Test {
protected:
    // Some tests list the whole folder or count on a name being free in it, so they need it to
    // start out empty.
    void SetUp() override { dir = test::temp_dir("save"); }

    // An opened trace of the given origin whose path is dir/name (the file exists).
    std::size_t opened(const std::string& name, DocumentOrigin origin) {
        // The trace is built in memory and is not read from the file. The file holds plain text
        // that is no SOR data, so any write by the application shows up as a difference from
        // "original bytes".
        Trace tr = sample_trace();
        tr.path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the trace is added. The line must come before the move below, which gives tr
        // away.
        std::ofstream(tr.path) << "original bytes";
        return add_opened(t.app, std::move(tr), origin);
    }

    fs::path dir;
    TestApp t;
};

// The origin picks the rule. Foreign takes the stem and adds -edited.sor, so vendor.trc gives
// vendor-edited.sor. Own trims the name, keeps a .sor ending in whatever case it has, and replaces
// or adds the ending otherwise. New without a path or display name uses the fiber id with
// unsuitable characters turned into underscores. A display name wins over the path unless it is
// blank.
TEST_F(SaveTest, SuggestedNames) {
    struct Case {
        DocumentOrigin origin;
        std::string path;
        std::optional<std::string> name;
        std::string fiber_id;
        std::string expected;
    } cases[] = {
        {DocumentOrigin::Foreign, "/d/vendor.trc", std::nullopt, "F", "vendor-edited.sor"},
        {DocumentOrigin::Foreign, "/d/route.sor", std::nullopt, "F", "route-edited.sor"},
        {DocumentOrigin::Foreign, "/d/vendor.trc", "Fibre 7.msor", "F", "Fibre 7-edited.sor"},
        {DocumentOrigin::Foreign, "/d/vendor.trc", "   ", "F", "vendor-edited.sor"},
        {DocumentOrigin::Foreign, "", std::nullopt, "F", "trace-edited.sor"},
        {DocumentOrigin::Own, "/d/a.sor", "  Route A.SOR  ", "F", "Route A.SOR"},
        {DocumentOrigin::Own, "/d/a.sor", "Route A", "F", "Route A.sor"},
        {DocumentOrigin::Own, "/d/a.sor", "x.txt", "F", "x.sor"},
        {DocumentOrigin::Own, "/d/a.SOR", std::nullopt, "F", "a.SOR"},
        {DocumentOrigin::Own, "/d/a.trc", std::nullopt, "F", "a.sor"},
        {DocumentOrigin::New, "", std::nullopt, "F 1/\xc3\xa9*", "F_1___.sor"},
        {DocumentOrigin::New, "", std::nullopt, "ok-1.2_x", "ok-1.2_x.sor"},
        {DocumentOrigin::New, "", std::nullopt, "", "trace_3.sor"},
    };
    // In the fiber id case, the space gives one underscore and so do the slash, the two-byte é and
    // the star, which makes F_1___.sor. The é counts as one character there, not as two bytes.
    for (const Case& c : cases) {
        TestApp fresh;
        // Three traces go in first, so the trace under test has index 3. That is where the 3 in
        // trace_3.sor comes from when the fiber id is empty.
        for (int k = 0; k < 3; ++k) fresh.app.add_trace(sample_trace());
        Trace tr = sample_trace();
        tr.path = c.path;
        tr.header.fiber_id = c.fiber_id;
        const std::size_t i = add_opened(fresh.app, tr, c.origin);
        fresh.app.traces[i].document.display_name = c.name;
        EXPECT_EQ(fresh.app.suggest_sor_file_name(i), c.expected) << c.path << " " << c.name.value_or("-");
    }
    // The fixture's own application holds no trace here, so index 0 is out of range and the plain
    // fallback name is returned.
    EXPECT_EQ(t.app.suggest_sor_file_name(0), "trace.sor");
}

// Done is returned although nothing is written: the file still holds its placeholder text, which a
// real save would have replaced with SOR data.
TEST_F(SaveTest, UnmodifiedOwnTraceNeedsNoSave) {
    const std::size_t i = opened("own.sor", DocumentOrigin::Own);
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_EQ(t.app.status, "No changes to save.");
    EXPECT_TRUE(t.dialogs->calls.empty());
    EXPECT_EQ(file_bytes(dir / "own.sor"), bytes_of("original bytes"));
    // Index 99 lies past the single open trace. Both calls must notice this before they open a
    // dialog, and they report it by the outcome alone, without a notice.
    EXPECT_EQ(t.app.save_trace(99), SaveOutcome::Failed);
    EXPECT_EQ(t.app.save_trace_as(99), SaveOutcome::Failed);
    EXPECT_TRUE(t.dialogs->calls.empty());  // no dialog for a trace that is not there
    EXPECT_FALSE(t.app.notice.has_value());
}

// Walks one foreign trace through a cancelled and then a completed save. The second half shows the
// change of state a completed Save as brings: the trace becomes Own and takes the new file, so
// later saves can go in place.
TEST_F(SaveTest, EditedForeignFileGoesThroughSaveAsAndIsNeverOverwritten) {
    const std::size_t i = opened("vendor.sor", DocumentOrigin::Foreign);
    const Bytes before = file_bytes(dir / "vendor.sor");
    edit_event_loss(t.app, i);
    // A known text is put in first, so that the check after the cancel can tell an untouched
    // status from one that was set again.
    t.app.status = "before";
    t.dialogs->cancel();
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Cancelled);
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    // This refers to an entry inside calls, and the second save below records another dialog
    // there. Read it only before that save.
    const DialogCall& call = t.dialogs->calls[0];
    EXPECT_EQ(call.kind, DialogCall::Save);
    EXPECT_EQ(call.title, "Save as SOR");
    EXPECT_EQ(call.suggested_name, "vendor-edited.sor");
    EXPECT_EQ(call.start_folder, dir.string());
    ASSERT_EQ(call.filters.size(), 1u);
    EXPECT_EQ(call.filters[0].name, "SOR traces");
    EXPECT_EQ(call.filters[0].extensions, std::vector<std::string>{"sor"});
    EXPECT_EQ(t.app.status, "before");  // a cancel changes nothing
    EXPECT_TRUE(t.app.is_modified(i));

    t.dialogs->choose((dir / "vendor-edited.sor").string());
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_EQ(file_bytes(dir / "vendor.sor"), before);
    // The expected bytes come from writing the trace in memory once more. This works only while
    // write_sor gives the same bytes for the same trace, and while no edit comes between the save
    // and the check.
    EXPECT_EQ(file_bytes(dir / "vendor-edited.sor"), write_sor(t.app.traces[i].trace));
    EXPECT_EQ(t.app.status, "Saved vendor-edited.sor");
    EXPECT_EQ(t.app.traces[i].document.origin, DocumentOrigin::Own);
    EXPECT_FALSE(t.app.is_modified(i));
}

// Undo restores the whole trace, its path included, while the document has already become Own
// through the Save as. Origin and path then disagree, and a save that went by the origin alone
// would write over the instrument file.
TEST_F(SaveTest, UndoAfterSaveAsNeverWritesTheOriginalInPlace) {
    const std::size_t i = opened("instrument.sor", DocumentOrigin::Foreign);
    const Bytes before = file_bytes(dir / "instrument.sor");
    edit_event_loss(t.app, i);
    t.dialogs->choose((dir / "instrument-edited.sor").string());
    ASSERT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    t.app.undo();  // brings back the instrument file's path with the older content
    ASSERT_EQ(t.app.traces[i].trace.path, (dir / "instrument.sor").string());
    ASSERT_TRUE(t.app.is_modified(i));

    t.dialogs->cancel();
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Cancelled);  // asks instead of overwriting
    // The count runs over the whole test: one dialog for the first Save as, one for the cancelled
    // save here, and a third for the folder that save_all asks for.
    ASSERT_EQ(t.dialogs->calls.size(), 2u);
    EXPECT_EQ(t.dialogs->calls[1].kind, DialogCall::Save);
    EXPECT_EQ(t.dialogs->calls[1].suggested_name, "instrument-edited.sor");  // not the instrument file

    t.dialogs->cancel();
    // With the instrument file's path back in the trace, save_all treats it like a trace without a
    // file of its own and asks for a folder. The cancel then leaves the instrument file as it was.
    t.app.save_all(std::nullopt, 0);  // not an in-place target either
    ASSERT_EQ(t.dialogs->calls.size(), 3u);
    EXPECT_EQ(t.dialogs->calls[2].kind, DialogCall::Folder);
    EXPECT_EQ(file_bytes(dir / "instrument.sor"), before);

    // Redo brings back the path of the edited file, so path and origin agree again. The dialog
    // count staying at 3 proves that the next save went in place.
    t.app.redo();  // back at the saved file: in place again
    edit_event_loss(t.app, i);
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_EQ(t.dialogs->calls.size(), 3u);
    EXPECT_EQ(file_bytes(dir / "instrument-edited.sor"), write_sor(t.app.traces[i].trace));
}

TEST_F(SaveTest, SaveAsForcesTheSorExtension) {
    struct Case {
        std::string typed;
        std::string written;
    } cases[] = {{"out.txt", "out.sor"}, {"plain", "plain.sor"}, {"KEEP.SOR", "KEEP.SOR"},
                 {"a.b.c", "a.b.sor"},   {"mixed.Sor", "mixed.Sor"}, {"bad\xff.t\xfe", "bad\xff.sor"}};
    for (const Case& c : cases) {
        TestApp fresh;
        const std::size_t i = fresh.app.add_trace(sample_trace());
        fresh.dialogs->choose((dir / c.typed).string());
        EXPECT_EQ(fresh.app.save_trace_as(i), SaveOutcome::Done) << c.typed;
        EXPECT_TRUE(fs::exists(dir / c.written)) << c.typed;
        EXPECT_EQ(fresh.app.traces[i].trace.path, (dir / c.written).string());
    }
}

// The dialog could ask only about route.txt, the name that was typed. Forcing the extension moves
// the write to route.sor, which exists and which the user was never asked about, so the
// application has to raise its own prompt.
TEST_F(SaveTest, SaveAsAsksBeforeTheForcedExtensionReplacesAFile) {
    std::ofstream(dir / "route.sor") << "vendor original";
    const std::size_t i = t.app.add_trace(sample_trace());
    const std::string target = (dir / "route.sor").string();

    t.dialogs->choose((dir / "route.txt").string());
    // Pending means that nothing has been decided or written yet. The target sits in the prompt
    // until answer_overwrite_prompt is called.
    EXPECT_EQ(t.app.save_trace_as(i), SaveOutcome::Pending);
    ASSERT_TRUE(t.app.overwrite_prompt.has_value());
    EXPECT_TRUE(t.app.overwrite_prompt->single);
    EXPECT_EQ(t.app.overwrite_prompt->existing, std::vector<std::string>{target});
    EXPECT_TRUE(t.app.is_modal_open());
    EXPECT_EQ(file_bytes(target), bytes_of("vendor original"));

    t.app.answer_overwrite_prompt(false);
    EXPECT_FALSE(t.app.overwrite_prompt.has_value());
    EXPECT_EQ(t.app.status, "Save cancelled.");
    EXPECT_EQ(file_bytes(target), bytes_of("vendor original"));
    EXPECT_TRUE(t.app.is_modified(i));
    // The trace takes over the target's path only with a finished write. After a refusal it still
    // has no file and still counts as modified.
    EXPECT_TRUE(t.app.traces[i].trace.path.empty());

    // The refusal dropped the pending save altogether, so the whole round starts again from the
    // dialog.
    t.dialogs->choose((dir / "route.txt").string());
    EXPECT_EQ(t.app.save_trace_as(i), SaveOutcome::Pending);
    t.app.answer_overwrite_prompt(true);
    EXPECT_EQ(t.app.status, "Saved route.sor");
    EXPECT_NE(file_bytes(target), bytes_of("vendor original"));
    EXPECT_EQ(t.app.traces[i].trace.path, target);
    EXPECT_FALSE(t.app.is_modified(i));
    EXPECT_FALSE(fs::exists(dir / "route.txt"));
}

TEST_F(SaveTest, SaveAsOfATypedSorNameOrAFreeNameDoesNotAskAgain) {
    // The file dialog has asked about the very name it returns.
    std::ofstream(dir / "kept.sor") << "old";
    // kept.sor exists, but it was typed with its final name, so the dialog's question covers it.
    // fresh.txt turns into fresh.sor, where no file stands. Neither case leaves anything to ask.
    for (const std::string typed : {"kept.sor", "fresh.txt"}) {
        TestApp fresh;
        const std::size_t i = fresh.app.add_trace(sample_trace());
        fresh.dialogs->choose((dir / typed).string());
        EXPECT_EQ(fresh.app.save_trace_as(i), SaveOutcome::Done) << typed;
        EXPECT_FALSE(fresh.app.overwrite_prompt.has_value()) << typed;
    }
    EXPECT_NE(file_bytes(dir / "kept.sor"), bytes_of("old"));
}

// The close passes through two prompts: first what to do with the unsaved trace, then, because
// "route" becomes the existing route.sor, whether to overwrite. The trace may leave the list only
// after the second answer.
TEST_F(SaveTest, CloseThatSavesWaitsForTheOverwriteAnswer) {
    std::ofstream(dir / "route.sor") << "vendor original";
    for (const bool overwrite : {false, true}) {
        TestApp fresh;
        const std::size_t i = fresh.app.add_trace(sample_trace());
        fresh.app.request_close_trace(i);
        ASSERT_TRUE(fresh.app.close_prompt.has_value());
        fresh.dialogs->choose((dir / "route").string());
        fresh.app.answer_close_prompt(UnsavedChoice::Save);
        ASSERT_TRUE(fresh.app.overwrite_prompt.has_value());
        EXPECT_EQ(fresh.app.traces.size(), 1u);
        fresh.app.answer_overwrite_prompt(overwrite);
        // Refusing the overwrite also drops the close, so the trace stays open with its edits.
        // Agreeing writes the file and then closes the trace.
        EXPECT_EQ(fresh.app.traces.size(), overwrite ? 0u : 1u) << overwrite;
    }
}

// Two open traces must not end up holding the same file. The second spelling goes through "." and
// ends in .txt, so it matches route.sor only after the extension is forced and the paths are
// compared as files and not as text.
TEST_F(SaveTest, SaveAsOntoAnotherOpenTraceIsRefusedAndWritesNothing) {
    const std::size_t other = opened("route.sor", DocumentOrigin::Foreign);
    const std::size_t own = opened("mine.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, own);
    // The other trace's file under other spellings, with the extension forced too.
    for (const std::string& typed : {(dir / "route.sor").string(), (dir / "." / "route.txt").string()}) {
        t.dialogs->choose(typed);
        // Cleared on each pass, so that the second spelling cannot pass on the message left by the
        // first.
        t.app.status.clear();
        EXPECT_EQ(t.app.save_trace_as(own), SaveOutcome::Failed) << typed;
        EXPECT_EQ(t.app.status, "Could not save route.sor: it is open as another trace") << typed;
        EXPECT_FALSE(t.app.overwrite_prompt.has_value());
        EXPECT_FALSE(t.app.notice.has_value());
        EXPECT_EQ(file_bytes(dir / "route.sor"), bytes_of("original bytes"));
        EXPECT_EQ(t.app.traces[own].trace.path, (dir / "mine.sor").string());
        EXPECT_TRUE(t.app.is_modified(own));
    }
    EXPECT_EQ(t.app.traces[other].trace.path, (dir / "route.sor").string());
    // Its own file, and a copy made in the program that keeps a path, do not count.
    t.dialogs->choose((dir / "mine.sor").string());
    EXPECT_EQ(t.app.save_trace_as(own), SaveOutcome::Done) << t.app.status;
    handle_command(t.app, Command::CreateReverseTrace);  // a copy keeping mine.sor's path
    // Selection is put back on the original after the command that added the copy, whatever the
    // command left selected.
    t.app.selected = own;
    edit_event_loss(t.app, own);
    t.dialogs->choose((dir / "mine.sor").string());
    EXPECT_EQ(t.app.save_trace_as(own), SaveOutcome::Done) << t.app.status;
}

// The open route.sor is unmodified and so is not a save target itself, but its name is still
// taken. The new trace therefore gets route-2.sor straight away, and no overwrite is offered.
TEST_F(SaveTest, SaveAllKeepsNewTracesOffEveryOpenFile) {
    opened("route.sor", DocumentOrigin::Foreign);  // not modified: not saved
    const std::size_t fresh = t.app.add_trace(sample_trace());
    t.app.traces[fresh].document.display_name = "route.sor";
    t.dialogs->choose(dir.string());
    t.app.save_all(std::nullopt, 0);
    EXPECT_EQ(t.app.status, "Saved 1 trace(s).");
    EXPECT_EQ(file_bytes(dir / "route.sor"), bytes_of("original bytes"));
    EXPECT_EQ(t.app.traces[fresh].trace.path, (dir / "route-2.sor").string());
}

TEST_F(SaveTest, SaveAsThenSaveWritesInPlace) {
    const std::size_t i = t.app.add_trace(sample_trace());
    // Any non-null bytes will do here: they are only set to show that Save as clears them, since
    // they no longer describe the file the trace is now tied to.
    t.app.traces[i].trace.file_bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
    t.dialogs->choose((dir / "new.sor").string());
    ASSERT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_EQ(t.app.traces[i].trace.format, "sor");
    EXPECT_FALSE(t.app.traces[i].trace.file_bytes);  // later saves skip the block check
    EXPECT_FALSE(t.app.traces[i].trace.modified);

    // The edit is needed, because an own trace without changes returns Done and writes nothing,
    // which would leave the in-place write unproved.
    edit_event_loss(t.app, i);
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_EQ(t.dialogs->calls.size(), 1u);  // no second dialog
    EXPECT_EQ(file_bytes(dir / "new.sor"), write_sor(t.app.traces[i].trace));
    EXPECT_EQ(t.app.status, "Saved new.sor");
}

// The modified state is measured against the revision that was saved. Undo steps away from it and
// makes the trace modified, even though the content is older; redo returns to it and clears the
// state. The flag inside the trace has to agree with is_modified at both steps.
TEST_F(SaveTest, EditSaveUndoRedoFollowsTheSavedRevision) {
    const std::size_t i = opened("own.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, i);
    ASSERT_EQ(t.app.save_trace(i), SaveOutcome::Done);
    EXPECT_FALSE(t.app.is_modified(i));
    t.app.undo();
    EXPECT_TRUE(t.app.is_modified(i));
    EXPECT_TRUE(t.app.traces[i].trace.modified);
    t.app.redo();
    EXPECT_FALSE(t.app.is_modified(i));
    EXPECT_FALSE(t.app.traces[i].trace.modified);
}

// ACMEData is the one name here that is not among the blocks accepted in the next test, so it
// alone causes the refusal.
TEST_F(SaveTest, OwnFileWithVendorBlockIsRefusedInPlace) {
    const std::size_t i = opened("vendor-own.sor", DocumentOrigin::Own);
    const Bytes before = file_bytes(dir / "vendor-own.sor");
    // The check looks at the bytes held by the trace and not at the disk, where the file still
    // contains placeholder text.
    t.app.traces[i].trace.file_bytes = std::make_shared<const Bytes>(
        map_first_with({"GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts", "ACMEData", "RoreVIVI", "Cksum"}));
    edit_event_loss(t.app, i);
    EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Failed);
    ASSERT_TRUE(t.app.notice.has_value());
    EXPECT_EQ(*t.app.notice, std::string("Could not save vendor-own.sor:\n") + VENDOR_BLOCK_REFUSAL);
    EXPECT_EQ(file_bytes(dir / "vendor-own.sor"), before);
    EXPECT_TRUE(t.app.is_modified(i));
    EXPECT_TRUE(t.app.traces[i].trace.file_bytes);
    // The save folder is remembered only after a successful write, so a refused save must not
    // touch the settings.
    EXPECT_TRUE(t.settings_writes.empty());
}

TEST_F(SaveTest, BlockCheckPassesStandardBlocksAndSkipsOtherBytes) {
    struct Case {
        Bytes bytes;
        bool refused;
    } cases[] = {
        {map_first_with({"GenParams", "SupParams", "FxdParams", "KeyEvents", "LnkParams", "DataPts", "RoreVIVI", "Cksum"}),
         false},
        {map_first_with({"GenParams", "FxdParams", "DataPts", "genparams"}), true},  // names compare exactly
        {Bytes{'x', 'y', 'z'}, false},                                               // not Map-first: no check
    };
    // The result of save_trace_sor holds a value on success and an error text on refusal, so
    // has_value() has to be the opposite of refused.
    for (const Case& c : cases) {
        TestApp fresh;
        Trace tr = sample_trace();
        tr.path = (dir / "t.sor").string();
        tr.file_bytes = std::make_shared<const Bytes>(c.bytes);
        const std::size_t i = add_opened(fresh.app, tr, DocumentOrigin::Own);
        EXPECT_EQ(fresh.app.save_trace_sor(i, tr.path).has_value(), !c.refused);
    }
    // A foreign trace is written from the model alone: its bytes are never checked.
    TestApp fresh;
    // A block called Vendor would get an own trace refused. Here the origin alone makes the
    // difference.
    Trace tr = sample_trace();
    tr.file_bytes = std::make_shared<const Bytes>(map_first_with({"GenParams", "FxdParams", "DataPts", "Vendor"}));
    const std::size_t i = add_opened(fresh.app, tr, DocumentOrigin::Foreign);
    EXPECT_TRUE(fresh.app.save_trace_sor(i, (dir / "f.sor").string()).has_value());
}

// A write that fails must leave everything as it was: the earlier file, the trace's path, its
// modified state and the settings. No temporary file may stay behind in the folder either.
TEST_F(SaveTest, FailedWriteKeepsEarlierFileAndTraceModified) {
    const std::string name = "route.sor";
    const std::size_t i = opened(name, DocumentOrigin::Own);
    const Bytes before = file_bytes(dir / name);
    // Rules out the empty result of a failed read, which would make the comparison after the save
    // meaningless.
    ASSERT_FALSE(before.empty());
    edit_event_loss(t.app, i);
    const std::string path_before = t.app.traces[i].trace.path;
    {
        // The obstacle lasts only to the end of this inner block, so the checks and saves that
        // follow work on an ordinary folder again.
        const test::BlockedWrite blocked(dir / name);
        EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Failed);
    }
    ASSERT_TRUE(t.app.notice.has_value());
    EXPECT_EQ(*t.app.notice, fmt::format("Could not save {}:\n{}", name, test::BlockedWrite::message()));
    EXPECT_EQ(file_bytes(dir / name), before);
    EXPECT_TRUE(t.app.is_modified(i));
    EXPECT_EQ(t.app.traces[i].trace.path, path_before);
    EXPECT_TRUE(t.settings_writes.empty());
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
    }

    // A folder in the way of the target, and a folder that is gone.
    fs::create_directory(dir / "taken.sor");
    EXPECT_EQ(t.app.save_trace_sor(i, (dir / "taken.sor").string()).error(), "Is a directory");
    EXPECT_EQ(t.app.save_trace_sor(i, (dir / "gone" / "x.sor").string()).error(), "No such file or directory");
    EXPECT_TRUE(t.app.is_modified(i));
    // Only one trace is open, so index 7 is out of range and is reported as such, without reaching
    // the file system.
    EXPECT_EQ(t.app.save_trace_sor(7, (dir / "x.sor").string()).error(), "Trace not found.");
}

TEST_F(SaveTest, SavingToAnAwkwardNameWritesExactlyThatName) {
    const std::string name = test::awkward_file_name();
    const std::size_t i = t.app.add_trace(sample_trace());
    // The path is joined as text, so that exactly the same string can be compared with the trace's
    // path later on. Going through fs::path could change the separator.
    const std::string path = utf8_text(dir) + "/" + name;
    t.dialogs->choose(path);
    ASSERT_EQ(t.app.save_trace_as(i), SaveOutcome::Done);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(utf8_text(entry.path().filename()));
    // The list must hold this one name and nothing else, so a changed name, a second file or a
    // leftover temporary file would all fail here.
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_FALSE(fs::exists("PWNED"));
    EXPECT_EQ(t.app.status, "Saved " + name);
    // Read back by the same path text, and the trace is the file's.
    EXPECT_EQ(t.app.traces[i].trace.path, path);
    EXPECT_TRUE(read_file(path).has_value());
}

// Two saves into one folder cause a single settings write, and the save into "other" causes the
// second. The folder is stored in its canonical form, which is why the expected values go through
// fs::canonical.
TEST_F(SaveTest, SettingsAreWrittenOnlyWhenTheSaveFolderChanges) {
    fs::create_directory(dir / "other");
    const std::size_t a = t.app.add_trace(sample_trace());
    const std::size_t b = t.app.add_trace(sample_trace());
    ASSERT_TRUE(t.app.save_trace_sor(a, (dir / "a.sor").string()));
    ASSERT_TRUE(t.app.save_trace_sor(b, (dir / "b.sor").string()));
    ASSERT_EQ(t.settings_writes.size(), 1u);
    EXPECT_EQ(t.settings_writes[0].last_save_dir, fs::canonical(dir).string());
    ASSERT_TRUE(t.app.save_trace_sor(a, (dir / "other" / "a.sor").string()));
    ASSERT_EQ(t.settings_writes.size(), 2u);
    EXPECT_EQ(t.app.settings.last_save_dir, fs::canonical(dir / "other").string());

    // A bare file name is saved in the current folder, which is remembered.
    const fs::path cwd = fs::current_path();
    // The current folder belongs to the whole process, so it is switched for this one save only
    // and then put back for the tests that follow.
    fs::current_path(dir);
    ASSERT_TRUE(t.app.save_trace_sor(b, "bare.sor"));
    fs::current_path(cwd);
    EXPECT_EQ(t.app.settings.last_save_dir, fs::canonical(dir).string());
    // The remembered folder is resolved to a full path, but the trace keeps its path just as it
    // was given.
    EXPECT_EQ(t.app.traces[b].trace.path, "bare.sor");
}

TEST_F(SaveTest, SaveFolderThatIsNotUtf8IsRememberedAsText) {
    if (!test::names_may_be_any_bytes()) GTEST_SKIP() << "file names here are always Unicode";
    // The byte 0xff never occurs in valid UTF-8, so this folder name has no exact form as text,
    // although the file system accepts it.
    const fs::path odd = dir / "site-\xff";
    fs::create_directory(odd);
    const std::size_t a = t.app.add_trace(sample_trace());
    const std::size_t b = t.app.add_trace(sample_trace());
    ASSERT_TRUE(t.app.save_trace_sor(a, (odd / "a.sor").string()));
    EXPECT_TRUE(fs::exists(odd / "a.sor"));  // written where asked, byte for byte
    // The three bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement character. One such
    // character stands for the single bad byte, while the folder on disk keeps its real name.
    const std::string text = fs::canonical(dir).string() + "/site-\xef\xbf\xbd";
    EXPECT_EQ(t.app.settings.last_save_dir, text);
    ASSERT_EQ(t.settings_writes.size(), 1u);
    // Writing the settings to JSON and parsing them again proves that the stored text survives the
    // round trip; a raw 0xff would not be valid in JSON.
    const auto reread = parse_settings(settings_to_json(t.settings_writes[0]));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->last_save_dir, text);
    // The same folder again is no change: no second write.
    ASSERT_TRUE(t.app.save_trace_sor(b, (odd / "b.sor").string()));
    EXPECT_EQ(t.settings_writes.size(), 1u);
}

// Walks down the order of choice: the remembered folder if it exists, then the trace's own folder,
// then the home folder, then the current folder. Each step takes away the choice that won before
// it.
TEST_F(SaveTest, DefaultSaveFolder) {
    const std::size_t i = opened("a.sor", DocumentOrigin::Own);
    const fs::path h = test::temp_dir("home");
    // Held in an optional so that this setting can be ended halfway through, before the next one
    // for HOME begins.
    std::optional<test::ScopedEnv> home;
    home.emplace("HOME", h.string());
    t.app.settings.last_save_dir = (dir / "missing").string();
    EXPECT_EQ(t.app.default_save_dir(i), dir.string());  // the trace's folder
    t.app.settings.last_save_dir = h.string();
    EXPECT_EQ(t.app.default_save_dir(i), h.string());
    t.app.settings.last_save_dir.clear();
    const std::size_t n = t.app.add_trace(sample_trace());
    EXPECT_EQ(t.app.default_save_dir(n), h.string());  // no path: home
    home.reset();
    // HOME is set but names no existing folder. The answer is then the current folder, unlike the
    // case below, where the variables are not set at all and the system is asked for the user's
    // home.
    const test::ScopedEnv gone("HOME", "/nonexistent/home");
    EXPECT_EQ(t.app.default_save_dir(n), fs::current_path().string());
    {
        // No home in the environment: the user's own, as the system names it.
        const test::ScopedEnv no_home("HOME", std::nullopt), no_profile("USERPROFILE", std::nullopt);
        const std::optional<fs::path> own = known_home_dir();
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(utf8_path(t.app.default_save_dir(n)), fs::path(*own).make_preferred());
        // Without this check, a fallback to the current folder could go unnoticed if it happened
        // to equal the expected home.
        EXPECT_NE(utf8_path(t.app.default_save_dir(n)), fs::current_path());
    }
    // A folder written with the other separator opens the dialog all the same:
    // it is given with the system's own.
    std::string forward = utf8_text(dir);
    // Where paths have no backslashes this changes nothing, and the check becomes a plain test of
    // the remembered folder.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    t.app.settings.last_save_dir = forward;
    const std::string given = t.app.default_save_dir(i);
    EXPECT_EQ(utf8_path(given), fs::path(dir).make_preferred());
    if (fs::path::preferred_separator != '/') {
        EXPECT_EQ(given.find('/'), std::string::npos) << given;
    }
    // The remembered folder would win over the trace's own, so it is emptied to let the relative
    // path below decide.
    t.app.settings.last_save_dir.clear();
    // A trace opened by a relative path: its own folder, as an absolute path.
    const fs::path old_cwd = fs::current_path();
    // From the parent folder, the path made of the folder's name and a.sor leads to the same file,
    // so the expected answer is the full path of dir.
    fs::current_path(dir.parent_path());
    t.app.traces[i].trace.path = utf8_text(dir.filename() / "a.sor");
    EXPECT_EQ(utf8_path(t.app.default_save_dir(i)), dir);
    fs::current_path(old_cwd);
}

// ---- Save all

TEST_F(SaveTest, SaveAllWithNothingModifiedCarriesOutTheWaitingClose) {
    // The close handed to save_all still has to happen when there is nothing to save, or asking to
    // exit with clean traces would do nothing.
    opened("own.sor", DocumentOrigin::Own);
    t.app.save_all(CloseKind::Exit, 0);
    EXPECT_EQ(t.app.status, "All traces are up to date.");
    EXPECT_EQ(t.closes(), 1u);
    EXPECT_TRUE(t.dialogs->calls.empty());
}

// Names are compared without regard to case, but each keeps its own spelling. Trace.sor comes
// first and stays; TRACE.sor clashes and becomes TRACE-2.sor; trace.SOR clashes with both the
// plain name and number 2, so it becomes trace-3.SOR.
TEST_F(SaveTest, SaveAllGivesCaseInsensitiveClashesNumberedNames) {
    const std::size_t own = opened("own.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, own);
    for (const char* name : {"Trace.sor", "TRACE.sor", "trace.SOR"}) {
        const std::size_t i = t.app.add_trace(sample_trace());
        t.app.traces[i].document.display_name = name;
    }
    // Neither "out" nor "deeper" has been created, so the save has to make the folders on the way.
    const fs::path out = dir / "out" / "deeper";
    t.dialogs->choose(out.string());
    t.app.save_all(std::nullopt, 0);
    ASSERT_EQ(t.dialogs->calls.size(), 1u);
    EXPECT_EQ(t.dialogs->calls[0].kind, DialogCall::Folder);
    EXPECT_EQ(t.dialogs->calls[0].title, "Save new traces to folder");
    EXPECT_FALSE(t.app.overwrite_prompt.has_value());
    // Three new traces go to the chosen folder and the own trace is written in place, which makes
    // four. The folder question is asked once for the whole batch.
    EXPECT_EQ(t.app.status, "Saved 4 trace(s).");
    EXPECT_EQ(t.app.traces[1].trace.path, (out / "Trace.sor").string());
    EXPECT_EQ(t.app.traces[2].trace.path, (out / "TRACE-2.sor").string());
    EXPECT_EQ(t.app.traces[3].trace.path, (out / "trace-3.SOR").string());
    EXPECT_EQ(file_bytes(dir / "own.sor"), write_sor(t.app.traces[own].trace));
    EXPECT_FALSE(t.app.any_modified());
}

TEST_F(SaveTest, SaveAllNeverPutsACopyOnTheFileItWasMadeFrom) {
    // An edited own file and a reversed copy of it, which keeps its path, saved
    // into the file's folder: the copy takes the next free name, the file keeps
    // the edits that its document reports as saved.
    for (bool original_modified : {true, false}) {
        TestApp fresh;
        const fs::path folder = test::temp_dir("copy-of-own");
        Trace tr = sample_trace();
        tr.path = (folder / "route.sor").string();
        // Real SOR data is needed here: when the original is not edited it is not written again,
        // yet its file must still equal what write_sor gives for it.
        ASSERT_TRUE(write_file_atomic(tr.path, write_sor(tr).value()));
        const std::size_t own = add_opened(fresh.app, tr, DocumentOrigin::Own);
        if (original_modified) edit_event_loss(fresh.app, own);
        handle_command(fresh.app, Command::CreateReverseTrace);
        ASSERT_EQ(fresh.app.traces.size(), 2u);
        ASSERT_EQ(fresh.app.traces[1].trace.path, tr.path);
        // The suggestion by itself still names the original's file. It is save_all that steps
        // aside to route-2.sor.
        EXPECT_EQ(fresh.app.suggest_sor_file_name(1), "route.sor");

        fresh.dialogs->choose(folder.string());
        fresh.app.save_all(std::nullopt, 0);
        EXPECT_FALSE(fresh.app.overwrite_prompt.has_value()) << original_modified;
        // With the original edited, both traces are saved. Otherwise only the copy is, as a new
        // trace counts as modified from the start.
        EXPECT_EQ(fresh.app.status, fmt::format("Saved {} trace(s).", original_modified ? 2 : 1));
        EXPECT_EQ(fresh.app.traces[1].trace.path, (folder / "route-2.sor").string());
        EXPECT_EQ(file_bytes(folder / "route.sor"), write_sor(fresh.app.traces[own].trace)) << original_modified;
        EXPECT_EQ(file_bytes(folder / "route-2.sor"), write_sor(fresh.app.traces[1].trace));
        EXPECT_FALSE(fresh.app.any_modified());
    }
}

TEST_F(SaveTest, SaveAllAsksBeforeOverwritingAndCancelSavesNothing) {
    const std::size_t own = opened("own.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, own);
    const Bytes own_before = file_bytes(dir / "own.sor");
    const std::size_t a = t.app.add_trace(sample_trace());
    t.app.traces[a].document.display_name = "A.sor";
    const std::size_t b = t.app.add_trace(sample_trace());
    t.app.traces[b].document.display_name = "B.sor";
    std::ofstream(dir / "B.sor") << "already here";

    t.dialogs->choose(dir.string());
    t.app.save_all(CloseKind::CloseAll, 0);
    ASSERT_TRUE(t.app.overwrite_prompt.has_value());
    // The prompt lives inside the optional, so this reference ends with the answer below and must
    // not be used after it.
    const OverwritePrompt& p = *t.app.overwrite_prompt;
    EXPECT_EQ(p.waiting_close, std::optional<CloseKind>(CloseKind::CloseAll));
    EXPECT_EQ(p.in_place, (std::vector<SaveTarget>{{own, (dir / "own.sor").string()}}));
    EXPECT_EQ(p.folder, (std::vector<SaveTarget>{{a, (dir / "A.sor").string()}, {b, (dir / "B.sor").string()}}));
    // Only B.sor is listed. A.sor is free, and own.sor, though it exists, is the trace's own file
    // and needs no question as long as nobody else changed it.
    EXPECT_EQ(p.existing, std::vector<std::string>{(dir / "B.sor").string()});
    EXPECT_TRUE(t.app.is_modal_open());
    EXPECT_EQ(file_bytes(dir / "own.sor"), own_before);  // nothing written yet

    t.app.answer_overwrite_prompt(false);
    EXPECT_FALSE(t.app.overwrite_prompt.has_value());
    EXPECT_EQ(t.app.status, "Save all cancelled.");
    EXPECT_EQ(file_bytes(dir / "own.sor"), own_before);
    // A.sor was free and could have been written without asking, but the answer covers the whole
    // batch, so refusing it stops the in-place save and this one too.
    EXPECT_FALSE(fs::exists(dir / "A.sor"));
    EXPECT_EQ(t.app.traces.size(), 3u);  // the waiting close is dropped
    EXPECT_TRUE(t.app.any_modified());

    t.dialogs->choose(dir.string());
    t.app.save_all(CloseKind::CloseAll, 0);
    t.app.answer_overwrite_prompt(true);
    // The waiting close runs after the saves, and its message replaces the count of saved traces.
    EXPECT_EQ(t.app.status, "All traces closed.");
    EXPECT_TRUE(t.app.traces.empty());
    EXPECT_NE(file_bytes(dir / "B.sor"), bytes_of("already here"));
}

// The own trace could be saved without a folder, but cancelling the dialog calls off the whole
// batch, the waiting exit included.
TEST_F(SaveTest, CancelledFolderDialogSavesNothingAndDropsTheClose) {
    const std::size_t own = opened("own.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, own);
    const Bytes own_before = file_bytes(dir / "own.sor");
    t.app.add_trace(sample_trace());
    t.dialogs->cancel();
    t.app.save_all(CloseKind::Exit, 0);
    EXPECT_EQ(t.app.status, "Save all cancelled.");
    EXPECT_EQ(file_bytes(dir / "own.sor"), own_before);
    EXPECT_EQ(t.closes(), 0u);
    EXPECT_TRUE(t.app.is_modified(own));
}

// A folder is needed only for traces without a file of their own. Here there are none, so save_all
// goes straight to writing and then carries out the exit.
TEST_F(SaveTest, OnlyInPlaceTargetsNeedNoDialog) {
    const std::size_t own = opened("own.sor", DocumentOrigin::Own);
    edit_event_loss(t.app, own);
    t.app.save_all(CloseKind::Exit, 0);
    EXPECT_TRUE(t.dialogs->calls.empty());
    EXPECT_EQ(t.app.status, "Saved 1 trace(s).");
    EXPECT_EQ(t.closes(), 1u);
}

TEST_F(SaveTest, OneFailingTargetKeepsTheWaitingExitFromHappening) {
    const std::size_t good = t.app.add_trace(sample_trace());
    t.app.traces[good].document.display_name = "good.sor";
    const std::size_t bad = t.app.add_trace(sample_trace());
    t.app.traces[bad].document.display_name = "bad.sor";
    fs::create_directory(dir / "bad.sor");  // a folder stands where its file would go
    t.dialogs->choose(dir.string());
    t.app.save_all(CloseKind::Exit, 0);
    // Agreeing to the overwrite does not help, because a folder cannot be replaced by a file. The
    // failure comes from the write itself.
    t.app.answer_overwrite_prompt(true);
    EXPECT_EQ(t.app.status, "Saved 1 of 2 trace(s).");
    ASSERT_TRUE(t.app.notice.has_value());
    EXPECT_EQ(*t.app.notice, "Could not save 1 trace(s):\nbad.sor: Is a directory");
    // The exit is dropped as soon as one trace could not be saved, so that the trace is still open
    // with its edits.
    EXPECT_EQ(t.closes(), 0u);
    EXPECT_FALSE(t.app.is_modified(good));  // the save that succeeded stays done
    EXPECT_TRUE(t.app.is_modified(bad));
    EXPECT_TRUE(fs::exists(dir / "good.sor"));
}

// ---- files the trace came from, and files changed on disk

// A file that a trace came from and that is not one of ours is never written
// over: not by Save as under any spelling of its name, not when the trace
// holds it as its path again after undo, not as the source of a copy.
TEST_F(SaveTest, SaveAsNeverWritesOverTheVendorFileTheTraceCameFrom) {
    Trace tr = sample_trace();
    tr.path = (dir / "vendor.sor").string();
    write_file_atomic(tr.path, std::string("vendor original"));
    const Bytes before = file_bytes(dir / "vendor.sor");
    const std::size_t i = add_opened(t.app, tr, DocumentOrigin::Foreign);
    // The trace was built in memory, so its source is set by hand. This field, and not the current
    // path, is what remembers the vendor file after a Save as.
    t.app.traces[i].document.read_from = tr.path;
    edit_event_loss(t.app, i);
    const std::string refused = "Could not save vendor.sor: it is the vendor file this trace came from";
    for (const std::string& typed : {(dir / "vendor.sor").string(), (dir / "." / "vendor.txt").string()}) {
        t.dialogs->choose(typed);
        t.app.status.clear();
        EXPECT_EQ(t.app.save_trace(i), SaveOutcome::Failed) << typed;
        EXPECT_EQ(t.app.status, refused) << typed;
        EXPECT_FALSE(t.app.notice.has_value());
        EXPECT_FALSE(t.app.overwrite_prompt.has_value());
        EXPECT_EQ(file_bytes(dir / "vendor.sor"), before) << typed;
        EXPECT_TRUE(t.app.is_modified(i));
    }
    // Saved elsewhere, the trace holds that file; the vendor file it was read
    // from stays refused, and so does the path undo brings back.
    t.dialogs->choose((dir / "mine.sor").string());
    // The trace is now Own and holds mine.sor, yet the next attempt on vendor.sor is still
    // refused.
    ASSERT_EQ(t.app.save_trace_as(i), SaveOutcome::Done);
    edit_event_loss(t.app, i);
    t.dialogs->choose((dir / "vendor.sor").string());
    EXPECT_EQ(t.app.save_trace_as(i), SaveOutcome::Failed);
    EXPECT_EQ(t.app.status, refused);
    // The first undo takes back the edit made after saving, and the second the edit made before
    // it, which also restores the vendor file's path.
    t.app.undo();
    t.app.undo();
    ASSERT_EQ(t.app.traces[i].trace.path, tr.path);
    EXPECT_EQ(t.app.save_trace_sor(i, tr.path).error(), VENDOR_SOURCE_REFUSAL);
    EXPECT_EQ(file_bytes(dir / "vendor.sor"), before);

    // A copy made in the program keeps the vendor file's path: refused too,
    // the original closed or not.
    handle_command(t.app, Command::CreateReverseTrace);
    // The copy is added at the end of the list. Closing the original, which stands before it,
    // moves it down by one, hence copy - 1 from there on.
    const std::size_t copy = t.app.traces.size() - 1;
    t.app.close_trace(i);
    ASSERT_EQ(t.app.traces[copy - 1].trace.path, tr.path);
    t.dialogs->choose(tr.path);
    EXPECT_EQ(t.app.save_trace_as(copy - 1), SaveOutcome::Failed);
    EXPECT_EQ(t.app.status, refused);
    EXPECT_EQ(file_bytes(dir / "vendor.sor"), before);

    // A file of ours in its place may be written: it is no vendor's.
    write_file_atomic(tr.path, write_sor(sample_trace()).value());
    t.dialogs->choose(tr.path);
    EXPECT_EQ(t.app.save_trace_as(copy - 1), SaveOutcome::Done) << t.app.status;
}

// The same for a real instrument file with its vendor data: Save as answered
// with the file's own name leaves every byte as it was.
TEST_F(SaveTest, AnInstrumentFileIsNeverReplacedByItsEditedTrace) {
    std::size_t tried = 0;
    for (const fs::path& source : test::sor_testdata_files()) {
        // rfind with position 0 can match only at the start of the name, so this keeps the files
        // whose names begin with example5.
        if (source.filename().string().rfind("example5", 0) != 0) continue;
        const fs::path folder = test::temp_dir("instrument");
        const fs::path copy = folder / source.filename();
        // Works on a copy in a temporary folder, so that the shared test data stays untouched even
        // if the save were to go through.
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
        const Bytes before = file_bytes(copy);
        TestApp fresh;
        fresh.app.open_trace_path(copy.string());
        ASSERT_EQ(fresh.app.traces.size(), 1u) << fresh.app.status;
        // The test depends on this: the file must be recognised as foreign when it is opened, or
        // the saves below would follow the rules for own files.
        ASSERT_EQ(fresh.app.traces[0].document.origin, DocumentOrigin::Foreign);
        edit_event_loss(fresh.app, 0);
        fresh.dialogs->choose(copy.string());
        EXPECT_EQ(fresh.app.save_trace(0), SaveOutcome::Failed);
        EXPECT_EQ(fresh.app.status,
                  fmt::format("Could not save {}: {}", copy.filename().string(), VENDOR_SOURCE_REFUSAL));
        EXPECT_EQ(file_bytes(copy), before);
        // Save all takes another name beside it.
        fresh.dialogs->choose(folder.string());
        fresh.app.save_all(std::nullopt, 0);
        EXPECT_EQ(fresh.app.status, "Saved 1 trace(s).");
        EXPECT_EQ(file_bytes(copy), before);
        EXPECT_NE(fresh.app.traces[0].trace.path, copy.string());
        ++tried;
    }
    // The loop passes without checking anything if no file matched, so the number of files tried
    // has to be looked at here.
    RV_REQUIRE_TESTDATA(tried > 0, "no instrument files here");
}

// Save all never names a copy after the vendor file it was made from.
TEST_F(SaveTest, SaveAllNamesACopyAroundTheVendorFileItCameFrom) {
    Trace tr = sample_trace();
    tr.path = (dir / "route.sor").string();
    write_file_atomic(tr.path, std::string("vendor original"));
    const std::size_t copy = t.app.add_trace(tr);  // a copy made in the program, keeping the path
    // Here the vendor file is not open as any trace, so the clash has to be found through the path
    // the copy keeps. The suggestion does not avoid it; save_all does.
    ASSERT_EQ(t.app.suggest_sor_file_name(copy), "route.sor");
    t.dialogs->choose(dir.string());
    t.app.save_all(std::nullopt, 0);
    // The vendor file is not offered for overwriting at all. The copy takes route-2.sor without a
    // question.
    EXPECT_FALSE(t.app.overwrite_prompt.has_value());
    EXPECT_EQ(t.app.status, "Saved 1 trace(s).");
    EXPECT_EQ(file_bytes(dir / "route.sor"), bytes_of("vendor original"));
    EXPECT_EQ(t.app.traces[copy].trace.path, (dir / "route-2.sor").string());
}

// Our own file, opened, edited, and then written by another program: Save and
// Save all ask first, naming it; Cancel keeps both, Overwrite writes. A file
// that is gone, or one only this program wrote since, needs no asking.
class ChangedOnDiskTest : public SaveTest {
protected:
    // Our file at dir/name, made long ago so that any later write shows in
    // its time, opened as a trace and edited.
    std::size_t opened_and_edited(TestApp& app, const std::string& name) {
        const fs::path p = dir / name;
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(write_file_atomic(p.string(), write_sor(sample_trace()).value()));
        // This has to happen before the file is opened, so that the old time is the one in force
        // when the trace is read. Otherwise a write moments later could carry the same time on a
        // coarse clock.
        fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(1));
        // The file is really opened here, unlike in the opened helper, so the application sees the
        // state on disk that later changes are measured against.
        app.app.open_trace_path(p.string());
        const std::size_t i = app.app.traces.size() - 1;
        EXPECT_EQ(app.app.traces[i].document.origin, DocumentOrigin::Own);
        edit_event_loss(app.app, i);
        return i;
    }
    // The content is a valid trace from the same writer but differs from ours in its samples and
    // fiber id, so a comparison of bytes tells whose version is on disk.
    Bytes other_program_trace() {
        Trace other = sample_trace(60, 1.0);
        other.header.fiber_id = "written elsewhere";
        return write_sor(other).value();
    }
};

// Tries two ways of changing the file, once through write_file_atomic and once by truncating and
// rewriting it in place, since both must be noticed. Each is run with both answers to the prompt.
TEST_F(ChangedOnDiskTest, SaveAsksBeforeReplacingAFileAnotherProgramChanged) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&, const Bytes&)> change;
    } cases[] = {
        {"replaced", [](const fs::path& p, const Bytes& b) { ASSERT_TRUE(write_file_atomic(p.string(), b)); }},
        {"written over in place",
         [](const fs::path& p, const Bytes& b) {
             std::ofstream out(p, std::ios::binary | std::ios::trunc);
             out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
         }},
    };
    for (const Case& c : cases) {
        for (const bool overwrite : {false, true}) {
            TestApp fresh;
            const std::size_t i = opened_and_edited(fresh, "own.sor");
            const fs::path p = dir / "own.sor";
            const Bytes theirs = other_program_trace();
            c.change(p, theirs);
            fresh.app.status = "before";
            EXPECT_EQ(fresh.app.save_trace(i), SaveOutcome::Pending) << c.what;
            ASSERT_TRUE(fresh.app.overwrite_prompt.has_value()) << c.what;
            // The prompt keeps two lists apart: changed holds own files altered since they were
            // read, and existing holds files that merely stand at a new target.
            EXPECT_EQ(fresh.app.overwrite_prompt->changed, std::vector<std::string>{p.string()});
            EXPECT_TRUE(fresh.app.overwrite_prompt->existing.empty());
            EXPECT_TRUE(fresh.app.is_modal_open());
            EXPECT_EQ(file_bytes(p), theirs) << c.what;
            EXPECT_TRUE(fresh.dialogs->calls.empty());

            fresh.app.answer_overwrite_prompt(overwrite);
            EXPECT_FALSE(fresh.app.overwrite_prompt.has_value());
            if (overwrite) {
                EXPECT_EQ(fresh.app.status, "Saved own.sor") << c.what;
                EXPECT_EQ(file_bytes(p), write_sor(fresh.app.traces[i].trace).value()) << c.what;
                EXPECT_FALSE(fresh.app.is_modified(i));
                // Written by this program: the next save needs no asking.
                edit_event_loss(fresh.app, i);
                // The state the file is measured against must be renewed by the save, or the
                // application would take its own write for a change by someone else.
                EXPECT_EQ(fresh.app.save_trace(i), SaveOutcome::Done) << c.what;
            } else {
                EXPECT_EQ(fresh.app.status, "Save cancelled.") << c.what;
                EXPECT_EQ(file_bytes(p), theirs) << c.what;
                EXPECT_TRUE(fresh.app.is_modified(i));
            }
            fs::remove(p);
        }
    }
}

TEST_F(ChangedOnDiskTest, AnUnchangedOrVanishedFileIsSavedWithoutAsking) {
    for (const bool vanished : {false, true}) {
        TestApp fresh;
        const std::size_t i = opened_and_edited(fresh, "plain.sor");
        // With the file gone there is nothing to lose, so the save simply creates it again.
        if (vanished) fs::remove(dir / "plain.sor");
        EXPECT_EQ(fresh.app.save_trace(i), SaveOutcome::Done) << vanished;
        EXPECT_FALSE(fresh.app.overwrite_prompt.has_value());
        EXPECT_EQ(file_bytes(dir / "plain.sor"), write_sor(fresh.app.traces[i].trace).value());
    }
}

// The dialog has already asked about the name own.sor, but it knows nothing of the change made
// since opening, so this second question is still needed. A different path leaves the changed file
// alone and needs none.
TEST_F(ChangedOnDiskTest, SaveAsOntoItsOwnChangedFileAsksButAnotherPathDoesNot) {
    TestApp fresh;
    const std::size_t i = opened_and_edited(fresh, "own.sor");
    const Bytes theirs = other_program_trace();
    ASSERT_TRUE(write_file_atomic((dir / "own.sor").string(), theirs));
    fresh.dialogs->choose((dir / "own.sor").string());
    EXPECT_EQ(fresh.app.save_trace_as(i), SaveOutcome::Pending);
    ASSERT_TRUE(fresh.app.overwrite_prompt.has_value());
    EXPECT_EQ(fresh.app.overwrite_prompt->changed, std::vector<std::string>{(dir / "own.sor").string()});
    fresh.app.answer_overwrite_prompt(false);
    EXPECT_EQ(file_bytes(dir / "own.sor"), theirs);

    fresh.dialogs->choose((dir / "elsewhere.sor").string());
    EXPECT_EQ(fresh.app.save_trace_as(i), SaveOutcome::Done);
    EXPECT_EQ(file_bytes(dir / "own.sor"), theirs);
}

TEST_F(ChangedOnDiskTest, SaveAllAsksAboutAChangedFileAndCancelKeepsEverything) {
    for (const bool overwrite : {false, true}) {
        TestApp fresh;
        const std::size_t changed = opened_and_edited(fresh, "changed.sor");
        const std::size_t kept = opened_and_edited(fresh, "kept.sor");
        const Bytes theirs = other_program_trace();
        ASSERT_TRUE(write_file_atomic((dir / "changed.sor").string(), theirs));
        const Bytes kept_before = file_bytes(dir / "kept.sor");
        // Both traces are in-place targets, but only the file that was altered is listed. The
        // answer still decides for both: a refusal leaves kept.sor unwritten too, and drops the
        // exit.
        fresh.app.save_all(CloseKind::Exit, 0);
        ASSERT_TRUE(fresh.app.overwrite_prompt.has_value());
        EXPECT_EQ(fresh.app.overwrite_prompt->changed, std::vector<std::string>{(dir / "changed.sor").string()});
        EXPECT_TRUE(fresh.app.overwrite_prompt->existing.empty());
        EXPECT_TRUE(fresh.dialogs->calls.empty());  // only in-place targets: no folder asked for
        fresh.app.answer_overwrite_prompt(overwrite);
        if (overwrite) {
            EXPECT_EQ(file_bytes(dir / "changed.sor"), write_sor(fresh.app.traces[changed].trace).value());
            EXPECT_EQ(file_bytes(dir / "kept.sor"), write_sor(fresh.app.traces[kept].trace).value());
            EXPECT_EQ(fresh.closes(), 1u);
        } else {
            EXPECT_EQ(fresh.app.status, "Save all cancelled.");
            EXPECT_EQ(file_bytes(dir / "changed.sor"), theirs);
            EXPECT_EQ(file_bytes(dir / "kept.sor"), kept_before);
            EXPECT_EQ(fresh.closes(), 0u);
            EXPECT_TRUE(fresh.app.any_modified());
        }
        fs::remove(dir / "changed.sor");
        fs::remove(dir / "kept.sor");
    }
}

TEST_F(ChangedOnDiskTest, ACloseThatSavesAChangedFileWaitsForTheAnswer) {
    for (const bool overwrite : {false, true}) {
        TestApp fresh;
        const std::size_t i = opened_and_edited(fresh, "own.sor");
        ASSERT_TRUE(write_file_atomic((dir / "own.sor").string(), other_program_trace()));
        fresh.app.request_close_trace(i);
        fresh.app.answer_close_prompt(UnsavedChoice::Save);
        // The close that led to the save stays on hold behind this prompt. The trace is removed
        // only if the overwrite is agreed to and the write is done.
        ASSERT_TRUE(fresh.app.overwrite_prompt.has_value());
        EXPECT_EQ(fresh.app.traces.size(), 1u);
        fresh.app.answer_overwrite_prompt(overwrite);
        EXPECT_EQ(fresh.app.traces.size(), overwrite ? 0u : 1u) << overwrite;
        fs::remove(dir / "own.sor");
    }
}

// pos is both the place to start and the place to go on from. Starting at 0, the search passes
// a.sor, returns b.sor at index 1 and leaves pos at 2. The next call passes c.sor and returns
// d.sor, and the one after that finds nothing left.
TEST(NextExistingTargetTest, StepsOverMissingFiles) {
    const fs::path dir = test::temp_dir("existing");
    std::ofstream(dir / "b.sor") << "x";
    std::ofstream(dir / "d.sor") << "x";
    const std::vector<SaveTarget> targets{{0, (dir / "a.sor").string()},
                                          {1, (dir / "b.sor").string()},
                                          {2, (dir / "c.sor").string()},
                                          {3, (dir / "d.sor").string()}};
    std::size_t pos = 0;
    EXPECT_EQ(next_existing_target(targets, pos), targets[1].path);
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(next_existing_target(targets, pos), targets[3].path);
    EXPECT_EQ(next_existing_target(targets, pos), std::nullopt);
}

}  // namespace
}  // namespace rv
