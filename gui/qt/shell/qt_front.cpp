// The Qt application behind the front-end table: the event loop runs while
// the interpreter waits for input and whenever it pumps during a command.
#include "gui/qt/shell/qt_front.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QEventLoop>

#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_parts.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/ring.h"

gui_frontend g_qt_frontend = {};

static QApplication* g_app = nullptr;
static qt_main_frame* g_main = nullptr;
static bool g_quit = false;

// A switch is written with a dash, or with a slash when it holds no further
// slash, as the interpreter reads its start-up switches.
static bool is_batch_switch(const char* arg)
{
    bool sw = (arg[0] == '-' && arg[1]) || (arg[0] == '/' && arg[1] && !strchr(arg + 1, '/'));
    if (!sw) return false;
    const int c = std::tolower((unsigned char)arg[1]);
    return c == 'b' || c == 'e' || c == 's' || c == 'i';
}

bool qt_front_wanted(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (is_batch_switch(argv[i])) return false;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

static void qt_pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until a whole line is queued or the windows close.
static int qt_wait_input()
{
    while (!gui_queue_has_line()) {
        if (g_quit) return GUI_INPUT_END;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return GUI_INPUT_READY;
}

static void qt_beep() { QApplication::beep(); }
static bool qt_no_terminal() { return false; }

static void qt_set_main_title(const char* name)
{
    if (g_main) g_main->setWindowTitle(QString::fromUtf8(name ? name : ""));
}

static void qt_show_main(int how)
{
    if (!g_main) return;
    switch (how) {
    case GUI_SHOW_HIDE: g_main->hide(); break;
    case GUI_SHOW_MINIMISE: g_main->showMinimized(); break;
    case GUI_SHOW_RESTORE: g_main->showNormal(); break;
    default: g_main->show(); break;
    }
}

int qt_front_start(int argc, char** argv)
{
    static int app_argc;
    app_argc = argc;
    g_app = new QApplication(app_argc, argv);
    g_app->setQuitOnLastWindowClosed(false);
    g_qt_frontend.pump = qt_pump;
    g_qt_frontend.wait_input = qt_wait_input;
    g_qt_frontend.beep = qt_beep;
    g_qt_frontend.stdin_is_tty = qt_no_terminal;
    g_qt_frontend.stdout_is_tty = qt_no_terminal;
    g_qt_frontend.set_main_title = qt_set_main_title;
    g_qt_frontend.show_main = qt_show_main;
    g_main = new qt_main_frame();
    QObject::connect(g_app, &QGuiApplication::lastWindowClosed, [] { g_quit = true; });
    qt_frame_build_parts(g_main);
    // The shell's line reader comes with the table: without it every read
    // meets the end of input and the interpreter ends at once.
    gui_shell_install(&g_qt_frontend);
    g_main->show();
    return 0;
}

void qt_front_stop()
{
    delete g_main;
    g_main = nullptr;
    delete g_app;
    g_app = nullptr;
}
