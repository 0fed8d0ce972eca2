// The SEM Builder windows' models: documents (titles, Save, the close and exit
// questions, drops), the frame's commands and their update rules, the Context
// Bar's layouts, the property pane's memory and the preferences' placements,
// over SEM Builder records that `gdi init ..., sem name()` makes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classes/cls_node.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/doeditor/doedit_settings.h"
#include "gui/models/menus/close_check.h"
#include "gui/models/menus/file_commands.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_commands.h"
#include "gui/models/sem/sem_context_bar.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/sem/sem_prefs.h"
#include "gui/models/sem/sem_props.h"
#include "gui/models/sem/sem_signal.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/interp_hooks.h"
#include "tests/unit/support/syntax_fixture.h"
#include "vima/command/vima_state.h"
#include "tests/unit/support/queued_bytes.h"

// The tests put a stored placement in place; the program only loads one.
void CSEM_BuilderPrefManager::set_stored(const gui_window_placement& p) { stored_ = p; }

namespace {

// Signals and saves go into this one list, so a test can check their order against each other. A
// save fills the same four fields and leaves the undo text empty.
std::vector<std::string> g_sent;   // signals: "diagram|name|args|undo"
std::vector<std::string> g_asked;  // questions: "title|instruction|content"
// One answer serves every question until the test changes it, so two questions in a single call
// get the same reply.
int g_answer = GUI_ID_YES;
// Returned by fake_save; any value but 0 makes the document count as not saved.
int g_save_rc = 0;
bool g_dialog_ok = true;
std::string g_dialog_choice, g_dialog_proposed;
std::vector<sem_doc*> g_closed;

int fake_signal(const char* d, const char* n, const char* a, const char* u)
{
    g_sent.push_back(std::string(d) + "|" + n + "|" + a + "|" + u);
    return 0;
}
// Only records the request: no file is written, so the paths in the tests need not exist.
int fake_save(graph_device_context* r, const char* path)
{
    g_sent.push_back(std::string(r->name) + "|Save|" + path + "|");
    return g_save_rc;
}
int fake_task(gui_task* t)
{
    // A null title or instruction is recorded as an empty field, while content is appended
    // unchecked and so has to be set.
    g_asked.push_back(std::string(t->title ? t->title : "") + "|" +
                      (t->instruction ? t->instruction : "") + "|" + t->content);
    return g_answer;
}
bool fake_choose(sem_doc*, const std::string& proposed, std::string* out)
{
    // The choice is written to out even when g_dialog_ok is false, so the caller must go by the
    // return value and not by the path it finds there.
    g_dialog_proposed = proposed;
    *out = g_dialog_choice;
    return g_dialog_ok;
}
void fake_close(sem_doc* d)
{
    // The pointer is recorded before the document is freed; afterwards an entry may be compared
    // but not followed.
    g_closed.push_back(d);
    semdoc_free(d);
}

// Two SEM Builder windows d1 and d2 with documents, the model's signals and
// the window layer's dialogs replaced by recorders.
class SemWindows : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // The three hook tables are copied before a test can call semdoc_install_hooks(), which
        // changes them for the whole process; TearDown puts the copies back.
        saved_interp_ = g_interp_hooks;
        saved_gui_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        ge_globals_reset();
        semdoc_reset();
        // Each init and end pair leaves a named SEM Builder record behind, which gr_find_named()
        // then looks up. Without the records the documents would have nothing to attach to.
        ASSERT_EQ(run_line("gdi init 6 4 255 255 255, sem name(d1)"), 0);
        ASSERT_EQ(run_line("gdi end"), 0);
        ASSERT_EQ(run_line("gdi init 6 4 255 255 255, sem name(d2)"), 0);
        ASSERT_EQ(run_line("gdi end"), 0);
        r1 = gr_find_named("d1", 3);
        r2 = gr_find_named("d2", 3);
        ASSERT_TRUE(r1 && r2);
        // The order of creation matters: it decides which document is "Untitled" and which
        // "Untitled1", and d1 is the first one that closing all diagrams reaches.
        doc1 = semdoc_new(r1);
        doc2 = semdoc_new(r2);
        g_semdoc_signals = semdoc_signals{fake_signal, fake_save};
        g_semdoc_view = semdoc_view{fake_choose, fake_close, nullptr};
        // The frontend starts empty with only the question dialog filled in, so every question the
        // models ask through it lands in g_asked.
        fe_ = gui_frontend{};
        fe_.task_dialog = fake_task;
        gui_frontend_install(&fe_);
        g_sent.clear();
        g_asked.clear();
        g_closed.clear();
        g_answer = GUI_ID_YES;
        g_save_rc = 0;
        g_dialog_ok = true;
        g_dialog_choice.clear();
        // Anything queued during setup is dropped here, so that a test comparing queued() sees
        // only its own lines.
        gui_queue_clear();
    }
    void TearDown() override
    {
        // Uninstalled first, because the frontend is a member of this fixture and must not stay
        // installed once the fixture is gone.
        gui_frontend_install(nullptr);
        // The recorders give way to the real senders, and the dialog callbacks are left empty.
        g_semdoc_signals = semdoc_signals{gui_sem_signal, gui_sem_save};
        g_semdoc_view = semdoc_view{};
        g_sem_hooks.signal_sink = saved_sink_;
        g_interp_hooks = saved_interp_;
        g_gui_hooks = saved_gui_;
        g_gui_tools = saved_tools_;
        // The documents go before the graph records they were made for.
        semdoc_reset();
        gui_queue_clear();
        gr_close_graph("_all");
        ge_globals_reset();
        SyntaxTest::TearDown();
    }
    // The record is looked up again on each call, so a context made after the diagram is closed
    // carries no record. The counts default to 0, and a null document gives the context of a frame
    // without a diagram.
    semcmd_ctx ctx(sem_doc* d, int objects = 0, int selected = 0, int many = 0)
    {
        return semcmd_ctx{d, semdoc_record(d), objects, selected, many, nullptr};
    }
    static std::string queued() { return queued_bytes(); }
    graph_device_context *r1 = nullptr, *r2 = nullptr;
    sem_doc *doc1 = nullptr, *doc2 = nullptr;
    gui_frontend fe_{};
    // This initializer runs when the fixture is constructed, before SetUp, so it holds the sink as
    // it was before the test replaced it.
    sem_signal_sink saved_sink_ = g_sem_hooks.signal_sink;
    interp_hooks saved_interp_{};
    gui_hooks saved_gui_{};
    gui_tool_windows saved_tools_{};
};

// The title member keeps its initial text until semdoc_update_title() runs, while semdoc_title()
// works the title out from the record and path at the time of the call.
TEST_F(SemWindows, TitlesFollowTheDirtyMarkAndThePath)
{
    EXPECT_EQ(doc1->title, "Untitled");
    EXPECT_EQ(doc2->title, "Untitled1");
    // Returns true here, where the stored title changes from "Untitled" to "d1".
    EXPECT_TRUE(semdoc_update_title(doc1));
    EXPECT_EQ(doc1->title, "d1");
    EXPECT_FALSE(semdoc_save_enabled(doc1));
    ASSERT_EQ(run_line("_sedi dirty d1 1"), 0);
    EXPECT_EQ(semdoc_title(doc1), "d1*");
    EXPECT_TRUE(semdoc_save_enabled(doc1));
    // With a path the identifier moves into parentheses, and the dirty star stays at the very end.
    doc1->path = "/w/model.qvsem";
    EXPECT_EQ(semdoc_title(doc1), "/w/model.qvsem (d1)*");
    ASSERT_EQ(run_line("_sedi dirty d1 0"), 0);
    EXPECT_EQ(semdoc_title(doc1), "/w/model.qvsem (d1)");
    std::vector<std::string> titles;
    semdoc_install_hooks();
    // doc2 was never updated in this test, yet the list shows "d2" and not its initial
    // "Untitled1".
    g_gui_tools.sem_titles(&titles);
    EXPECT_EQ(titles, (std::vector<std::string>{"/w/model.qvsem (d1)", "d2"})) << "the Window menu's list";
    // Once the graph layer has closed the diagram the document no longer reads it.
    gr_close_graph("d2");
    EXPECT_EQ(semdoc_record(doc2), nullptr);
    EXPECT_EQ(semdoc_title(doc2), "d2");
    EXPECT_FALSE(semdoc_save_enabled(doc2));
}

TEST_F(SemWindows, EstimatesPaneReadsHiddenShowingOrStale)
{
    struct row {
        const char* lines;
        bool shown;
        const char* text;
        bool icon;
    } rows[] = {
        {"_sedi estimates d1 none", false, "", false},
        {"_sedi estimates d1 hide", true, "Estimates (hidden)", false},
        {"_sedi estimates d1 show", true, "Estimates (showing)", false},
        {"_sedi estimates_stale d1 1", true, "Estimates (stale)", true},
    };
    // The rows run in order on the same record and build on each other: the last one marks
    // estimates stale that are already showing, so it proves that stale wins over showing. Only
    // that state has the icon.
    for (const row& c : rows) {
        ASSERT_EQ(run_line(c.lines), 0);
        semdoc_estimates e = semdoc_estimates_pane(r1);
        EXPECT_EQ(e.shown, c.shown) << c.lines;
        EXPECT_EQ(e.text, c.text) << c.lines;
        EXPECT_EQ(e.icon, c.icon) << c.lines;
    }
}

TEST_F(SemWindows, SaveAsksForAPathOnlyWhenNeededAndAddsTheExtension)
{
    g_dialog_choice = "/w/fit";
    // The last argument is 0 for Save and 1 for Save As; the result is 1 when saved and 0 when
    // not. Here the chosen "/w/fit" has no extension, so ".QVSEM" is added before the signal is
    // sent.
    EXPECT_EQ(gui_sem_doc_save(doc1, 0), 1);
    EXPECT_EQ(g_dialog_proposed, "d1") << "the identifier is proposed while there is no path";
    EXPECT_EQ(doc1->path, "/w/fit.QVSEM");
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|Save|/w/fit.QVSEM|"}));
    // A second Save uses the path; Save As proposes it and may be cancelled.
    g_dialog_choice = "/w/other.qvsem";
    // The dialog would now answer "/w/other.qvsem", so the old path in the signal proves that it
    // was not asked.
    EXPECT_EQ(gui_sem_doc_save(doc1, 0), 1);
    EXPECT_EQ(g_sent.back(), "d1|Save|/w/fit.QVSEM|");
    g_dialog_ok = false;
    EXPECT_EQ(gui_sem_doc_save(doc1, 1), 0);
    EXPECT_EQ(g_dialog_proposed, "/w/fit.QVSEM");
    EXPECT_EQ(doc1->path, "/w/fit.QVSEM");
    // A Save signal that could not be sent counts as not saved and keeps the old path.
    g_dialog_ok = true;
    g_save_rc = 1;
    // The dialog accepts "/w/other.qvsem" this time, but the send fails, so the new path must not
    // replace the one the document already has.
    EXPECT_EQ(gui_sem_doc_save(doc1, 1), 0);
    EXPECT_EQ(doc1->path, "/w/fit.QVSEM");
    // The dot in the directory "a.b" is not taken for an extension, so one is added; an extension
    // that is there already stays, even if it is not the builder's own.
    EXPECT_EQ(semdoc_with_extension("/a.b/c"), "/a.b/c.QVSEM");
    EXPECT_EQ(semdoc_with_extension("/a/c.sem"), "/a/c.sem");
}

// A result of 1 lets the close go on and 0 stops it. A clean diagram gives 1 without a question.
TEST_F(SemWindows, ClosingAnUnsavedDiagramAsks)
{
    EXPECT_EQ(gui_sem_doc_save_modified(doc1), 1) << "nothing to ask about";
    EXPECT_TRUE(g_asked.empty());
    ASSERT_EQ(run_line("_sedi dirty d1 1"), 0);
    g_answer = GUI_ID_CANCEL;
    EXPECT_EQ(gui_sem_doc_save_modified(doc1), 0);
    ASSERT_EQ(g_asked.size(), 1u);
    // The middle field is empty because this question has no instruction; its title and content
    // both name the diagram.
    EXPECT_EQ(g_asked[0], "Save changes to (d1)?||You have not saved changes you have made to the "
                          "SEM path diagram (d1).\nDo you want to save changes before closing?");
    // Yes on a diagram never saved opens Save As; cancelling it is Cancel.
    g_answer = GUI_ID_YES;
    // The document has no path, so Yes has to go through the path dialog, and refusing that dialog
    // must leave the dirty mark on.
    g_dialog_ok = false;
    EXPECT_EQ(gui_sem_doc_save_modified(doc1), 0);
    EXPECT_EQ(r1->sem_dirty, 1);
    g_answer = GUI_ID_NO;
    EXPECT_EQ(gui_sem_doc_save_modified(doc1), 1);
    EXPECT_EQ(r1->sem_dirty, 0) << "No gives the changes up";
    // Neither cancelling nor No may reach the save signal.
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(SemWindows, CloseAllStopsAtCancelAndSendsExitUnlessCertifying)
{
    ASSERT_EQ(run_line("_sedi dirty d2 1"), 0);
    g_answer = GUI_ID_CANCEL;
    // d1 is clean and closes without a question, sending Exit. d2 is dirty and its Cancel ends the
    // run with 0, so one document is left.
    EXPECT_EQ(semdoc_close_all(), 0);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|Exit||"})) << "d1 closed before d2 asked";
    EXPECT_EQ(semdoc_count(), 1);
    g_answer = GUI_ID_NO;
    ASSERT_EQ(run_line("_sedi cert 1"), 0);
    EXPECT_EQ(semdoc_close_all(), 1);
    EXPECT_EQ(semdoc_count(), 0);
    // The list was not cleared, so the one entry is still d1's Exit from the first run; closing d2
    // added nothing.
    EXPECT_EQ(g_sent.size(), 1u) << "no Exit signal in certification mode";
}

TEST_F(SemWindows, ClosingTheMainWindowClosesTheDiagramsFirst)
{
    semdoc_install_hooks();
    ASSERT_EQ(run_line("_sedi dirty d1 1"), 0);
    // g_key_wait is global and the fixture does not restore it, so the test sets it back to 0 at
    // the end.
    g_key_wait.waiting_input = 1;
    g_answer = GUI_ID_CANCEL;
    // After the Cancel even the clean d2 is still open and nothing is queued: no diagram closes
    // until all their questions let the close go on.
    EXPECT_EQ(wclose_request(), 0) << "a cancelled save question keeps the program";
    EXPECT_EQ(semdoc_count(), 2);
    EXPECT_EQ(queued(), "");
    g_answer = GUI_ID_NO;
    EXPECT_EQ(wclose_request(), 1);
    EXPECT_EQ(semdoc_count(), 0);
    // The literal is split because a hex escape takes every hex digit that follows it: written in
    // one piece, the "e" of "exit" would become part of the escape.
    EXPECT_EQ(queued(), "\xff" "exit, clear\r");
    // An accepted request leaves the closing state set; it is global, so it is cleared before the
    // next test.
    wclose_clear_closing();
    g_key_wait.waiting_input = 0;
}

// With changed data the diagrams' questions still come first, but the
// diagrams close only once the data's question lets the close go on: a
// Cancel there keeps every diagram open and d1's changes kept, though d1's
// own question was answered No.
TEST_F(SemWindows, ClosingTheMainWindowClosesTheDiagramsOnlyOnceTheDataAreAnswered)
{
    semdoc_install_hooks();
    ASSERT_EQ(run_line("_sedi dirty d1 1"), 0);
    g_key_wait.waiting_input = 1;
    const int saved_counter = ds_change_counter;
    // A counter other than 0 makes the data count as changed, so the close has a second question
    // to ask.
    ds_change_counter = 1;
    // Static so that the lambda below can read it without a capture; a lambda with captures could
    // not be converted to a plain function pointer.
    static int data_answer;
    g_wclose_view.exit_save_prompt = [] {
        g_asked.push_back("data?");
        return data_answer;
    };
    // The diagram's question is answered No and the data's question Cancel, so the close is
    // refused only at the second step.
    g_answer = GUI_ID_NO;
    data_answer = WCLOSE_CANCEL;
    EXPECT_EQ(wclose_request(), 0);
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1], "data?") << "the diagram is asked about first";
    EXPECT_EQ(semdoc_count(), 2);
    EXPECT_EQ(r1->sem_dirty, 1) << "No gives nothing up before the close is decided";
    EXPECT_EQ(queued(), "");
    // On the second request the diagram is still dirty and gets No again; with the data given up
    // too, both diagrams close and the exit line is queued.
    data_answer = WCLOSE_DONT_SAVE;
    EXPECT_EQ(wclose_request(), 1);
    EXPECT_EQ(semdoc_count(), 0);
    EXPECT_EQ(queued(), "\xff" "exit, clear\r");
    wclose_clear_closing();
    // The fixture does not save this view or the change counter, so the test restores both itself.
    g_wclose_view = wclose_view{};
    ds_change_counter = saved_counter;
    g_key_wait.waiting_input = 0;
}

// Unlike closing all diagrams, which asks per diagram, this is one question for all of them, and
// it closes none.
TEST_F(SemWindows, ExitWithUnsavedDiagramsAsksOnce)
{
    semdoc_install_hooks();
    // Called through the hook table to show that semdoc_install_hooks() filled the entry in; with
    // no dirty diagram it returns 1 and asks nothing.
    EXPECT_EQ(g_interp_hooks.gui_sem_confirm_exit(), 1);
    EXPECT_TRUE(g_asked.empty());
    ASSERT_EQ(run_line("_sedi dirty d1 1"), 0);
    // One diagram reads "an SEM diagram"; two or more give the number and the plural, as in the
    // question checked below.
    EXPECT_EQ(semdoc_exit_instruction(1), "You have an SEM diagram with unsaved changes.");
    ASSERT_EQ(run_line("_sedi dirty d2 1"), 0);
    g_answer = GUI_ID_CANCEL;
    EXPECT_EQ(g_interp_hooks.gui_sem_confirm_exit(), 0);
    ASSERT_EQ(g_asked.size(), 1u);
    EXPECT_EQ(g_asked[0], "Orvex|You have 2 SEM diagrams with unsaved changes.|Exit anyway "
                          "losing unsaved changes?");
    g_answer = GUI_ID_YES;
    EXPECT_EQ(gui_sem_confirm_exit(), 1);
    // The cancelled question keeps `exit` from ending the program.
    g_answer = GUI_ID_CANCEL;
    EXPECT_EQ(run_line("exit, clear"), 1);
}

TEST_F(SemWindows, DiscardAndVimaClearAreRefusedWhileADiagramIsOpen)
{
    semdoc_install_hooks();
    // Both commands fail with 1 while documents are open. The discard at the end of the test is
    // the same command and succeeds once the count is 0.
    EXPECT_EQ(run_line("discard"), 1);
    EXPECT_EQ(run_line("vima clear"), 1);
    // Closes both documents in the order they were made, with an Exit signal for each.
    gui_sem_discard_all();
    EXPECT_EQ(semdoc_count(), 0);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|Exit||", "d2|Exit||"}));
    EXPECT_EQ(run_line("discard"), 0);
}

TEST_F(SemWindows, DroppedDiagramFilesQueueSembuilderEchoed)
{
    struct row {
        const char* path;
        const char* line;  // null: nothing queued
    } rows[] = {
        {"/w/a.qvsem", "sembuilder \"/w/a.qvsem\""},
        {"/w/B.QVSEM", "sembuilder \"/w/B.QVSEM\""},
        {"/w/c.qvsem\"", "sembuilder \"/w/c.qvsem\""},
        {"/w/a.qvsem.bak", nullptr},
        {"/w/g.gph", nullptr},
        {"/w/x\"'.qvsem", nullptr},
    };
    std::vector<std::string> paths;
    std::string expected;
    // The extension must end the path and its case does not matter. One quote at the end of a path
    // is dropped, as for c.qvsem, but a quote left inside refuses the file, since the path is put
    // between quotes in the command.
    for (const row& c : rows) {
        std::string line;
        EXPECT_EQ(semdoc_drop_line(c.path, &line), c.line != nullptr) << c.path;
        if (c.line) {
            EXPECT_EQ(line, c.line);
            expected += std::string(c.line) + "\r";
        }
        paths.push_back(c.path);
    }
    // Three of the six paths give a line, and the refused ones do not stop those around them.
    EXPECT_EQ(semdoc_queue_drops(paths), 3);
    EXPECT_EQ(queued(), expected) << "typed lines: echoed, no hidden marker";
}

// Diagram files the program opens (dropped on a frame or on the main window,
// chosen in the SEM Builder's Open dialog) join the recently used editor
// files, newest first; other files do not.
TEST_F(SemWindows, OpenedDiagramsJoinTheEditorsRecentFiles)
{
    // The recent list is global and outside the fixture's saved state, so it is copied here and
    // put back at the end.
    const std::vector<std::string> saved = g_doedit_recent.files;
    g_doedit_recent.files = {"/w/old.do"};
    EXPECT_EQ(semdoc_queue_drops({"/w/a.qvsem", "/w/g.gph"}), 1);
    queued();
    // Files opened together are added one by one, so the last of them, c, ends up above b.
    semcmd_open_files({"/w/b.qvsem", "/w/c.qvsem"});
    std::vector<std::string> refused;
    fcmd_drop({"/w/d.QVSEM", "/w/e.dta"}, false, false, false, nullptr, &refused);
    EXPECT_EQ(g_doedit_recent.files,
              (std::vector<std::string>{"/w/d.QVSEM", "/w/c.qvsem", "/w/b.qvsem", "/w/a.qvsem", "/w/old.do"}));
    // a diagram opened again moves to the top
    semdoc_queue_drops({"/w/b.qvsem"});
    queued();
    EXPECT_EQ(g_doedit_recent.files.front(), "/w/b.qvsem");
    // Still five entries: opening b again moved its entry and did not add a second one.
    EXPECT_EQ(g_doedit_recent.files.size(), 5u);
    g_doedit_recent.files = saved;
}

// The menu text carries the ampersand and the shortcut after a tab; the tip has the same words
// without either. With no step to name, both fall back to the bare command.
TEST_F(SemWindows, UndoAndRedoTextsNameTheStep)
{
    ASSERT_EQ(run_line("_sedi undo d1 1 \"Add path\""), 0);
    semcmd_state u = semcmd_update(SEMCMD_UNDO, ctx(doc1));
    EXPECT_TRUE(u.enabled);
    EXPECT_EQ(u.text, "&Undo - Add path\tCtrl-Z");
    EXPECT_EQ(u.tip, "Undo - Add path");
    semcmd_state r = semcmd_update(SEMCMD_REDO, ctx(doc1));
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(r.text, "&Redo\tCtrl-Y");
    EXPECT_EQ(r.tip, "Redo");
    EXPECT_FALSE(semcmd_update(SEMCMD_UNDO, ctx(nullptr)).enabled);
}

// The second argument is the percentage to keep when the text is not accepted. The percent sign
// may be missing and a leading plus is allowed, but zero, a minus sign or a stray character, as in
// "12x%", gives back 110.
TEST_F(SemWindows, ZoomBoxTakesAPositivePlainInteger)
{
    struct row {
        const char* text;
        int percent;
    } rows[] = {{"130%", 130}, {"130", 130}, {"+75%", 75}, {"abc", 110}, {"0", 110},
                {"-50%", 110}, {"", 110},    {"12x%", 110}, {"%", 110}};
    for (const row& c : rows) EXPECT_EQ(semcmd_zoom_percent(c.text, 110), c.percent) << c.text;
    EXPECT_EQ(semcmd_zoom_list().front(), "50%");
    EXPECT_EQ(semcmd_zoom_list().back(), "800%");
}

TEST_F(SemWindows, ToolsSignalTheModeAndOnlySelectKeepsTheSelection)
{
    // Two objects are selected, so leaving Select mode sends a second signal with an empty
    // selection and tells the caller to clear its own.
    EXPECT_EQ(semcmd_run(40103, ctx(doc1, 5, 2)), SEMCMD_CLEAR_SELECTION);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|ModeChange|Path|", "d1|Selected||select objects"}));
    EXPECT_EQ(doc1->tool, 105);
    EXPECT_TRUE(semcmd_update(40103, ctx(doc1)).checked);
    EXPECT_FALSE(semcmd_update(SEMCMD_SELECT_ALL, ctx(doc1, 5)).enabled) << "Select All only in Select mode";
    std::vector<int> set;
    // The Path tool is still active, so the call is refused although there are objects to select.
    EXPECT_FALSE(semcmd_select_all(ctx(doc1, 3), {0, 1, 2}, &set));
    g_sent.clear();
    // With nothing selected, going back to Select mode sends only the mode change and asks for a
    // repaint.
    EXPECT_EQ(semcmd_run(40100, ctx(doc1, 5, 0)), SEMCMD_REPAINT);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|ModeChange|Pointer|"}));
    EXPECT_TRUE(semcmd_update(SEMCMD_SELECT_ALL, ctx(doc1, 5)).enabled);
    EXPECT_FALSE(semcmd_update(SEMCMD_SELECT_ALL, ctx(doc1, 0)).enabled);
    g_sent.clear();
    EXPECT_TRUE(semcmd_select_all(ctx(doc1, 3), {0, 1, 2}, &set));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|Selected| 0 1 2|select objects"}));
    // A text that would pass the limit ends at the number that does not fit.
    EXPECT_EQ(semcmd_select_all_text({7, 8, 9}, 5, &set), " 7 8");
    EXPECT_EQ(set, (std::vector<int>{7, 8, 9}));
    EXPECT_FALSE(semcmd_update(40100, ctx(nullptr)).enabled);
}

TEST_F(SemWindows, CommandsFollowTheirUpdateRules)
{
    EXPECT_FALSE(semcmd_update(SEMCMD_SHOW_EST, ctx(doc1)).enabled);
    // The command is disabled because there are no estimates, and running it anyway must send
    // nothing.
    semcmd_run(SEMCMD_SHOW_EST, ctx(doc1));
    EXPECT_TRUE(g_sent.empty());
    ASSERT_EQ(run_line("_sedi estimates d1 hide"), 0);
    EXPECT_TRUE(semcmd_update(SEMCMD_SHOW_EST, ctx(doc1)).enabled);
    // The argument follows the present state: hidden estimates send 0 to show them, showing ones
    // send 1 to hide them.
    semcmd_run(SEMCMD_SHOW_EST, ctx(doc1));
    ASSERT_EQ(run_line("_sedi estimates d1 show"), 0);
    EXPECT_TRUE(semcmd_update(SEMCMD_SHOW_EST, ctx(doc1)).checked);
    semcmd_run(SEMCMD_SHOW_EST, ctx(doc1));
    semcmd_run(SEMCMD_STDIZED, ctx(doc1));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|HideEst|0|", "d1|HideEst|1|", "d1|Stdized|1|"}));
    // Align needs more than one selected node; with no diagram it is left alone.
    EXPECT_FALSE(semcmd_update(33342, ctx(doc1, 4, 2, 0)).enabled);
    EXPECT_TRUE(semcmd_update(33342, ctx(doc1, 4, 2, 1)).enabled);
    EXPECT_TRUE(semcmd_update(33342, ctx(nullptr)).leave);
    EXPECT_FALSE(semcmd_update(SEMCMD_DELETE, ctx(doc1, 4, 0)).enabled);
    EXPECT_FALSE(semcmd_update(SEMCMD_GROUP_BOX, ctx(doc1)).enabled);
    g_sent.clear();
    semcmd_run(33344, ctx(doc1, 4, 2, 1));
    EXPECT_EQ(semcmd_run(SEMCMD_DELETE, ctx(doc1, 4, 0)), SEMCMD_DONE);  // nothing selected: nothing sent
    EXPECT_EQ(semcmd_run(SEMCMD_DELETE, ctx(doc1, 4, 2)), SEMCMD_CLEAR_SELECTION);
    semcmd_run(33282, ctx(doc1));
    // New and Open work without a diagram, and their signals then have an empty diagram name.
    semcmd_run(SEMCMD_NEW, ctx(nullptr));
    semcmd_run(SEMCMD_UNDO, ctx(nullptr));  // nothing without a diagram
    semcmd_open_files({"/w/a.qvsem", "/w/b.qvsem", "/w/c.qvsem"});
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|Align|hbottom|align bottom", "d1|Delete||",
                                                "d1|LaunchDlg|variables_prop lexog|", "|New||",
                                                "|Open|/w/a.qvsem|", "|Open|/w/b.qvsem|",
                                                "|Open|/w/c.qvsem|"}));
}

// The Context Bar over class objects the model would fill: .__SEMG with its
// dbsettings, and the point sizes of __SEM_STYLES_LABEL.
class SemContextBar : public SemWindows {
protected:
    void SetUp() override
    {
        SemWindows::SetUp();
        const char* base = getenv("ORVEX_TEST_TMP");
        // mkdtemp() replaces the X's in the string itself, so it needs a writable buffer, and the
        // real name can be read from tmpl only after the call.
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/sembarXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The macro may be missing, which is kept as an empty string; TearDown writes it back.
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        // Each temporary stream is closed at the end of its statement, so the class files are
        // complete on disk before the commands below load them.
        std::ofstream(dir_ + "/semdbs.class") << "class semdbs {\n    string lname\n    string isexog\n    string varname\n"
                                          << "    string textstyle_size\n}\n";
        std::ofstream(dir_ + "/semg.class") << "class semg {\n    semdbs dbsettings\n}\n";
        std::ofstream(dir_ + "/semsty.class")
            << "class semsty {\n    array pointsize = {\"8\", \"10\", \"12\"}\n}\n";
        // The search path now points at the temporary directory, which is how .semg.new and the
        // classes it uses are found. It has to be set before the first object is made.
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
        ASSERT_EQ(run_line(".__SEMG = .semg.new"), 0);
        ASSERT_EQ(run_line(".__SEMG.dbsettings.lname = \"F1\""), 0);
    }
    void TearDown() override
    {
        // The class objects are global and would outlive the test, so they are dropped before
        // their class files and the search path go.
        cls_drop_global("__SEMG", 0);
        cls_drop_global("__SEM_STYLES_LABEL", 0);
        std::filesystem::remove_all(dir_);
        macro_set("S_ADO", saved_ado_.c_str());
        SemWindows::TearDown();
    }
    // Returns void because the ASSERT macros need it; a failure in here leaves only this helper,
    // and the test goes on.
    void set(const char* member, const char* value)
    {
        ASSERT_EQ(run_line(std::string(".__SEMG.dbsettings.") + member + " = \"" + value + "\""), 0);
    }
    // Reduces a layout to its control ids, so that contents and order can be compared in one step.
    std::vector<int> ids(int layout)
    {
        std::vector<int> out;
        for (const sembar_control& c : sembar_layout(layout)) out.push_back(c.id);
        return out;
    }
    std::string dir_, saved_ado_;
};

TEST_F(SemContextBar, LatentVariableBarFollowsIsexog)
{
    set("isexog", "1");
    ASSERT_EQ(run_line("_sedi toolbar d1 sg__latvar"), 0);
    // The toolbar name given to the command is stored in the record as a layout code, and
    // sembar_layout() takes that code.
    ASSERT_EQ(r1->sem_toolbar_code, 1);
    std::vector<sembar_control> bar = sembar_layout(r1->sem_toolbar_code);
    ASSERT_EQ(bar.size(), 7u);
    EXPECT_EQ(bar[0].caption, "  Name:");
    EXPECT_EQ(bar[0].text, "F1");
    EXPECT_EQ(bar[0].tip, "Latent variable name");
    EXPECT_EQ(ids(1), (std::vector<int>{SEMBAR_NAME, SEMBAR_CNS_MEAN, SEMBAR_CNS_VAR, SEMBAR_ERROR_LABEL,
                                        SEMBAR_ROTATE_LEFT, SEMBAR_ROTATE_RIGHT, SEMBAR_PROPERTIES}));
    EXPECT_EQ(bar[3].caption, "  Error:");
    EXPECT_EQ(bar[6].caption, "  Properties...");
    struct row {
        const char* isexog;
        int kind;
    } rows[] = {{"0", 0}, {"1", 1}, {"+1", 1}, {"-0", 0}, {"2", -1}, {"1.0", -1}, {"1a", -1}, {"x", -1}, {"", 0}};
    // The whole text has to be an integer, with a sign allowed: "+1" is 1 and "-0" is 0. An empty
    // value counts as 0; any other number or text, such as "2" or "1a", gives -1.
    for (const row& c : rows) {
        set("isexog", c.isexog);
        EXPECT_EQ(sembar_exog_kind(), c.kind) << c.isexog;
    }
    set("isexog", "0");
    EXPECT_EQ(ids(3), (std::vector<int>{SEMBAR_CNS_CONS, SEMBAR_PROPERTIES}));
    set("isexog", "2");
    EXPECT_EQ(ids(4), (std::vector<int>{SEMBAR_PROPERTIES}));
    // With the object gone the bar still has to be built: the kind falls back to 0 and the name
    // box is empty.
    cls_drop_global("__SEMG", 0);
    EXPECT_EQ(sembar_exog_kind(), 0) << "no such value: the intercept";
    EXPECT_EQ(sembar_layout(1)[0].text, "");
}

TEST_F(SemContextBar, VariableBoxListsTheDataAndTakesOnlyAValidName)
{
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate x1 = 1"), 0);
    ASSERT_EQ(run_line("generate y = 2"), 0);
    set("varname", "a.b");
    // "a.b" is not a valid name, so the box shows nothing although the setting holds a value; the
    // list comes from the data in variable order.
    std::vector<sembar_control> bar = sembar_layout(2);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar[0].id, SEMBAR_VARIABLE);
    EXPECT_EQ(bar[0].list, (std::vector<std::string>{"x1", "y"}));
    EXPECT_EQ(bar[0].text, "");
    set("varname", "x1");
    EXPECT_EQ(sembar_layout(2)[0].text, "x1");
    struct row {
        const char* name;
        bool valid;
    } rows[] = {{"_a", true},  {"a b", true},  {"1a", false}, {"a-b", false},
                {"", false},   {"abcdefghijabcdefghijabcdefghij12", true},
                {"abcdefghijabcdefghijabcdefghij123", false}};
    // The two long names have 32 and 33 characters, which puts the limit at 32. A space inside a
    // name is accepted, while a hyphen or a leading digit is not.
    for (const row& c : rows) EXPECT_EQ(sembar_valid_name(c.name), c.valid) << c.name;
}

TEST_F(SemContextBar, OtherLayouts)
{
    EXPECT_EQ(ids(0), (std::vector<int>{SEMBAR_EMPTY_LABEL}));
    EXPECT_EQ(sembar_layout(0)[0].caption, "");
    EXPECT_EQ(ids(6), (std::vector<int>{SEMBAR_CNS, SEMBAR_MIRROR, SEMBAR_PROPERTIES}));
    EXPECT_EQ(ids(7), (std::vector<int>{SEMBAR_LABEL, SEMBAR_CNS_VAR, SEMBAR_PROPERTIES}));
    EXPECT_EQ(ids(9), (std::vector<int>{SEMBAR_PROPERTIES}));
    // The text bar without the style object: the Size box alone, empty.
    set("textstyle_size", "10");
    // The size "10" is set already but stays hidden until the style object exists; the box then
    // gets its list and text, and the Properties button joins the bar.
    std::vector<sembar_control> bar = sembar_layout(8);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_TRUE(bar[0].list.empty());
    EXPECT_EQ(bar[0].text, "");
    ASSERT_EQ(run_line(".__SEM_STYLES_LABEL = .semsty.new"), 0);
    bar = sembar_layout(8);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].list, (std::vector<std::string>{"8", "10", "12"}));
    EXPECT_EQ(bar[0].text, "10");
    EXPECT_EQ(bar[1].id, SEMBAR_PROPERTIES);
}

std::vector<std::string> g_alerts;  // the builder's messages
void keep_alert(const char* text) { g_alerts.push_back(text); }

// A fresh install has no diagram model (the SEM library is not shipped):
// the builder says once what is missing and sends nothing, so no click ends
// in an error; with a model defined the lines go to the interpreter again.
TEST_F(SemWindows, WithoutTheDiagramModelTheBuilderSaysOnceWhatIsMissing)
{
    const sem_signal_alert saved_notice = g_sem_hooks.signal_notice;
    g_sem_hooks.signal_notice = keep_alert;
    g_alerts.clear();
    // Forgets whether the message was already given, so that the count below starts afresh
    // whatever ran before. It is called again at the end for the tests that follow.
    sem_signal_reset();
    ASSERT_EQ(vima_init(), 0);
    // The real sender is called here directly, past the recorder. Without a model it returns 0, so
    // a click does not fail, whereas a save returns an error because nothing was written.
    EXPECT_EQ(gui_sem_signal("d1", "ModeChange", "select", ""), 0);
    EXPECT_EQ(gui_sem_signal("d1", "Draw", "", ""), 0);
    EXPECT_EQ(queued(), "");
    EXPECT_NE(gui_sem_save(r1, "kept.qvsem"), 0);
    // Two signals and a save have met the missing model by now, yet there is one message.
    ASSERT_EQ(g_alerts.size(), 1u);
    EXPECT_NE(g_alerts[0].find("sg__global"), std::string::npos);
    EXPECT_NE(g_alerts[0].find("Orvex does not ship that library"), std::string::npos);
    // a value of another kind under the name is no model either
    ASSERT_EQ(run_line("vima: sg__global = 1"), 0);
    EXPECT_EQ(gui_sem_signal("d1", "Draw", "", ""), 0);
    EXPECT_EQ(queued(), "");
    ASSERT_EQ(run_line("vima: struct semtest_model { real scalar n; }"), 0);
    ASSERT_EQ(run_line("vima: sg__global = semtest_model()"), 0);
    EXPECT_EQ(gui_sem_signal("d1", "Draw", "", ""), 0);
    // The argument goes between compound quotes, so it may contain quotes of its own.
    EXPECT_EQ(queued(), "\xff" "vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")\r");
    EXPECT_EQ(g_alerts.size(), 1u);
    // The model is an external that would outlast this test and make later ones see a model, so it
    // is removed.
    run_line("vima: rmexternal(\"sg__global\")");
    g_sem_hooks.signal_notice = saved_notice;
    sem_signal_reset();
}

std::vector<std::string> g_lines;  // the lines the SEM view's sender queued
void keep_line(const char* line, int) { g_lines.push_back(line); }

TEST_F(SemContextBar, ControlsSendTheirSignals)
{
    // With a sink set, the lines arrive here although this test defines no model; the base
    // fixture's TearDown puts the earlier sink back.
    g_sem_hooks.signal_sink = keep_line;
    g_lines.clear();
    // The constraint box sends through the sink and not through the recorder: first the change to
    // the selected objects, then a Draw. The typed text gets quotes of its own inside the compound
    // ones.
    EXPECT_EQ(sembar_command(SEMBAR_CNS, r1, "0.5"), 0);
    EXPECT_EQ(g_lines, (std::vector<std::string>{
                           "vima: sg__global.signal(\"d1\", \"SetSelected\", `\"cns \"0.5\"\"', \"set constraint\")",
                           "vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")"}));
    sembar_command(SEMBAR_ROTATE_LEFT, r1, "");
    sembar_command(SEMBAR_MIRROR, r1, "");
    sembar_command(SEMBAR_PROPERTIES, r1, "");
    sembar_command(SEMBAR_ROT_MEAS_RIGHT, r1, "");
    // Without a record the control reports failure and adds nothing, so only the four signals
    // before it are in the list.
    EXPECT_NE(sembar_command(SEMBAR_MIRROR, nullptr, ""), 0);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"d1|RotateError|left|rotate error",
                                                "d1|MirrorCov||mirror covariance",
                                                "d1|SelectionsDlg||",
                                                "d1|RotateMeasurements|right|rotate measurements"}));
}

TEST(SemProps, CategoriesByCaptionRememberCollapsedUntilReset)
{
    sem_props pane;
    gui_sem_propsheet_add(&pane, "Node", "Name", "x", "");
    EXPECT_TRUE(pane.categories.empty()) << "nothing before the pane's window exists";
    pane.has_window = true;
    gui_sem_propsheet_add(&pane, "Node", "Name", "x", "the name");
    gui_sem_propsheet_add(&pane, "node", "Kind", "observed", "");
    gui_sem_propsheet_add(&pane, "Node", "Size", "1", "");
    // "Node" and "node" stay apart, and the third row goes to the first category although another
    // one was opened in between.
    ASSERT_EQ(pane.categories.size(), 2u) << "captions differing in case are two categories";
    EXPECT_EQ(pane.categories[0].rows.size(), 2u);
    EXPECT_EQ(pane.categories[0].rows[1].caption, "Size");
    EXPECT_TRUE(pane.categories[0].expanded);
    // The collapsed state is kept by caption and apart from the rows, so clearing the pane does
    // not lose it.
    semprops_expand_changed(&pane, "Node", false);
    gui_sem_propsheet_clear(&pane);
    EXPECT_TRUE(pane.categories.empty());
    gui_sem_propsheet_add(&pane, "Node", "Name", "y", "");
    EXPECT_FALSE(pane.categories[0].expanded) << "comes back collapsed";
    semprops_reset(&pane);
    gui_sem_propsheet_add(&pane, "Node", "Name", "y", "");
    EXPECT_TRUE(pane.categories[0].expanded) << "after a reset it comes back expanded";
}

TEST(SemPrefs, NewFramesCascadeFromTheDefault)
{
    gui_window_placement big = semprefs_default_placement(1280, 1024);
    EXPECT_EQ(big.length, 44);
    EXPECT_EQ(big.left, 50);
    EXPECT_EQ(big.bottom, 620);
    // The default frame is 900 wide from left 50, so its right edge is 950, which still fits a
    // width of 1024. The 800 wide area below is too small for that and gets other numbers.
    EXPECT_EQ(semprefs_default_placement(1024, 600).right, 950);
    gui_window_placement small = semprefs_default_placement(800, 600);
    EXPECT_EQ(small.right, 804);
    EXPECT_EQ(small.bottom, 510);
    CSEM_BuilderPrefManager m;
    g_semprefs_view.work_area = [] { return gui_rect{0, 0, 1280, 1024}; };
    m.set_stored(big);
    // The stored placement is moved before it is used: left 50 becomes 80 and right 950 becomes
    // 980, so the size stays the same. The manager keeps the new place as the start for the next
    // frame.
    gui_window_placement p = m.NextFramePlacement();
    EXPECT_EQ(p.left, 80);
    EXPECT_EQ(p.top, 80);
    EXPECT_EQ(p.right, 980);
    EXPECT_EQ(p.bottom, 650);
    EXPECT_EQ(m.NextFramePlacement().left, 110) << "each new frame 30 pixels further";
    // Here the first frame sits on the given placement itself, so the third is moved twice: 50 + 2
    // * 30 = 110.
    std::vector<gui_window_placement> c = gui_sem_cascade_frames(big, 3);
    EXPECT_EQ(c[2].top, 110);
    EXPECT_EQ(c[2].right - c[2].left, 900);
    // The view is global and this test has no fixture to restore it.
    g_semprefs_view = semprefs_view{};
}

}  // namespace
